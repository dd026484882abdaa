#include "tests/support/x11/XScreenImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

}  // namespace screenimage

std::optional<ScreenImage> screenImage() {
    const std::unique_ptr<Display, screenimage::ShotDisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        return std::nullopt;
    }
    const int screen = DefaultScreen(display.get());
    ScreenImage shot;
    shot.width = DisplayWidth(display.get(), screen);
    shot.height = DisplayHeight(display.get(), screen);
    const std::unique_ptr<XImage, screenimage::ShotImageDestroyer> image(
        XGetImage(display.get(), RootWindow(display.get(), screen), 0, 0, static_cast<unsigned>(shot.width),
                  static_cast<unsigned>(shot.height), AllPlanes, ZPixmap));
    if (!image) {
        return std::nullopt;
    }
    shot.pixels.reserve(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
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
