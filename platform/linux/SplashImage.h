#pragma once

#include <string>
#include <vector>

namespace kivplatform {

/// Where the splash goes in a window, y down from the top edge.
struct SplashPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const SplashPlacement&) const = default;
};

/// An image of 4 bytes (red, green, blue, alpha) a pixel, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

/// The splash's size and place in a window of windowWidth x windowHeight: its
/// own size, narrowed to the window's width keeping the aspect when it is
/// wider; in a landscape window lower than the image, the window's height.
SplashPlacement splashPlacement(int windowWidth, int windowHeight, int imageWidth, int imageHeight);

/// The image turned a quarter clockwise.
RgbaImage rotateClockwise(const RgbaImage& image);

/// The image scaled to width x height over opaque white, as red-green-blue
/// bytes with the bottom row first (the order glDrawPixels takes).
std::vector<unsigned char> splashPixels(const RgbaImage& image, int width, int height);

/// Loads a PNG file as RgbaImage; an empty image when it cannot be read.
RgbaImage loadRgbaImage(const std::string& path);

}  // namespace kivplatform
