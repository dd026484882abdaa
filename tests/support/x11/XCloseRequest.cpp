#include "tests/support/x11/XCloseRequest.h"

#include "tests/support/Eventually.h"
#include "tests/support/x11/XFindWindow.h"

#include <X11/Xatom.h>

#include <memory>

namespace kivtest {

bool sendCloseRequest(const std::string& windowTitle, std::chrono::milliseconds limit) {
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        return false;
    }
    Window target = 0;
    const bool found = eventually(
        [&] {
            target = findWindowByTitle(display.get(), DefaultRootWindow(display.get()), windowTitle);
            return target != 0;
        },
        limit);
    if (!found) {
        return false;
    }
    // A program that ended meanwhile leaves a window that no longer exists: the request is then lost,
    // which its caller sees as the program's end.
    const XErrorsIgnored ignored(display.get());
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    return XSendEvent(display.get(), target, False, NoEventMask, &event) != 0;
}

}  // namespace kivtest
