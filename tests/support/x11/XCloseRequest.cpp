#include "tests/support/x11/XCloseRequest.h"

#include "tests/support/Eventually.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace kivtest {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

bool hasTitle(Display* display, Window window, const std::string& title) {
    XTextProperty name{};
    if (XGetWMName(display, window, &name) == 0 || name.value == nullptr) {
        return false;
    }
    const bool same = std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title;
    XFree(name.value);
    return same;
}

/// The first window of that title under the parent, depth first; 0 when none.
Window findWindow(Display* display, Window parent, const std::string& title) {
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
        found = findWindow(display, children[i], title);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

}  // namespace

bool sendCloseRequest(const std::string& windowTitle, std::chrono::milliseconds limit) {
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        return false;
    }
    Window target = 0;
    const bool found = eventually(
        [&] {
            target = findWindow(display.get(), DefaultRootWindow(display.get()), windowTitle);
            return target != 0;
        },
        limit);
    if (!found) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display.get(), target, False, NoEventMask, &event);
    XFlush(display.get());
    return sent != 0;
}

}  // namespace kivtest
