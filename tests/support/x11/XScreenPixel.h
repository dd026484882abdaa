#pragma once

#include <optional>

namespace kivtest {

/// One pixel of the screen as a person sees it.
struct ScreenRgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

/// The pixel at x, y (origin at the upper left) of the root window of the X
/// display named by DISPLAY; none when no display could be opened or the point
/// lies outside the screen.
std::optional<ScreenRgb> screenPixel(int x, int y);

}  // namespace kivtest
