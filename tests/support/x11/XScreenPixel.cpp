/*
 * Answers questions about screen colours from one screenRegion shot per call. A single pixel is a
 * box one wide and one high, and both counts end in the same box count.
 */
#include "tests/support/x11/XScreenPixel.h"

#include "tests/support/x11/XScreenImage.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace kivtest {

std::optional<ScreenRgb> screenPixel(int x, int y) {
    // Answered without opening a display; a point past the right or bottom edge comes out as none
    // from the clipping.
    if (x < 0 || y < 0) {
        return std::nullopt;
    }
    const std::optional<ScreenImage> shot = screenRegion(x, y, x + 1, y + 1);
    if (!shot) {
        return std::nullopt;
    }
    return shot->at(0, 0);
}

std::size_t screenPixelsOfColour(const ScreenRgb& colour, int tolerance, int top, int bottom) {
    // The clipping cuts the largest int down to the screen's width.
    return screenPixelsOfColourIn(colour, tolerance, 0, top, std::numeric_limits<int>::max(), bottom);
}

std::size_t screenPixelsOfColourIn(const ScreenRgb& colour, int tolerance, int left, int top, int right, int bottom) {
    const std::optional<ScreenImage> shot = screenRegion(left, top, right, bottom);
    if (!shot) {
        return 0;
    }
    // Each channel must fit by itself: a tolerance of 10 around 100 takes 90 to 110.
    return static_cast<std::size_t>(std::count_if(shot->pixels.begin(), shot->pixels.end(), [&](const ScreenRgb& p) {
        return std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
               std::abs(p.b - colour.b) <= tolerance;
    }));
}

}  // namespace kivtest
