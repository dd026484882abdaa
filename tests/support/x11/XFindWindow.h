#pragma once

// For the X helpers' own sources: it brings Xlib's names, which clash with a test's.
#include <X11/Xlib.h>

#include <string>

namespace kivtest {

/// Closes the display connection of a std::unique_ptr.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

/// The first window of that title under the parent, depth first; 0 when none.
Window findWindowByTitle(Display* display, Window parent, const std::string& title);

}  // namespace kivtest
