/*
 * Copies a rectangle of the default screen's root window into RGB values. The box is clipped to
 * the screen, fetched with one XGetImage request and then converted pixel by pixel through the
 * image's colour masks. Each call opens a display connection of its own and closes it on return.
 */
#include "tests/support/x11/XScreenImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace kivtest {

namespace screenimage {

struct ShotDisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ShotImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

/// The channel of a pixel value under a mask, scaled to 0-255.
int maskedChannel(unsigned long pixel, unsigned long mask) {
    // An empty mask has no lowest bit, so the search below would never end.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) {
        ++shift;
    }
    // For the mask 0xF800 the shift is 11 and the maximum 31, so a field of 16 gives 16 * 255 / 31
    // = 131, and a full field gives 255.
    const unsigned long maximum = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255UL / maximum);
}

}  // namespace screenimage

std::optional<ScreenImage> screenImage() {
    return screenRegion(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
}

std::optional<ScreenImage> screenRegion(int left, int top, int right, int bottom) {
    const std::unique_ptr<Display, screenimage::ShotDisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        return std::nullopt;
    }
    const int screen = DefaultScreen(display.get());
    // Clipping comes before the request, because the server answers a rectangle reaching beyond
    // the screen with an X error and no image.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, DisplayWidth(display.get(), screen));
    bottom = std::min(bottom, DisplayHeight(display.get(), screen));
    // Catches a box wholly off the screen as well as one given with its ends swapped.
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    ScreenImage shot;
    shot.width = right - left;
    shot.height = bottom - top;
    const std::unique_ptr<XImage, screenimage::ShotImageDestroyer> image(
        XGetImage(display.get(), RootWindow(display.get(), screen), left, top, static_cast<unsigned>(shot.width),
                  static_cast<unsigned>(shot.height), AllPlanes, ZPixmap));
    if (!image) {
        return std::nullopt;
    }
    shot.pixels.reserve(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
    // Row by row from the top, the order in which ScreenImage::at computes its index.
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            shot.pixels.push_back(ScreenRgb{screenimage::maskedChannel(pixel, image->red_mask),
                                            screenimage::maskedChannel(pixel, image->green_mask),
                                            screenimage::maskedChannel(pixel, image->blue_mask)});
        }
    }
    return shot;
}

}  // namespace kivtest
