#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>

namespace firststart {

/// One pixel of the screen as a person sees it.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

/// Reads pixels of the root window of the X display named by DISPLAY.
class ScreenPixel {
public:
    ScreenPixel();

    bool connected() const { return mDisplay != nullptr; }

    /// The pixel at x, y (origin at the upper left); none outside the screen or without a display.
    std::optional<Rgb> at(int x, int y) const;

    /// The fill of a main button (the blue of "OK", "Sign In", "Confirm") is at x, y.
    bool mainButtonAt(int x, int y) const;

private:
    struct Closer {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };
    std::unique_ptr<Display, Closer> mDisplay;
};

}  // namespace firststart
