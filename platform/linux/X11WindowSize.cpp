#include "platform/linux/X11WindowSize.h"

#include <SDL_syswm.h>

#include <X11/Xlib.h>

namespace kivplatform {

std::optional<std::pair<int, int>> x11WindowSize(SDL_Window* window) {
    if (window == nullptr) {
        return std::nullopt;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0 ||
        attributes.width <= 0 || attributes.height <= 0) {
        return std::nullopt;
    }
    return std::make_pair(attributes.width, attributes.height);
}

}  // namespace kivplatform
