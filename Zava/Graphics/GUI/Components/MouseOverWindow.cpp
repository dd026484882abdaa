/*
 * Keeps the hover, press and flash state of a widget on top of Window's event handling. For an
 * enabled widget Window's handlers report through event.handled whether the event was taken, and
 * the overrides turn that into mHovered, mPressedInside and mTouchHighlightSeconds. isHighlighted
 * chooses among these by the kind of input seen last, while update runs the flash down.
 */
#include "Zava/Graphics/GUI/Components/MouseOverWindow.h"

#include "Zava/Graphics/GUI/Components/PointerEvent.h"

namespace Gui {

namespace {
// Below zero: no flash, and a flash that ran out.
constexpr double NO_FLASH = -1.0;
}  // namespace

std::string MouseOverWindow::className() const {
    return "MouseOverWindow";
}

void MouseOverWindow::update(double seconds) {
    Window::update(seconds);
    // Runs on below zero without a stop; isHighlighted only asks whether the value is above zero.
    mTouchHighlightSeconds -= seconds;
}

void MouseOverWindow::visibilityChanged(bool visible) {
    Window::visibilityChanged(visible);
    mHovered = mHovered && visible;
    if (!visible) {
        mTouchHighlightSeconds = NO_FLASH;
    }
}

void MouseOverWindow::mouseDown(PointerEvent& event) {
    if (!mEnabled) {
        if (hitTest(event.x, event.y)) {
            event.handled = true;
        }
        // A disabled widget still remembers the press, so that mouseDrag goes on claiming the drag
        // that follows.
        mPressedInside = event.handled;
        return;
    }
    Window::mouseDown(event);
    mLastInputTouch = event.isTouch;
    mTouchHighlightSeconds = event.handled ? TOUCH_HIGHLIGHT_SECONDS : NO_FLASH;
    // Also when a child took the press: the widget counts as pressed.
    mPressedInside = event.handled;
}

void MouseOverWindow::mouseUp(PointerEvent& event) {
    if (!mEnabled) {
        if (hitTest(event.x, event.y)) {
            event.handled = true;
        }
        mPressedInside = false;
        mHovered = false;
        return;
    }
    // Saved before Window::mouseUp runs: the widget that took the press also reports the release
    // as taken, even when the pointer was let go outside it, while hover uses Window's own answer.
    const bool pressedInside = mPressedInside;
    mLastInputTouch = event.isTouch;
    Window::mouseUp(event);
    // The click may have hidden the widget (a close button) or an ancestor.
    const bool stillVisible = isVisible(true);
    mHovered = event.handled && stillVisible;
    if (!stillVisible) {
        mTouchHighlightSeconds = 0.0;
    }
    event.handled = pressedInside;
}

void MouseOverWindow::mouseDrag(PointerEvent& event) {
    if (!mEnabled) {
        event.handled = mPressedInside;
        return;
    }
    mLastInputTouch = event.isTouch;
    Window::mouseDrag(event);
    mHovered = event.handled;
}

void MouseOverWindow::mouseMove(PointerEvent& event) {
    // Read first, so that hover rests on the state in which the event arrived, whatever
    // Window::mouseMove does to it.
    const bool covered = event.coveredAbove;
    Window::mouseMove(event);
    mHovered = event.handled && !covered && mEnabled;
    event.handled = mHovered;
    mLastInputTouch = event.isTouch;
}

void MouseOverWindow::mouseCancel() {
    Window::mouseCancel();
    dropHover();
}

void MouseOverWindow::show() {
    Window::show();
    dropHover();
}

void MouseOverWindow::hide() {
    Window::hide();
    dropHover();
}

bool MouseOverWindow::isHighlighted() const {
    if (mLastInputTouch) {
        return mTouchHighlightSeconds > 0.0 || isPressWithinClickTolerance();
    }
    if (mPressedInside) {
        return isPressWithinClickTolerance();
    }
    return mHovered;
}

void MouseOverWindow::setEnabled(bool enabled) {
    mEnabled = enabled;
    if (!enabled) {
        mFocused = false;
        mHovered = false;
    }
}

void MouseOverWindow::dropHover() {
    mHovered = false;
    mTouchHighlightSeconds = NO_FLASH;
}

}  // namespace Gui
