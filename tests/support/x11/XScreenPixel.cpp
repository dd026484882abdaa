#include "tests/support/x11/XScreenPixel.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

namespace kivtest {

namespace {

struct PixelDisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

/// The channel of a pixel value under a mask, scaled to 0-255.
int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) {
        ++shift;
    }
    const unsigned long maximum = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255UL / maximum);
}

}  // namespace

std::optional<ScreenRgb> screenPixel(int x, int y) {
    const std::unique_ptr<Display, PixelDisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        return std::nullopt;
    }
    const int screen = DefaultScreen(display.get());
    if (x < 0 || y < 0 || x >= DisplayWidth(display.get(), screen) || y >= DisplayHeight(display.get(), screen)) {
        return std::nullopt;
    }
    const std::unique_ptr<XImage, ImageDestroyer> image(
        XGetImage(display.get(), RootWindow(display.get(), screen), x, y, 1, 1, AllPlanes, ZPixmap));
    if (!image) {
        return std::nullopt;
    }
    const unsigned long pixel = XGetPixel(image.get(), 0, 0);
    return ScreenRgb{channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                     channel(pixel, image->blue_mask)};
}

std::size_t screenPixelsOfColour(const ScreenRgb& colour, int tolerance, int top, int bottom) {
    return screenPixelsOfColourIn(colour, tolerance, 0, top, std::numeric_limits<int>::max(), bottom);
}

std::size_t screenPixelsOfColourIn(const ScreenRgb& colour, int tolerance, int left, int top, int right, int bottom) {
    const std::unique_ptr<Display, PixelDisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        return 0;
    }
    const int screen = DefaultScreen(display.get());
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, DisplayWidth(display.get(), screen));
    bottom = std::min(bottom, DisplayHeight(display.get(), screen));
    if (right <= left || bottom <= top) {
        return 0;
    }
    const std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(
        display.get(), RootWindow(display.get(), screen), left, top, static_cast<unsigned>(right - left),
        static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap));
    if (!image) {
        return 0;
    }
    std::size_t count = 0;
    for (int y = 0; y < bottom - top; ++y) {
        for (int x = 0; x < right - left; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            const bool near = std::abs(channel(pixel, image->red_mask) - colour.r) <= tolerance &&
                              std::abs(channel(pixel, image->green_mask) - colour.g) <= tolerance &&
                              std::abs(channel(pixel, image->blue_mask) - colour.b) <= tolerance;
            count += near ? 1 : 0;
        }
    }
    return count;
}

}  // namespace kivtest
