#pragma once

#include <SDL.h>

#include <optional>

namespace kivplatform {

/// Whether a window manager runs on the window's X display (one that announces itself on the root
/// window, as every current one does), or none when the window is not on X11. Without one nobody
/// answers a full-screen or maximise request: the program then sizes its window itself.
std::optional<bool> x11HasWindowManager(SDL_Window* window);

}  // namespace kivplatform
