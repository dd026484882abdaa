/*
 * Asks SDL for the native window handles and passes them on only for an X11 window.
 */
#include "platform/linux/X11WindowInfo.h"

namespace kivplatform {

std::optional<SDL_SysWMinfo> x11WindowInfo(SDL_Window* window) {
    if (window == nullptr) {
        return std::nullopt;
    }
    SDL_SysWMinfo info;
    // SDL checks the version in the struct, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return info;
}

}  // namespace kivplatform
