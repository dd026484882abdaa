#pragma once

#include <cstddef>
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

/// How many pixels of the screen's rows top to bottom (exclusive) have the colour within
/// the tolerance per channel; 0 when no display could be opened.
std::size_t screenPixelsOfColour(const ScreenRgb& colour, int tolerance, int top, int bottom);

/// The same count inside the box from left, top to right, bottom (ends excluded).
std::size_t screenPixelsOfColourIn(const ScreenRgb& colour, int tolerance, int left, int top, int right, int bottom);

}  // namespace kivtest
