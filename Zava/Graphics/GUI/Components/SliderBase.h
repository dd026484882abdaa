#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>

namespace Gui {

/// A position between 0 and 1 over a value range with a step. Every change the
/// user makes is told to the change callback as the new position. A drag starts
/// from a press on the slider itself or from a press inside the optional grab
/// area, which lets the owner's content be dragged to move the slider.
class SliderBase : public Window {
public:
    SliderBase(double minimum, double maximum, double step);

    std::string className() const override;
    void mouseDown(PointerEvent& event) override;

    double value() const;
    double getPosition() const { return mPosition; }
    double getMaximum() const { return mMaximum; }
    double getMinimum() const { return mMinimum; }
    /// Keeps the position and tells nobody.
    void setRange(double minimum, double maximum);
    /// Not-a-number counts as 0; clamped to 0..1.
    void setValue(double position, bool notify);
    void setValueFromRange(double value, bool notify);
    /// Only while visible; always notifies.
    void stepUp();
    void stepDown();
    void setOnChange(std::function<void(double)> onChange) { mOnChange = std::move(onChange); }
    void setThumbLengthRatio(double ratio);
    void setThumbWidthRatio(double ratio);
    /// In the slider's frame: upper-left corner and size.
    void setGrabArea(int x, int y, int width, int height);
    void setWideGrab(bool wide) { mWideGrab = wide; }
    bool isWideGrab() const { return mWideGrab; }
    bool isContentDrag() const { return mContentDrag; }

protected:
    void step(double direction);
    void notifyChange();

    BorderedRoundedRect mAxis;
    double mMinimum;
    double mMaximum;
    double mStep;
    double mPosition = 0.0;
    double mPressPosition = 0.0;
    double mPressValue = 0.0;
    std::function<void(double)> mOnChange;
    double mThumbLengthRatio = 0.5;
    double mThumbWidthRatio = 1.0;
    bool mWideGrab = false;
    int mGrabLeft = 0;
    int mGrabRight = 0;
    int mGrabTop = 0;
    int mGrabBottom = 0;
    bool mContentDrag = false;
};

}  // namespace Gui
