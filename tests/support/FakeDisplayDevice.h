#pragma once

#include "framework/display/DisplayDevice.h"

namespace kivtest {

/// A display of known pixels, millimetres and density, so that every length the
/// user interface converts from millimetres is the same on every machine.
class FakeDisplayDevice : public DisplayDevice {
public:
    FakeDisplayDevice(int widthPx = 1280, int heightPx = 800, int widthMm = 339, int heightMm = 212,
                      double pixelsPerInch = 96.0) {
        mWidthPx = widthPx;
        mHeightPx = heightPx;
        mWidthMm = widthMm;
        mHeightMm = heightMm;
        mPixelsPerInch = pixelsPerInch;
    }
};

}  // namespace kivtest
