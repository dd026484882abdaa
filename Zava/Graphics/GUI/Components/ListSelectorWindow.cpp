/*
 * Runs a wheel of text rows that opens from one row to five and turns by drag, fling, tap or mouse
 * wheel. The pointer handlers only set position, velocity, snap target and state; update then
 * advances the opening and the motion, and marks the layout dirty while the window changes size.
 * layout turns state and progress into an openness from 0 to 1, from which it derives the box and
 * the centre line that drawing and tap picking share. Position and snap target are raw indices,
 * while callers pass and receive logical ones.
 */
#include "Zava/Graphics/GUI/Components/ListSelectorWindow.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "framework/display/DisplayScale.h"

#include <algorithm>
#include <cmath>

namespace Gui {

namespace {

constexpr double ITEM_INSET_MM = 4.0;

// Mixes the four channels linearly: t = 0 gives a, t = 1 gives b, and 0.25 gives three quarters of
// a. Values of t outside that range are clamped.
Color blend(const Color& a, const Color& b, double t) {
    const float k = static_cast<float>(std::clamp(t, 0.0, 1.0));
    return {a.r * (1.0f - k) + b.r * k, a.g * (1.0f - k) + b.g * k, a.b * (1.0f - k) + b.b * k,
            a.a * (1.0f - k) + b.a * k};
}

}  // namespace

ListSelectorWindow::ListSelectorWindow(const std::string& title)
    : FixedWindow(title), mPitch(mmToPx(PITCH_MM)) {
    mGuide.setFilled(true);
    mGuide.setRoundedCorners(false);
    mBoxFrame.setRoundedCorners(false);
    setClickMode(CLICK_MODE_PATH);
    setClickTolerance(5.0);
}

std::string ListSelectorWindow::className() const {
    return "ListSelectorWindow";
}

ListSelectorWindow::~ListSelectorWindow() = default;

void ListSelectorWindow::rescale() {
    FixedWindow::rescale();
    // The pitch is cached in pixels, so it has to be worked out again when the scale changes.
    mPitch = mmToPx(PITCH_MM);
}

void ListSelectorWindow::setItems(const std::vector<std::string>& items) {
    mLayoutDirty = true;
    mItems = items;
    mWidestItem = 0;
    for (const std::string& item : mItems) {
        mWidestItem = std::max(mWidestItem, mTextStyle.getTextWidth(item));
    }
    // A shorter list can leave the position past its end, and the first items after an empty list
    // find it at -1; both are pulled back into range here.
    clampPosition();
}

void ListSelectorWindow::setLabel(const std::string& text, int lines) {
    mLabel = text;
    mLabelLines = lines;
    mLayoutDirty = true;
}

void ListSelectorWindow::setAnchor(int x, int y) {
    mAnchorX = x;
    mAnchorY = y;
    mLayoutDirty = true;
}

// The mapping is its own inverse: with five items reversed, logical 1 is raw 3 and raw 3 is
// logical 1.
int ListSelectorWindow::rawIndex(int logical) const {
    return mReversed ? count() - 1 - logical : logical;
}

int ListSelectorWindow::logicalIndex(int raw) const {
    return mReversed ? count() - raw - 1 : raw;
}

// The index is not checked here: getCurrentIndex clamps what it reports, and the next
// clampPosition corrects the position itself.
void ListSelectorWindow::setCurrentIndex(int logical) {
    mPosition = rawIndex(logical);
    mVelocity = 0.0;
}

int ListSelectorWindow::getCurrentIndex() const {
    if (mItems.empty()) {
        return NO_INDEX;
    }
    // Rounds to the nearest row, a half going to the higher raw index: 2.5 reports raw 3. The
    // clamp covers a position that was set out of range.
    const int raw = std::clamp(static_cast<int>(mPosition + 0.5), 0, count() - 1);
    return logicalIndex(raw);
}

void ListSelectorWindow::setSnapTarget(int logical) {
    mSnapTarget = mItems.empty() ? NO_INDEX : rawIndex(logical);
}

// Each call uses up the change, so a second poll without movement returns false. The last report
// starts as NO_INDEX, so the first poll of a filled list returns true.
bool ListSelectorWindow::takeSelectionChange() {
    const int current = getCurrentIndex();
    const bool changed = current != mLastReported;
    mLastReported = current;
    return changed;
}

int ListSelectorWindow::getPreferredHeight() {
    // The border width used below is set by layout, so a pending layout has to run first.
    layoutIfDirty();
    const int lineHeight = mTextStyle.getLineHeight();
    // Five pitches are the box when fully open. The label counts with its declared number of
    // lines, not with its measured wrapped height.
    return 3 * mMargin + lineHeight * mLabelLines + lineHeight + 5 * mPitch + 2 * mBorder;
}

void ListSelectorWindow::clampPosition() {
    const double before = mPosition;
    // Without items the upper bound is -1, which wins.
    mPosition = std::min(std::max(mPosition, 0.0), static_cast<double>(count() - 1));
    // Hitting either end stops a glide, so no velocity is left pushing against the limit.
    if (mPosition != before) {
        mVelocity = 0.0;
    }
}

bool ListSelectorWindow::isMoving() const {
    return mVelocity != 0.0 || mSnapTarget != NO_INDEX || (!mItems.empty() && mPosition != std::round(mPosition));
}

bool ListSelectorWindow::isResting() const {
    return (mState == CLOSED || mState == OPEN) && mVelocity == 0.0 && mSnapTarget == NO_INDEX && !mPressed;
}

void ListSelectorWindow::update(double seconds) {
    FixedWindow::update(seconds);
    if (!mVisible) {
        return;
    }
    RedrawDemand& demand = RedrawDemand::instance();
    const bool continuous = demand.getLevel() == RedrawDemand::STANDARD_LEVEL;
    if (mProgress < 1.0 && continuous) {
        // At 60 updates a second each one adds about 0.067, so opening or closing takes some 15
        // updates.
        mProgress += ANIMATION_RATE * seconds;
        if (mProgress >= 1.0) {
            mProgress = 1.0;
            if (mState == OPENING) {
                mState = OPEN;
            } else if (mState == CLOSING) {
                mState = CLOSED;
            }
        }
        mLayoutDirty = true;
    }
    if (mPressed && !mTouched) {
        mVelocity = 0.0;  // a resting finger stops the wheel
    }
    if (!mPressed && continuous) {
        // Friction takes a fixed amount per second off the speed, whatever the direction. At 1/60
        // s a velocity of 0.1 loses about 0.004 per update, and the wheel counts as stopped once
        // it is below 0.0167 or would change direction.
        const double v = mVelocity - (mVelocity > 0.0 ? FRICTION : -FRICTION) * seconds;
        const bool signChanged = (v > 0.0) != (mVelocity > 0.0);
        mVelocity = (std::fabs(v) < seconds || signChanged) ? 0.0 : v;
        mPosition += mVelocity;
        if (mVelocity == 0.0 && !mItems.empty()) {
            const bool tapped = mSnapTarget != NO_INDEX;
            // Once the glide has ended, the wheel heads for the tapped row or else for the nearest
            // one. From 2.3 it moves back to 2 in steps of about 0.033 at 1/60 s; a tap uses steps
            // of 0.1.
            const int target = tapped ? mSnapTarget : static_cast<int>(mPosition + 0.5);
            const double speed = (tapped ? TAP_SNAP_SPEED : SNAP_SPEED) * seconds;
            if (std::fabs(mPosition - target) > speed) {
                mPosition += mPosition < target ? speed : -speed;
            } else {
                // Landing exactly on the whole number ends the motion; adding another full step
                // could overshoot and swing around the row.
                mPosition = target;
                mSnapTarget = NO_INDEX;
            }
        }
        clampPosition();
    }
    // The pointer handlers set this flag again, so finding it false during a press means that no
    // pointer event came since the last update.
    mTouched = false;
    // The animation and glide above advance only at the standard level, so unfinished motion asks
    // for it after each update.
    if (!isResting()) {
        demand.request(RedrawDemand::STANDARD_LEVEL);
    }
}

void ListSelectorWindow::focusChanged(Window* focused) {
    FixedWindow::focusChanged(focused);
    if (focused != this && mState == OPEN) {
        mState = CLOSING;
        // Closing runs the progress from 0 to 1 again; layout reads it as an openness of 1 -
        // progress.
        mProgress = 0.0;
        mLayoutDirty = true;
    }
}

void ListSelectorWindow::mouseDown(PointerEvent& event) {
    if (!mVisible) {
        return;
    }
    // Has to be noted before the velocity is cleared: mouseUp uses it to tell a press that stopped
    // a glide from a tap on a row.
    mWasMoving = mVelocity != 0.0;
    mVelocity = 0.0;
    mSnapTarget = NO_INDEX;
    FixedWindow::mouseDown(event);
    mPressed = event.handled;
    mTouched = true;
    if (!event.handled) {
        return;
    }
    if (mState == CLOSED) {
        mState = OPENING;
        mProgress = 0.0;
        mLayoutDirty = true;
    }
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(this);
    }
}

void ListSelectorWindow::mouseDrag(PointerEvent& event) {
    if (!mVisible) {
        return;
    }
    // Measured against the last y before addPathSegment is given the new point.
    const int dy = event.y - mLastY;
    addPathSegment(event.x, event.y);
    mTouched = true;
    mSnapTarget = NO_INDEX;
    if (mPressed && isExpanded()) {
        // The drag distance in rows also becomes the velocity, which is what carries the wheel on
        // after release. With a pitch of 20, moving up by 10 pixels adds 0.5, bringing later rows
        // to the centre.
        mVelocity = static_cast<double>(dy) / mPitch;
        mPosition += mVelocity;
        clampPosition();
        event.handled = true;
    }
}

void ListSelectorWindow::mouseUp(PointerEvent& event) {
    if (!mVisible) {
        return;
    }
    addPathSegment(event.x, event.y);
    event.handled = mPressed;
    mPressed = false;
    mPressedInside = false;
    mTouched = true;
    mSnapTarget = NO_INDEX;
    // Only a still tap on a fully open list picks a row; a press released while the window is
    // still opening just opens it.
    if (mState != OPEN || mPathLength != 0 || mWasMoving || !hitTest(event.x, event.y) || mItems.empty()) {
        return;
    }
    // The row under the tap: rows lie a pitch apart around the centre line, raw
    // indices growing downwards. Beyond the box, or on a slot past either end of
    // the list, no item is drawn, so there is nothing to pick.
    const double above = event.y - top() - mCentreY;
    if (std::fabs(above) >= 2.5 * mPitch) {
        return;
    }
    // At position 2 with a pitch of 20, a tap 38 pixels above the centre gives 2 - 1.9 = 0.1 and
    // so row 0.
    const long raw = std::lround(mPosition - above / mPitch);
    if (raw < 0 || raw >= count()) {
        return;
    }
    mSnapTarget = static_cast<int>(raw);
}

bool ListSelectorWindow::mouseWheel(double steps) {
    if (!FixedWindow::mouseWheel(steps)) {
        return false;
    }
    if (!mItems.empty()) {
        // Part of a step counts as a whole one: 0.3 moves by one item and -1.2 by two. Stepping
        // goes by logical index, so the direction keeps its meaning in a reversed list.
        const int units = static_cast<int>(std::ceil(std::fabs(steps)));
        const int logical = getCurrentIndex() + (steps > 0 ? units : -units);
        mPosition = rawIndex(logical);
    }
    mVelocity = 0.0;
    return true;
}

int ListSelectorWindow::layout() {
    switch (mState) {
        case CLOSED:
            mOpenness = 0.0;
            break;
        case OPENING:
            mOpenness = mProgress;
            break;
        case OPEN:
            mOpenness = 1.0;
            break;
        case CLOSING:
            mOpenness = 1.0 - mProgress;
            break;
    }
    mBorder = getBorderPlusMargin() - mMargin;
    // With a pitch of 20 this is 0 when closed and 40 when open, making the box 20 or 100 high.
    const int grow = static_cast<int>(mPitch * mOpenness * 2.0);
    const int lineHeight = mTextStyle.getLineHeight();
    const int width = std::max(mmToPx(ITEM_INSET_MM) + mWidestItem + 4 * mMargin + 2 * mBorder, titleWidth());
    mLabelHeight = mTextStyle.getWrappedHeight(mLabel, width);
    const int fixedLabel = lineHeight * mLabelLines;
    // The top edge rises by grow while the height gains twice that, so the centre line stays put
    // on screen during the animation. The measured label height cancels out in the same way.
    setPosition(mAnchorX, mAnchorY + mLabelHeight + grow - 2 * mPitch - fixedLabel);
    setSize(width, mLabelHeight + lineHeight + 2 * (mBorder + grow) + 3 * mMargin + mPitch);
    const int preferred = FixedWindow::layout();
    mLabelY = -2 * mMargin - 2 * lineHeight;
    // The frame's origin is its top edge with y growing upwards, so positions inside are negative.
    // mHeight is read only after setSize and the base layout.
    mBoxBottom = 2 * mMargin - mHeight;
    mCentreY = mBoxBottom + mPitch / 2 + grow;
    // Doubling the halved pitch keeps the box symmetric about the centre line when the pitch is
    // odd: 19 gives 9 on either side.
    mBoxTop = mBoxBottom + 2 * (mPitch / 2 + grow);
    mBoxRight = mWidth - mBorder - mMargin;
    mBoxLeft = mMargin + mBorder;
    mCentreX = (mWidth + 3 * mMargin - mBorder) / 2;
    mBoxFrame.setPosition(mBoxLeft, mBoxTop);
    mBoxFrame.setSize(mBoxRight - mBoxLeft, mBoxTop - mBoxBottom);
    return preferred;
}

void ListSelectorWindow::drawSelf() {
    mBoxFrame.setColors(GuiColors::dlsElementBackground,
                        blend(GuiColors::dlsElementBorder, GuiColors::dlsBlue, mOpenness));
    mBoxFrame.draw();
    mTextStyle.setColor(GuiColors::dlsText);
    mTextStyle.printWrapped(mLabel, mBorder + mMargin, mLabelY, mWidth);
    drawItems(mOpenness);
    const int lineHeight = mTextStyle.getLineHeight();
    const int marker = lineHeight - mMargin;
    const unsigned int markerTexture = isExpanded() ? getRightTriangleIcon(marker) : getUpDownTrianglesIcon(marker);
    drawFilledRect(markerTexture, mMargin + mBoxLeft, mCentreY + marker / 2, marker, marker,
                   blend(GuiColors::dlsTextAction, GuiColors::dlsBlue, mOpenness));
    if (mOpenness > 0.0) {
        mGuide.setColor(GuiColors::dlsElementBorder);
        mGuide.setSize(mBoxRight - mBoxLeft - 2, 1);
        for (const int y : {mCentreY - lineHeight / 2, mCentreY + lineHeight / 2}) {
            mGuide.setPosition(mBoxLeft + 1, y);
            mGuide.draw();
        }
    }
}

void ListSelectorWindow::drawItems(double openness) {
    // The extra rows drawn below can reach beyond the box, so they are clipped to the inside of
    // its frame.
    pushScissor(mBoxLeft + 1, mBoxTop - 1, mBoxRight - mBoxLeft - 1, mBoxTop - mBoxBottom - 2, true);
    const double f = DisplayScale::getInstance().isHighDensity() ? 0.45 : 0.55;
    const int lineHeight = mTextStyle.getLineHeight();
    // Covers each row that can show in an open box: position 5.7 gives rows 3 to 8. An empty list
    // gives an end of 0 and draws nothing.
    const int first = std::max(static_cast<int>(mPosition) - 2, 0);
    const int end = std::min(count(), static_cast<int>(mPosition) + 4);
    for (int i = first; i < end; ++i) {
        const double distance = std::fabs(mPosition - i);
        const double nearness = 1.0 - std::min(distance, 1.0);
        const double farness = std::min(std::max(distance - 1.0, 0.0), 1.0);
        // A row is blue at the centre, takes the disabled text colour one row away and the
        // disabled border colour from two rows on. The outer blend turns them towards the action
        // colour as the window closes.
        const Color colour =
            blend(blend(blend(GuiColors::dlsTextDisabled, GuiColors::dlsBlue, nearness),
                        GuiColors::dlsElementBorderDisabled, farness),
                  GuiColors::dlsTextAction, 1.0 - openness);
        const std::string& text = mItems[static_cast<std::size_t>(mReversed ? count() - i - 1 : i)];
        mTextStyle.setColor(colour);
        const int y = static_cast<int>(std::lround(mCentreY - lineHeight * f + (mPosition - i) * mPitch));
        mTextStyle.print(text, mCentreX - mTextStyle.getTextWidth(text) / 2, y);
    }
    popScissor();
}

}  // namespace Gui
