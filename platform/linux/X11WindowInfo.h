#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

namespace kivplatform {

/// The X11 handles of the window, or none when the window is not on X11.
std::optional<SDL_SysWMinfo> x11WindowInfo(SDL_Window* window);

}  // namespace kivplatform
