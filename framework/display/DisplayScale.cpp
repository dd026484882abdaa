/*
 * Holds one lazily created scale object that converts millimetres to pixels. The density comes
 * either from a display device or from a forced scale factor, and whichever is set last decides
 * mmToPixels.
 */
#include "framework/display/DisplayScale.h"

#include "framework/display/DisplayDevice.h"

#include <cmath>
#include <memory>

namespace {

constexpr double REFERENCE_PIXELS_PER_INCH = 128.0;
constexpr double MM_PER_INCH = 25.4;
constexpr double HIGH_DENSITY_PIXELS_PER_INCH = 200.0;

std::unique_ptr<DisplayScale> gInstance;

}  // namespace

DisplayScale& DisplayScale::getInstance() {
    if (!gInstance) {
        gInstance.reset(new DisplayScale());
    }
    return *gInstance;
}

void DisplayScale::destroyInstance() {
    gInstance.reset();
}

void DisplayScale::setDisplayDevice(const DisplayDevice* device) {
    mDevice = device;
    if (device != nullptr) {
        const double pixelsPerInch = device->getPixelsPerInch();
        // A device of 256 pixels per inch gives factor 0.5 and about 10.08 pixels per millimetre.
        mScaleFactor = REFERENCE_PIXELS_PER_INCH / pixelsPerInch;
        mPixelsPerMm = pixelsPerInch / MM_PER_INCH;
    }
}

void DisplayScale::setScaleFactor(double scale) {
    mScaleFactor = scale;
    // Inverts the formula above; the device is kept, so isHighDensity still goes by its density.
    mPixelsPerMm = REFERENCE_PIXELS_PER_INCH / scale / MM_PER_INCH;
}

bool DisplayScale::isHighDensity() const {
    return mDevice != nullptr && mDevice->getPixelsPerInch() > HIGH_DENSITY_PIXELS_PER_INCH;
}

int DisplayScale::mmToPixels(double millimetres) const {
    return static_cast<int>(std::lround(mPixelsPerMm * millimetres / mHmiScale));
}
