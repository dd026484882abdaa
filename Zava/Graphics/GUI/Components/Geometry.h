#pragma once

namespace Gui {

/// A position in whole pixels, y up.
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

/// A size in whole pixels.
struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

/// Edges of a window in screen pixels.
struct Bounds {
    int left = 0;
    int right = 0;
    int bottom = 0;
    int top = 0;
    bool operator==(const Bounds&) const = default;
};

}  // namespace Gui
