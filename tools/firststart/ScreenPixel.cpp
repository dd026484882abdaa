/*
 * Samples single screen pixels by fetching a 1x1 image of the root window and scaling its colour
 * channels to 0-255. If the display cannot be opened, at yields no pixel and mainButtonAt
 * therefore answers false.
 */
#include "tools/firststart/ScreenPixel.h"
#include "tools/firststart/FirstStartLayout.h"

#include <X11/Xutil.h>

namespace firststart {

namespace {

struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

/// The channel of a pixel value under a mask, scaled to 0-255.
int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    // Mask 0xF800 gives shift 11 and maximum 31, so a field of 16 becomes 16 * 255 / 31 = 131.
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) {
        ++shift;
    }
    const unsigned long maximum = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255UL / maximum);
}

}  // namespace

ScreenPixel::ScreenPixel() : mDisplay(XOpenDisplay(nullptr)) {}

std::optional<Rgb> ScreenPixel::at(int x, int y) const {
    if (!mDisplay) {
        return std::nullopt;
    }
    Display* display = mDisplay.get();
    const int screen = DefaultScreen(display);
    // XGetImage on an area outside the root window raises an X error, which by default ends the
    // process.
    if (x < 0 || y < 0 || x >= DisplayWidth(display, screen) || y >= DisplayHeight(display, screen)) {
        return std::nullopt;
    }
    const std::unique_ptr<XImage, ImageDestroyer> image(
        XGetImage(display, RootWindow(display, screen), x, y, 1, 1, AllPlanes, ZPixmap));
    if (!image) {
        return std::nullopt;
    }
    const unsigned long pixel = XGetPixel(image.get(), 0, 0);
    return Rgb{channel(pixel, image->red_mask), channel(pixel, image->green_mask), channel(pixel, image->blue_mask)};
}

bool ScreenPixel::mainButtonAt(int x, int y) const {
    const std::optional<Rgb> pixel = at(x, y);
    return pixel && isMainButtonFill(pixel->r, pixel->g, pixel->b);
}

}  // namespace firststart
