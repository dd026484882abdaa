#include "platform/linux/X11WindowManagerCheck.h"

#include "platform/linux/X11WindowInfo.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kivplatform {

namespace {

bool gRequestFailed = false;

int noteFailure(Display*, XErrorEvent*) {
    gRequestFailed = true;
    return 0;
}

/// The window named by the property on the window, or none; a window that is gone reads as none.
std::optional<Window> windowProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<Window> found;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr) {
        found = *reinterpret_cast<Window*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

}  // namespace

std::optional<bool> x11HasWindowManager(SDL_Window* window) {
    const std::optional<SDL_SysWMinfo> info = x11WindowInfo(window);
    if (!info) {
        return std::nullopt;
    }
    Display* display = info->info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // A window manager that ended leaves its announcement behind, naming a window that is gone: asking
    // that window fails, which must not end the program through Xlib's default handler.
    XSync(display, False);
    gRequestFailed = false;
    const auto previous = XSetErrorHandler(noteFailure);
    const std::optional<Window> announced = windowProperty(display, DefaultRootWindow(display), check);
    const std::optional<Window> confirmed =
        announced ? windowProperty(display, *announced, check) : std::optional<Window>();
    XSync(display, False);
    XSetErrorHandler(previous);
    return !gRequestFailed && announced && confirmed == announced;
}

}  // namespace kivplatform
