/*
 * Draws a vertical slider and turns pointer drags into values. layout() derives the pixel sizes
 * that drawing and dragging both rely on. A press fixes an anchor and drags measure their distance
 * from it; turning back at an end moves the anchor to the pointer.
 */
#include "Zava/Graphics/GUI/Components/VerticalSlider.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"

#include <algorithm>
#include <cmath>

namespace Gui {

VerticalSlider::VerticalSlider(double minimum, double maximum, double step) : SliderBase(minimum, maximum, step) {
    mThumb.setColors(GuiColors::sliderThumb, GuiColors::sliderThumb);
    mThumb.setRoundedCorners(true);
}

std::string VerticalSlider::className() const {
    return "VerticalSlider";
}

int VerticalSlider::layout() {
    const int preferred = SliderBase::layout();
    mThumbWidth = static_cast<int>(std::lround(mWidth * mThumbWidthRatio));
    mTrackLength = mHeight;
    mThumbLength = std::max(mmToPx(MIN_THUMB_MM), static_cast<int>(std::lround(mTrackLength * mThumbLengthRatio)));
    return preferred;
}

// Position 0 is the top end and y falls downwards. With a track of 100 and a thumb of 20, position
// 0.5 gives 39.5, truncated to 39, so -40; position 0 gives -1 and position 1 gives -80.
int VerticalSlider::getThumbTop() const {
    const int t = static_cast<int>((mTrackLength - mThumbLength) * mPosition - 0.5);
    return -(t + 1);
}

void VerticalSlider::drawSelf() {
    const int x0 = (mWidth - mThumbWidth) / 2;
    mAxis.setPosition(x0, 0);
    mAxis.setSize(mThumbWidth, mHeight);
    mAxis.draw();
    const unsigned int white = getWhiteTexture();
    mThumb.setTextures(white, white);
    const int radius = (mThumbWidth + 1) / 2;
    mThumb.setCornerRadii(radius, radius);
    mThumb.setPosition(x0, getThumbTop());
    mThumb.setSize(mThumbWidth, mThumbLength);
    mThumb.draw();
}

void VerticalSlider::reanchor(const PointerEvent& event, double position) {
    mPressX = event.x;
    mPressY = event.y;
    mLastTravel = 0.0;
    mPressPosition = position;
    mPressValue = value();
}

void VerticalSlider::mouseDown(PointerEvent& event) {
    // Otherwise the travel of the previous drag could pass for a turn of the pointer.
    mLastTravel = 0.0;
    SliderBase::mouseDown(event);
}

void VerticalSlider::mouseDrag(PointerEvent& event) {
    if (!mPressedInside) {
        return;
    }
    event.handled = true;
    const double d = mPressY - event.y;
    if (mContentDrag) {
        // d grows as the pointer goes down, so pulling the content down lowers the value; the turn
        // tests below are therefore the reverse of the thumb's.
        setValueFromRange(mPressValue - d, true);
        if ((mPosition <= 0.0 && d < mLastTravel) || (mPosition >= 1.0 && d > mLastTravel)) {
            reanchor(event, mPosition <= 0.0 ? 0.0 : 1.0);
        } else {
            mLastTravel = d;
        }
        return;
    }
    const int travel = mTrackLength - mThumbLength;
    if (travel <= 0) {
        // A thumb as long as the track leaves nothing to drag (and would divide by zero).
        return;
    }
    setValue(d / travel + mPressPosition, true);
    // If d goes from -40 to -39 at position 0, the pointer has turned: the anchor moves here, and
    // with a travel of 80 the next 8 pixels down give position 0.1.
    if ((mPosition <= 0.0 && d > mLastTravel) || (mPosition >= 1.0 && d < mLastTravel)) {
        reanchor(event, mPosition <= 0.0 ? 0.0 : 1.0);
    } else {
        mLastTravel = d;
    }
}

}  // namespace Gui
