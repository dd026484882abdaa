#pragma once

#include <SDL.h>

#include <optional>
#include <utility>

namespace kivplatform {

/// The size the X server gives the window, or none when the window is not on X11.
/// Without a window manager SDL takes a full-screen request as granted and reports the
/// display's size, while the X window keeps its own; only the server knows the truth.
std::optional<std::pair<int, int>> x11WindowSize(SDL_Window* window);

}  // namespace kivplatform
