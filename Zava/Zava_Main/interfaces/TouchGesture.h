#pragma once

/// A two-finger gesture as the window procedure reports it.
struct TouchGesture {
    /// 0 the fingers moved, 1 a finger went down, 2 a finger went up.
    int phase = 0;
    /// Centre between the two points, y upwards; filled by the handler.
    double centreX = 0;
    double centreY = 0;
    /// Distance between the two points in pixels; filled by the handler.
    double distance = 0;
    /// The touch points in screen pixels, y downwards.
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
};
