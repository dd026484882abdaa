#pragma once

/// The screen box of a shape, symbol or label, in pixels (y grows upwards).
struct Bounds {
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    bool operator==(const Bounds&) const = default;
};
