#pragma once

class DisplayDevice;

/// Turns lengths in millimetres into whole pixels so that the user interface keeps
/// its physical size on displays of any density. 128 pixels per inch is scale 1.0.
/// Filled on the GUI thread at start-up and read afterwards; no lock.
class DisplayScale {
public:
    static DisplayScale& getInstance();
    static void destroyInstance();

    /// Takes the density of the device; none only forgets the device.
    void setDisplayDevice(const DisplayDevice* device);
    /// The device given last, or none.
    const DisplayDevice* getDisplayDevice() const { return mDevice; }
    /// Forces a scale factor, and the density it stands for (128 / factor pixels per inch).
    void setScaleFactor(double scale);

    double getScaleFactor() const { return mScaleFactor; }
    double getPixelsPerMm() const { return mPixelsPerMm; }
    double getScaleRatio() const { return mHmiScale * mScaleFactor; }
    double getHmiScale() const { return mHmiScale; }
    void setHmiScale(double scale) { mHmiScale = scale; }
    /// True for a display of more than 200 pixels per inch.
    bool isHighDensity() const;
    /// Nearest whole number of pixels, halves away from zero.
    int mmToPixels(double millimetres) const;

private:
    DisplayScale() = default;

    double mScaleFactor = 1.0;
    double mPixelsPerMm = 1.0;
    double mHmiScale = 1.0;
    const DisplayDevice* mDevice = nullptr;
};
