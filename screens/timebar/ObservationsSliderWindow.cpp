/*
 * Runs the slider of past observations, with optional future points, and its looping playback.
 * update lets the base move the grid first, then follows the clock, finds the newest point with
 * data and either advances the loop or follows new data. mLatestValid holds that newest point, -1
 * for none, and the overridden selectInterval refuses points above it. Playback, clock following
 * and the return to the latest point call the base version directly, past that check. play and
 * swapButtonsBack keep mPlaying and the two buttons in step.
 */
#include "screens/timebar/ObservationsSliderWindow.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/time/CurrentTime.h"
#include "framework/logger/LogModules.h"

#include <algorithm>
#include <cstdio>

namespace Gui {

namespace {

using zuz::modules::DRAW;
constexpr double BUTTON_WIDTH_MM = 15.0;
constexpr double ICON_SCALE = 0.4;
constexpr double LOOP_SECONDS = 3.0;
constexpr double END_PAUSE_SECONDS = 1.0;
constexpr int STEP_MINUTES = 5;

ButtonStyle controlStyle() {
    ButtonStyle style = makeBorderedIconButtonStyle();
    style.size = ICON_SCALE;
    return style;
}

}  // namespace

ObservationsSliderWindow::ObservationsSliderWindow()
    : mValidPoints(NOW_POINT + 1, false),
      mPlayButton(getRightTriangleIcon, controlStyle(), [this] { play(); }),
      mStopButton(getSquareIcon, controlStyle(), [this] {
          // Ending the loop also moves the selection, so a stop without a running loop must do
          // nothing.
          if (mPlaying) {
              endLoop();
          }
      }) {
    mThumbOffset = -0.5;
    mTicksOnBothSides = false;
    mSingleColourBar = false;
    mCurrentInterval = NOW_POINT;
    mStopButton.setVisibleFlag(false);
    addChild(&mPlayButton);
    addChild(&mStopButton);
}

std::string ObservationsSliderWindow::className() const {
    return "ObservationsSliderWindow";
}

ObservationsSliderWindow::~ObservationsSliderWindow() = default;

int ObservationsSliderWindow::layout() {
    const int buttonWidth = mmToPx(BUTTON_WIDTH_MM);
    for (IconButton* button : {&mPlayButton, &mStopButton}) {
        button->setSize(buttonWidth, mHeight);
        // Both buttons share one place, as play and stop take turns being shown.
        button->setPosition(0, 0);
    }
    mLeftReserve = mPlayButton.width();
    return TimeSliderWindow::layout();
}

void ObservationsSliderWindow::update(double seconds) {
    const bool gridMissing = mBaseTime == 0;
    // Kept so that followClockAtNow can tell whether the base update moved the grid.
    const std::int64_t gridBefore = mBaseTime;
    TimeSliderWindow::update(seconds);
    followClockAtNow(gridBefore);
    // Validity asked for before the grid existed was asked at the wrong times.
    if (gridMissing && mBaseTime != 0) {
        computeValidity();
    }
    const int newest = newestValidPoint();
    if (mPlaying) {
        playbackStep(newest, seconds);
    } else if (newest != mLatestValid) {
        // Stored before the selection, because selectInterval compares the index with it and would
        // refuse a newer point.
        mLatestValid = newest;
        // Following the newest data never selects the future by itself.
        selectInterval(std::min(newest, NOW_POINT), false);
    }
}

void ObservationsSliderWindow::followClockAtNow(std::int64_t gridBefore) {
    const std::int64_t minute = currentTime() / 60;
    if (minute == mClockMinute) {
        return;
    }
    // A moved grid has reported its point already; the first frame has nothing to follow yet.
    const bool follow = mClockMinute != 0 && mBaseTime == gridBefore && !mPlaying && mCurrentInterval == NOW_POINT;
    // Stored even when nothing is followed, so the next check waits for another minute to begin.
    mClockMinute = minute;
    if (follow) {
        // The index stays the same but the time behind it has moved on, so the selection is
        // forced. The base version is used because the newest data may lie below the now point.
        TimeSliderWindow::selectInterval(NOW_POINT, true);
    }
}

int ObservationsSliderWindow::newestValidPoint() const {
    // Searches from the newest end, so gaps in older data do not matter.
    for (int n = intervalCount(); n >= 0; --n) {
        if (mValidPoints[static_cast<std::size_t>(n)]) {
            return n;
        }
    }
    return -1;
}

void ObservationsSliderWindow::selectInterval(int index, bool force) {
    if (index > mLatestValid) {
        return;
    }
    TimeSliderWindow::selectInterval(index, force);
}

void ObservationsSliderWindow::setMode(int mode) {
    if (mode == mMode) {
        return;
    }
    mMode = mode;
    // Goes through the check in this class: a selection above the newest valid point is not
    // reported again.
    selectInterval(mCurrentInterval, true);
}

bool ObservationsSliderWindow::showsSelection() const {
    return mMode != INACTIVE && mLatestValid >= 0;
}

void ObservationsSliderWindow::setExtended(bool extended) {
    mExtended = extended;
    TimeSliderWindow::layout();
    // Points that remain keep their flags; added ones count as empty until the validity is
    // computed again.
    mValidPoints.resize(static_cast<std::size_t>(intervalCount() + 1), false);
    // A future point chosen while extended no longer exists; the next frame follows the newest data.
    mCurrentInterval = std::min(mCurrentInterval, intervalCount());
}

void ObservationsSliderWindow::updateValidity(int signature, bool force) {
    if (!force && signature == mProductSignature) {
        return;
    }
    // A forced call leaves the stored signature alone, so a later change of products is still
    // noticed by an unforced one.
    if (!force) {
        mProductSignature = signature;
    }
    computeValidity();
}

void ObservationsSliderWindow::computeValidity() {
    // Without a query the flags keep their last values.
    if (!mDataQuery) {
        return;
    }
    for (int n = intervalCount(); n >= 0; --n) {
        mValidPoints[static_cast<std::size_t>(n)] = mDataQuery(pointTime(n));
    }
}

bool ObservationsSliderWindow::hasDataAt(int point) const {
    return point >= 0 && point < static_cast<int>(mValidPoints.size()) && mValidPoints[static_cast<std::size_t>(point)];
}

std::int64_t ObservationsSliderWindow::selectedTime() const {
    // The now point means the running clock, not the grid time, which can lie up to one step
    // behind it.
    return mCurrentInterval == NOW_POINT ? currentTime() : pointTime(mCurrentInterval);
}

std::int64_t ObservationsSliderWindow::pointTime(int index) const {
    if (index < 0) {
        return currentTime();
    }
    if (mExtended && index > NOW_POINT) {
        return mBaseTime + (index - NOW_POINT) * STEP_SECONDS;
    }
    // Two points below NOW_POINT is two steps before the base time; in the extended part above,
    // two points higher is two steps after it.
    return mBaseTime - (NOW_POINT - index) * STEP_SECONDS;
}

void ObservationsSliderWindow::shiftBy(int minutes) {
    if (mCurrentInterval >= 0) {
        // The oldest point stays the oldest rather than leaving the grid.
        const int index = mCurrentInterval < intervalCount() ? std::max(0, mCurrentInterval - minutes / STEP_MINUTES)
                                                             : mCurrentInterval;
        // Ten minutes are two points, so point 20 becomes 18. A selection at the very end of the
        // bar keeps its index and thereby moves on in time.
        selectInterval(index, true);
    }
    // Each index now stands for another time, so the old flags no longer fit.
    computeValidity();
    // The same frames now sit one point lower; only newer data is followed, not the grid's move.
    if (!mPlaying) {
        // Without this, update would see a changed newest point and pull the user's selection to
        // it. During a loop playbackStep makes its own comparison and needs the old value.
        mLatestValid = newestValidPoint();
    }
}

std::int64_t ObservationsSliderWindow::alignTime(std::int64_t time) const {
    const std::int64_t step = STEP_MINUTES * 60;
    // Rounds down to five minutes, also for negative times: 1000 gives 900, and -100 gives -300.
    // The second remainder is needed because % keeps the sign of the time in C++.
    return time - ((time % step) + step) % step;
}

std::string ObservationsSliderWindow::tickLabel(int index) const {
    const long n = mExtended ? 4 : 3;
    const long minutes = 60 * n - 60L * index;
    const long hours = minutes / 60;
    // The extended bar has one hour after now. Its labels run -3:00, -2:00, -1:00, 00:00 and
    // +1:00, with index 3 giving 1 - 1 = 0; the plain bar ends at 00:00.
    const long value = mExtended ? 1 - hours : -hours;
    char text[32];
    if (value < 1) {
        std::snprintf(text, sizeof text, "%02ld:%02ld", value, minutes - 60 * hours);
    } else {
        std::snprintf(text, sizeof text, "%+2ld:%02ld", value, minutes - 60 * hours);
    }
    return text;
}

void ObservationsSliderWindow::drawTicks() {
    mTextStyle.setColor(GuiColors::dlsText);
    mLabelBoxes.clear();
    const int n = mExtended ? 4 : 3;
    for (int k = 0; k <= n; ++k) {
        // Multiplying before dividing spreads the labels evenly and puts the last one on the end:
        // 36 intervals with n = 3 give 0, 12, 24 and 36.
        placeLabel(static_cast<double>(k * mIntervalCount / n), tickLabel(k));
    }
}

void ObservationsSliderWindow::configureThumb(RoundedRect& thumb) {
    thumb.setFilled(true);
    // A single point is chosen here, so the thumb is as wide as it is high, and the radius of half
    // its size makes it round.
    mThumbWidth = mThumbSize;
    thumb.setSize(mThumbSize, mThumbSize);
    thumb.setRoundedCorners(true);
    thumb.setCornerRadius(mThumbSize / 2);
}

Color ObservationsSliderWindow::thumbColour() const {
    return mCurrentInterval == NOW_POINT ? mNowColour : mTickColour;
}

Color ObservationsSliderWindow::getIntervalColor(int index) const {
    if (index < 0 || index > intervalCount()) {
        throw LoggedException(
            "ObservationsSliderWindow::getIntervalColor: Wrong interval index: " + std::to_string(index), DRAW);
    }
    // The interval that begins at the now point already belongs to the future part.
    if (mExtended && index > NOW_POINT - 1) {
        return index < mLatestValid ? GuiColors::timeSliderNowcastActive : GuiColors::timeSliderNowcastExpired;
    }
    // An interval counts as covered when its right end has data or lies below the newest point:
    // with a newest point of 10, intervals 0 to 9 are coloured.
    return index < mLatestValid ? mTickColour : GuiColors::timeSliderMark;
}

void ObservationsSliderWindow::play() {
    // Nothing starts without data, since the loop needs a newest point to run up to.
    if (mControlsDisabled || mLatestValid < 0 || mPlaying) {
        return;
    }
    mPlaying = true;
    mPlayButton.hide();
    mPlayButton.setEnabled(false);
    mStopButton.show();
    mStopButton.setEnabled(true);
    // One pass takes about three seconds however many intervals there are; 30 intervals give 0.1
    // seconds a step.
    mStepSeconds = static_cast<float>(LOOP_SECONDS / intervalCount());
    if (mCurrentInterval == mLatestValid) {
        // From the newest point the loop starts over: the first step adds one to -1 and shows
        // point 0.
        mCurrentInterval = -1;
    }
}

// Ends the loop without touching the selection, so callers decide which point remains chosen.
void ObservationsSliderWindow::swapButtonsBack() {
    mPlaying = false;
    mStopButton.hide();
    mPlayButton.show();
    mPlayButton.setEnabled(!mControlsDisabled);
}

void ObservationsSliderWindow::endLoop() {
    swapButtonsBack();
    // A newest point in the future is capped at now, and without data the selection becomes -1.
    mCurrentInterval = std::min(mLatestValid, NOW_POINT);
    TimeSliderWindow::selectInterval(mCurrentInterval, true);
}

bool ObservationsSliderWindow::stopPlayback(bool returnToLatest) {
    if (!mPlaying) {
        return false;
    }
    swapButtonsBack();
    // Without the return, the selection stays on the point the loop had reached.
    if (returnToLatest) {
        mCurrentInterval = std::min(mLatestValid, NOW_POINT);
    }
    TimeSliderWindow::selectInterval(mCurrentInterval, true);
    return true;
}

void ObservationsSliderWindow::goToLatest() {
    // Unlike stopPlayback, this moves to the newest point even when no loop is running.
    if (mPlaying) {
        swapButtonsBack();
    }
    mCurrentInterval = std::min(mLatestValid, NOW_POINT);
    TimeSliderWindow::selectInterval(mCurrentInterval, true);
}

void ObservationsSliderWindow::playbackStep(int latest, double seconds) {
    // Kept before the overwrite, as a rise in the newest point is what ends the loop.
    const int previous = mLatestValid;
    mLatestValid = latest;
    // New data, or the data gone: the loop ends at the newest point (none when nothing is left).
    if (previous < latest || latest < 0) {
        mStepElapsed = 0.0;
        endLoop();
        return;
    }
    mStepElapsed += seconds;
    if (mStepElapsed <= mStepSeconds) {
        return;
    }
    RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
    // The newest point is the loop's end, also when the data shrank below where the loop stands.
    if (mCurrentInterval >= mLatestValid) {
        // One subtraction per step: the dwell runs over frames, the GUI thread never waits in it.
        if (mEndPauseLeft >= 0.0) {
            // The pause is counted down in steps: with 0.3 seconds each it goes 1.0, 0.7, 0.4,
            // 0.1, -0.2, and the step after that returns to point 0.
            mEndPauseLeft -= mStepElapsed;
            mStepElapsed = 0.0;
            return;
        }
        mCurrentInterval = 0;
        // Set again here so that the next arrival at the end pauses as well.
        mEndPauseLeft = END_PAUSE_SECONDS;
    } else {
        mCurrentInterval += 1;
    }
    // The surplus is dropped, so a slow frame delays the loop but does not skip points.
    mStepElapsed = 0.0;
    TimeSliderWindow::selectInterval(mCurrentInterval, true);
}

void ObservationsSliderWindow::updateControls() {
    if (showsSelection()) {
        mPlayButton.setEnabled(true);
        mStopButton.setEnabled(true);
        mControlsDisabled = false;
        return;
    }
    if (mPlaying) {
        // Must come before the buttons are disabled, because ending the loop can enable the play
        // button again.
        endLoop();
    }
    mControlsDisabled = true;
    mPlayButton.setEnabled(false);
    mStopButton.setEnabled(false);
}

void ObservationsSliderWindow::onClick(PointerEvent& event) {
    if (mMode != ACTIVE) {
        return;
    }
    selectAt(event.x);
    // endLoop would jump to the newest point, so the buttons are swapped alone and the current
    // point is selected with force.
    if (mPlaying) {
        // The loop stops where the user clicked.
        swapButtonsBack();
        TimeSliderWindow::selectInterval(mCurrentInterval, true);
    }
}

void ObservationsSliderWindow::mouseDrag(PointerEvent& event) {
    if (mPlaying) {
        // While the loop plays a drag goes to the buttons only.
        Window::mouseDrag(event);
        return;
    }
    TimeSliderWindow::mouseDrag(event);
}

}  // namespace Gui
