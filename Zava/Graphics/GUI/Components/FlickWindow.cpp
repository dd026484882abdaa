/*
 * Slides a panel between two positions using four states. slideOpen and slideClose enter a moving
 * state, update advances the clock and the position, and settle turns the moving state into a
 * resting one when the end is reached. A drag moves the panel directly, and on release settle
 * picks the direction in which the slide goes on. The clock is recomputed from the panel's
 * position when a slide starts, so it continues from where the finger left it.
 */
#include "Zava/Graphics/GUI/Components/FlickWindow.h"

#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"

#include <algorithm>
#include <cstdlib>

namespace Gui {

FlickWindow::FlickWindow() = default;

std::string FlickWindow::className() const {
    return "FlickWindow";
}

void FlickWindow::onClosed() {
    if (mClosedCallback) {
        mClosedCallback();
    }
}

void FlickWindow::setOpenPosition(int x, int y) {
    mOpenX = x;
    mOpenY = y;
}

void FlickWindow::setClosedPosition(int x, int y) {
    mClosedX = x;
    mClosedY = y;
}

void FlickWindow::slideOpen() {
    mFlickState = OPENING;
    // The state is set before the hook, so the hook can read it. If the panel is already at the
    // open position, settle finishes the slide at once, the hook runs a second time with OPEN, and
    // startTime then gives 0.
    onOpenStateChanged();
    settle();
    mAnimSeconds = startTime(mFlickState);
    RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
}

void FlickWindow::slideClose() {
    mFlickState = CLOSING;
    startClosing();
}

// Kept apart from slideClose because mouseUp arrives here with the state already set to CLOSING by
// settle.
void FlickWindow::startClosing() {
    onCloseStateChanged();
    settle();
    mAnimSeconds = startTime(mFlickState);
    RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
}

// Jumps without a slide; the hooks run as at the end of one, but no usage is recorded.
void FlickWindow::openImmediately() {
    setPosition(mOpenX, mOpenY);
    mFlickState = OPEN;
    onOpenStateChanged();
    onOpened();
}

void FlickWindow::closeImmediately() {
    setPosition(mClosedX, mClosedY);
    mFlickState = CLOSED;
    onCloseStateChanged();
    onClosed();
}

double FlickWindow::covered(int dx, int dy) const {
    // The axis with the larger remaining distance decides. With open x 0, closed x 300 and 75
    // pixels left, 1 - 75/300 = 0.75 is covered. Callers rule out two zero distances first, which
    // could otherwise give 0/0 on an axis where both ends agree.
    return dx > dy ? 1.0 - static_cast<double>(dx) / std::abs(mClosedX - mOpenX)
                   : 1.0 - static_cast<double>(dy) / std::abs(mClosedY - mOpenY);
}

double FlickWindow::startTime(int state) const {
    if (state != OPENING && state != CLOSING) {
        return 0.0;
    }
    const int targetX = state == OPENING ? mOpenX : mClosedX;
    const int targetY = state == OPENING ? mOpenY : mClosedY;
    const int dx = std::abs(mX - targetX);
    const int dy = std::abs(mY - targetY);
    if (dx == 0 && dy == 0) {
        return SLIDE_SECONDS;
    }
    // With 0.75 covered the clock starts at 0.15 of 0.2 seconds, so a shorter way takes
    // proportionally less time.
    return covered(dx, dy) * SLIDE_SECONDS;
}

Point FlickWindow::animatedPosition() const {
    // A long frame can push the clock past the slide's end, so the share is clamped. Opening from
    // x 300 to 0 with the clock at 0.05 gives a = 0.25 and x = 225.
    const double a = std::clamp(mAnimSeconds / SLIDE_SECONDS, 0.0, 1.0);
    const bool opening = mFlickState == OPENING;
    const double fromX = opening ? mClosedX : mOpenX;
    const double fromY = opening ? mClosedY : mOpenY;
    const double toX = opening ? mOpenX : mClosedX;
    const double toY = opening ? mOpenY : mClosedY;
    return {static_cast<int>(fromX * (1.0 - a) + toX * a + 0.5), static_cast<int>(fromY * (1.0 - a) + toY * a + 0.5)};
}

void FlickWindow::moveClamped(int x, int y) {
    // Either end may have the larger coordinate, and std::clamp needs its lower bound first, hence
    // min and max.
    setPosition(std::clamp(x, std::min(mOpenX, mClosedX), std::max(mOpenX, mClosedX)),
                std::clamp(y, std::min(mOpenY, mClosedY), std::max(mOpenY, mClosedY)));
    if (ApplicationDelegate* application = ApplicationDelegate::getInstance()) {
        application->ButtonPressed(PANEL_MOVED_BUTTON);
    }
}

void FlickWindow::settle() {
    const bool atOpen = mX == mOpenX && mY == mOpenY;
    const bool atClosed = mX == mClosedX && mY == mClosedY;
    if (mFlickState == OPENING && atOpen) {
        setPosition(mOpenX, mOpenY);
        mFlickState = OPEN;
        onOpenStateChanged();
        onOpened();
        UsageEventTracker::getInstance().trackFlickWindow(usageName());
    } else if (mFlickState == CLOSING && atClosed) {
        setPosition(mClosedX, mClosedY);
        mFlickState = CLOSED;
        onCloseStateChanged();
        onClosed();
        UsageEventTracker::getInstance().trackFlickWindow(usageName());
    } else if (mFlickState == OPEN && !atOpen) {
        if (atClosed) {
            // Only the direction is noted here; mouseUp then calls startClosing, whose own settle
            // completes the change to CLOSED and runs the hooks.
            mFlickState = CLOSING;
            return;
        }
        // Measured from the closed position. Open at x 0, closed at 300 and dragged to 90 gives 1
        // - 210/300 = 0.3, or 0.06 seconds, above the limit of 0.05, so it closes; at 60 it is
        // 0.04 and springs back.
        const double done = covered(std::abs(mX - mClosedX), std::abs(mY - mClosedY));
        // More than a quarter of the way to the closed position closes the panel.
        mFlickState = done * SLIDE_SECONDS > SLIDE_SECONDS / 4.0 ? CLOSING : OPENING;
    }
}

void FlickWindow::mouseDown(PointerEvent& event) {
    // Drags are measured from this position, so rounding does not add up from one drag event to
    // the next.
    mPressWindowX = mX;
    mPressWindowY = mY;
    mDragAxis = 0;
    Window::mouseDown(event);
}

void FlickWindow::mouseDrag(PointerEvent& event) {
    if (mPressedInside && mFlickState != CLOSED) {
        const int dx = static_cast<int>(event.x - mPressX + 0.5);
        const int dy = static_cast<int>(event.y - mPressY + 0.5);
        // A step equal in both directions leaves the axis undecided and the panel still. Once
        // chosen, the axis holds until the next press.
        if (mDragAxis == 0) {
            if (std::abs(dy) < std::abs(dx)) {
                mDragAxis = 1;
            } else if (std::abs(dx) < std::abs(dy)) {
                mDragAxis = 2;
            }
        }
        if (mDragAxis == 1) {
            moveClamped(mPressWindowX + dx, mPressWindowY);
            // Hides the vertical part of a sideways drag from the base class, which gets the event
            // next.
            event.y = mPressY;
        } else if (mDragAxis == 2) {
            moveClamped(mPressWindowX, mPressWindowY + dy);
        }
    }
    Window::mouseDrag(event);
}

void FlickWindow::mouseUp(PointerEvent& event) {
    if (mPressedInside) {
        settle();
        // A slide interrupted by a press keeps its moving state through settle, so it resumes here
        // with the clock recomputed from the dragged position.
        if (mFlickState == CLOSING) {
            startClosing();
        } else if (mFlickState == OPENING) {
            slideOpen();
        }
    }
    Window::mouseUp(event);
}

void FlickWindow::update(double seconds) {
    // While the panel is held, the slide pauses and the base class is not updated either.
    if (mPressedInside) {
        return;
    }
    if (mFlickState == OPENING || mFlickState == CLOSING) {
        mAnimSeconds += seconds;
        const Point position = animatedPosition();
        moveClamped(position.x, position.y);
        settle();
        RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
    }
    Window::update(seconds);
}

}  // namespace Gui
