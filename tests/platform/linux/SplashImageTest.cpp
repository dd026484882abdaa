/*
 * Checks the splash picture's arithmetic on plain numbers and tiny images, without opening a
 * window: where the picture goes, how it is turned and how its pixels are laid out for drawing.
 * Images are RGBA with four bytes to a pixel and the top row first, while the drawing pixels are
 * RGB with the bottom row first.
 */
#include "platform/linux/SplashImage.h"

#include <gtest/gtest.h>

using kivplatform::RgbaImage;
using kivplatform::SplashPlacement;

namespace {

struct PlacementCase {
    const char* name;
    int windowWidth, windowHeight, imageWidth, imageHeight;
    SplashPlacement expected;
};

// The expected values are x, y, width and height. A picture that fits keeps its size and is
// centred: (1280 - 600) / 2 = 340 and (800 - 400) / 2 = 200. One that is too large shrinks in
// proportion: 600x400 in a window 300 high becomes 450x300 at x 415.
TEST(SplashImage, PlacementFollowsTheWindowShape) {
    const PlacementCase cases[] = {
        {"fits", 1280, 800, 600, 400, {340, 200, 600, 400}},
        {"wider than a portrait window", 600, 800, 1200, 400, {0, 300, 600, 200}},
        {"landscape lower than the image", 1280, 300, 600, 400, {415, 0, 450, 300}},
        {"landscape exactly the height", 1280, 400, 600, 400, {340, 0, 600, 400}},
        {"tall enough but too narrow", 500, 500, 1000, 400, {0, 150, 500, 200}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kivplatform::splashPlacement(c.windowWidth, c.windowHeight, c.imageWidth, c.imageHeight),
                  c.expected)
            << c.name;
    }
}

RgbaImage twoByOne() {
    // red | green, top row only
    return RgbaImage{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}};
}

TEST(SplashImage, RotatesAQuarterClockwise) {
    const RgbaImage turned = kivplatform::rotateClockwise(twoByOne());
    ASSERT_EQ(turned.width, 1);
    ASSERT_EQ(turned.height, 2);
    EXPECT_EQ(turned.pixels[0], 255) << "left pixel goes on top";
    // Byte 5 is the green channel of the second pixel: four bytes for the first pixel, then one
    // for red.
    EXPECT_EQ(turned.pixels[5], 255) << "right pixel goes below";
}

TEST(SplashImage, PixelsAreOverWhiteBottomRowFirst) {
    const RgbaImage image{1, 2, {0, 0, 0, 0, 0, 0, 255, 255}};  // transparent over blue
    const auto rgb = kivplatform::splashPixels(image, 1, 2);
    ASSERT_EQ(rgb.size(), 6U);
    EXPECT_EQ(rgb[0], 0);
    EXPECT_EQ(rgb[2], 255) << "bottom row (blue) first";
    EXPECT_EQ(rgb[3], 255);
    EXPECT_EQ(rgb[4], 255);
    EXPECT_EQ(rgb[5], 255) << "transparent becomes white";
    // A zero width gives an empty result, and an unreadable file gives an image without pixels;
    // neither throws.
    EXPECT_TRUE(kivplatform::splashPixels(image, 0, 2).empty());
    EXPECT_TRUE(kivplatform::loadRgbaImage("no/such/file.png").pixels.empty());
}

}  // namespace
