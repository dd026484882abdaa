#pragma once

#include "tests/support/x11/XScreenPixel.h"

#include <optional>
#include <vector>

namespace kivtest {

/// The whole screen at one moment, read once: probing many pixels one by one
/// would see frames drawn in between.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<ScreenRgb> pixels;

    /// The pixel at x, y (origin at the upper left); black outside the image.
    ScreenRgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return {};
        }
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

/// The root window of the X display named by DISPLAY; none when no display could be opened.
std::optional<ScreenImage> screenImage();

/// The part of the root window from left, top up to (not including) right, bottom, clipped to the
/// screen; its pixel 0, 0 is the part's upper left. None without a display or when nothing is left.
std::optional<ScreenImage> screenRegion(int left, int top, int right, int bottom);

}  // namespace kivtest
