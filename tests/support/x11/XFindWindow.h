#pragma once

// For the X helpers' own sources: it brings Xlib's names, which clash with a test's.
#include <X11/Xlib.h>

#include <string>

namespace kivtest {

/// Closes the display connection of a std::unique_ptr.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

/// While it lives, X errors on the display are dropped instead of ending the process, as Xlib's default
/// handler does: the program's windows may close between a look-up and the next request about them, and
/// that request then fails as its answer says. Errors of requests made before it are handled as before.
class XErrorsIgnored {
public:
    explicit XErrorsIgnored(Display* display);
    ~XErrorsIgnored();
    XErrorsIgnored(const XErrorsIgnored&) = delete;
    XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;

private:
    Display* mDisplay;
    int (*mPrevious)(Display*, XErrorEvent*);
};

/// The first window of that title under the parent, depth first; 0 when none.
Window findWindowByTitle(Display* display, Window parent, const std::string& title);

}  // namespace kivtest
