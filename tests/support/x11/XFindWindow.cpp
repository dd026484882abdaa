#include "tests/support/x11/XFindWindow.h"

#include <X11/Xutil.h>

namespace kivtest {

namespace {

int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

bool hasTitle(Display* display, Window window, const std::string& title) {
    XTextProperty name{};
    if (XGetWMName(display, window, &name) == 0 || name.value == nullptr) {
        return false;
    }
    const bool same = std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title;
    XFree(name.value);
    return same;
}

Window findUnder(Display* display, Window parent, const std::string& title) {
    if (hasTitle(display, parent, title)) {
        return parent;
    }
    Window root = 0;
    Window ownParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &ownParent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        found = findUnder(display, children[i], title);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

}  // namespace

XErrorsIgnored::XErrorsIgnored(Display* display) : mDisplay(display) {
    XSync(mDisplay, False);
    mPrevious = XSetErrorHandler(ignoreError);
}

XErrorsIgnored::~XErrorsIgnored() {
    // The errors of the requests made meanwhile arrive before the previous handler is back.
    XSync(mDisplay, False);
    XSetErrorHandler(mPrevious);
}

Window findWindowByTitle(Display* display, Window parent, const std::string& title) {
    // A window may close between the listing of its parent and its own look-up.
    const XErrorsIgnored ignored(display);
    return findUnder(display, parent, title);
}

}  // namespace kivtest
