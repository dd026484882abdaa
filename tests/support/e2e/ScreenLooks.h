#pragma once

// Looks at the screen that several areas' cases share.

#include "tests/support/x11/XScreenImage.h"
#include "tests/support/x11/XScreenPixel.h"

#include <algorithm>
#include <optional>

namespace kivtest::e2e {

/// How many pixels of the screen's box from left, top to right, bottom pass the test.
template <typename Test>
int pixelsIn(int left, int top, int right, int bottom, Test test) {
    const std::optional<kivtest::ScreenImage> region = kivtest::screenRegion(left, top, right, bottom);
    return region ? static_cast<int>(std::count_if(region->pixels.begin(), region->pixels.end(), test)) : 0;
}

/// A grey (equal channels) between the bounds is on the screen there.
bool greyAt(int x, int y, int darkest, int brightest);

/// The pixel is there and within the tolerance of the colour in each channel.
bool near(const std::optional<kivtest::ScreenRgb>& pixel, const kivtest::ScreenRgb& colour, int tolerance);

/// The fill of a main button (the blue of "OK", "Sign In", "Confirm") is on the screen there.
bool mainButtonAt(int x, int y);

}  // namespace kivtest::e2e
