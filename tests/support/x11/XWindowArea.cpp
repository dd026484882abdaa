/*
 * Polls for a window by its title and reports its place on the root window together with the
 * screen's size. A try counts only when the look-up and both questions about the window succeed.
 */
#include "tests/support/x11/XWindowArea.h"

#include "tests/support/Eventually.h"
#include "tests/support/x11/XFindWindow.h"

#include <memory>

namespace kivtest {

std::optional<WindowArea> windowArea(const std::string& windowTitle, std::chrono::milliseconds limit) {
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        return std::nullopt;
    }
    const Window root = DefaultRootWindow(display.get());
    std::optional<WindowArea> area;
    eventually(
        [&] {
            // Looked up anew on each try, as a window that closed may be followed by another of
            // the same title.
            const Window window = findWindowByTitle(display.get(), root, windowTitle);
            // The window may close before the questions about it: they then fail and are asked again.
            const XErrorsIgnored ignored(display.get());
            XWindowAttributes attributes{};
            // A window exists before it is shown; until it and its ancestors are mapped the try
            // fails.
            if (window == 0 || XGetWindowAttributes(display.get(), window, &attributes) == 0 ||
                attributes.map_state != IsViewable) {
                return false;
            }
            int left = 0;
            int top = 0;
            Window child = 0;
            // The attributes' own position is relative to the parent, which may be a window
            // manager's frame, so the window's 0, 0 is translated to the root.
            if (XTranslateCoordinates(display.get(), window, root, 0, 0, &left, &top, &child) == 0) {
                return false;
            }
            area = WindowArea{left,
                              top,
                              attributes.width,
                              attributes.height,
                              DisplayWidth(display.get(), DefaultScreen(display.get())),
                              DisplayHeight(display.get(), DefaultScreen(display.get()))};
            return true;
        },
        limit);
    // Filled only by a try that succeeded, so it is still empty after a timeout.
    return area;
}

}  // namespace kivtest
