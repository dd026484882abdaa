/*
 * Reads a window's size from the X server, through the handles x11WindowInfo finds.
 */
#include "platform/linux/X11WindowSize.h"

#include "platform/linux/X11WindowInfo.h"

#include <X11/Xlib.h>

namespace kivplatform {

std::optional<std::pair<int, int>> x11WindowSize(SDL_Window* window) {
    const std::optional<SDL_SysWMinfo> info = x11WindowInfo(window);
    if (!info) {
        return std::nullopt;
    }
    XWindowAttributes attributes{};
    // Xlib returns 0 on failure. A size of zero or less also gives none, so callers get positive
    // numbers.
    if (XGetWindowAttributes(info->info.x11.display, info->info.x11.window, &attributes) == 0 ||
        attributes.width <= 0 || attributes.height <= 0) {
        return std::nullopt;
    }
    return std::make_pair(attributes.width, attributes.height);
}

}  // namespace kivplatform
