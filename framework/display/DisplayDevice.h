#pragma once

/// The display's metrics as the platform layer measures them once at start-up.
/// The framework reads only the pixels per inch; a platform class fills the fields.
class DisplayDevice {
public:
    virtual ~DisplayDevice() = default;

    void getResolution(int& width, int& height) const {
        width = mWidthPx;
        height = mHeightPx;
    }
    void getSizeInches(double& width, double& height) const {
        width = mWidthMm / 25.4;
        height = mHeightMm / 25.4;
    }
    double getPixelsPerInch() const { return mPixelsPerInch; }

protected:
    int mWidthPx = 0;
    int mHeightPx = 0;
    int mWidthMm = 0;
    int mHeightMm = 0;
    double mPixelsPerInch = 0.0;
};
