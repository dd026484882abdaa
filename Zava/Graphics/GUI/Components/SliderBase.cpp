/*
 * Keeps a position as a fraction from 0 to 1 and derives the value from it on demand, so a new
 * range changes the value without moving the position. Steps and range values are converted to a
 * fraction and go through setValue, which clamps it and, if asked, runs the callback. A press is
 * offered to the window itself first and only then tested against the grab area.
 */
#include "Zava/Graphics/GUI/Components/SliderBase.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"

#include <algorithm>
#include <cmath>

namespace Gui {

SliderBase::SliderBase(double minimum, double maximum, double step)
    : mMinimum(minimum), mMaximum(maximum), mStep(step) {
    mAxis.setColors(GuiColors::sliderAxis, GuiColors::sliderAxis);
    mAxis.setRoundedCorners(false);
}

std::string SliderBase::className() const {
    return "SliderBase";
}

double SliderBase::value() const {
    return mMinimum + mPosition * (mMaximum - mMinimum);
}

void SliderBase::setRange(double minimum, double maximum) {
    mMinimum = minimum;
    mMaximum = maximum;
}

void SliderBase::setValue(double position, bool notify) {
    mPosition = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
    if (notify) {
        notifyChange();
    }
}

void SliderBase::setValueFromRange(double value, bool notify) {
    const double span = mMaximum - mMinimum;
    // A range of no length has no fraction, so the position becomes 0 instead of dividing by zero.
    setValue(span == 0.0 ? 0.0 : (value - mMinimum) / span, notify);
}

void SliderBase::stepUp() {
    step(1.0);
}

void SliderBase::stepDown() {
    step(-1.0);
}

void SliderBase::step(double direction) {
    if (!mVisible) {
        return;
    }
    const double span = mMaximum - mMinimum;
    // The step is in value units: over 0..20 with step 1, one step up from 0.5 gives 0.5 + 1/20 =
    // 0.55.
    setValue(span == 0.0 ? 0.0 : mPosition + direction * mStep / span, true);
}

void SliderBase::notifyChange() {
    if (mOnChange) {
        mOnChange(mPosition);
    }
}

void SliderBase::setThumbLengthRatio(double ratio) {
    mThumbLengthRatio = ratio;
    mLayoutDirty = true;
}

void SliderBase::setThumbWidthRatio(double ratio) {
    mThumbWidthRatio = ratio;
    mLayoutDirty = true;
}

void SliderBase::setGrabArea(int x, int y, int width, int height) {
    mGrabLeft = x;
    mGrabRight = x + width;
    mGrabTop = y;
    // Y grows upwards, so y = 0 and a height of 30 give the span -30..0.
    mGrabBottom = y - height;
}

void SliderBase::mouseDown(PointerEvent& event) {
    mPressPosition = mPosition;
    mPressValue = value();
    Window::mouseDown(event);
    if (event.handled && mPressedInside) {
        mContentDrag = false;
        return;
    }
    const int x = event.x - left();
    const int y = event.y - top();
    if (mVisible && x >= mGrabLeft && x <= mGrabRight && y >= mGrabBottom && y <= mGrabTop) {
        mPressedInside = true;
        mContentDrag = true;
        event.handled = true;
    }
}

}  // namespace Gui
