/*
 * Turns a long enough drag in one armed direction into the button's action, on top of the
 * inherited click. mFired lasts until setDragDirection arms the button again and mConsumed until
 * the next press, and together they keep a release from running the action a second time.
 */
#include "Zava/Graphics/GUI/Components/DragButton.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"

namespace Gui {

namespace {

constexpr double DRAG_THRESHOLD_MM = 6.0;

/// The distance rounded half up and then truncated towards zero.
int roundedOffset(int to, int from) {
    return static_cast<int>(static_cast<double>(to - from) + 0.5);
}

}  // namespace

DragButton::DragButton(unsigned int icon, std::function<void()> action)
    : IconButton(icon, makeBorderedIconButtonStyle(), std::move(action)), mThreshold(mmToPx(DRAG_THRESHOLD_MM)) {}

std::string DragButton::className() const {
    return "DragButton";
}

void DragButton::update(double seconds) {
    IconButton::update(seconds);
    if (mHovered && !hitTest(mLastX, mLastY)) {
        mHovered = false;
    }
}

void DragButton::mouseDown(PointerEvent& event) {
    mConsumed = false;
    IconButton::mouseDown(event);
}

void DragButton::mouseDrag(PointerEvent& event) {
    IconButton::mouseDrag(event);
    if (!mEnabled || !mPressedInside) {
        return;
    }
    event.handled = true;
    if (mConsumed) {
        return;
    }
    const double dx = roundedOffset(event.x, mPressX);
    const double dy = roundedOffset(event.y, mPressY);
    // y grows upwards: with a threshold of 40 pixels, UP fires at dy = 41 and not at 40.
    const bool beyond = (mDirection == UP && dy > mThreshold) || (mDirection == DOWN && -dy > mThreshold) ||
                        (mDirection == LEFT && -dx > mThreshold) || (mDirection == RIGHT && dx > mThreshold);
    if (beyond && mOnClick) {
        fire();
    }
}

void DragButton::onClick(PointerEvent& event) {
    // mConsumed still blocks this press when the action has re-armed the button and so cleared
    // mFired.
    if (!mFired && !mConsumed) {
        IconButton::onClick(event);
    }
}

void DragButton::setDragDirection(int direction) {
    mDirection = direction;
    mFired = false;
}

void DragButton::fire() {
    // The state changes before the action runs, so an action that calls setDragDirection to arm
    // the next drag is not undone here.
    mFired = true;
    mConsumed = true;
    mDirection = NONE;
    mOnClick();
}

}  // namespace Gui
