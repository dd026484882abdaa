/*
 * Fills in the forecast side of the time slider: a grid of three-hour intervals, its labels,
 * colours, thumb and selection box. The base class provides the selecting and calls for these
 * parts through overrides. The intervals are counted from mBaseTime, the start of interval 0,
 * which is 0 until the grid exists; label and interval times are not meaningful before that.
 * mCurrentInterval holds the selection as an index, so when the grid moves on, the index has to
 * move back to keep the same forecast time.
 */
#include "screens/timebar/ForecastsSliderWindow.h"

#include "Zava/Graphics/Drawer/GlShaders.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace Gui {

namespace {

using zuz::modules::DRAW;
// Half of INTERVAL_SECONDS, used to reach the middle of an interval.
constexpr std::int64_t HALF_INTERVAL_SECONDS = 5400;
constexpr int INTERVAL_MINUTES = 180;

std::string hourMinute(std::int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm fields{};
    gmtime_r(&t, &fields);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02dz", fields.tm_hour, fields.tm_min);
    return std::string(text).substr(0, 6);
}

// Cuts towards zero; callers add 0.5 first, which rounds positive values to the nearest pixel.
int truncated(double value) {
    return static_cast<int>(value);
}

}  // namespace

ForecastsSliderWindow::ForecastsSliderWindow() {
    mTicksOnBothSides = true;
    mSingleColourBar = false;
}

std::string ForecastsSliderWindow::className() const {
    return "ForecastsSliderWindow";
}

ForecastsSliderWindow::~ForecastsSliderWindow() = default;

void ForecastsSliderWindow::update(double seconds) {
    // Read before the base update, which may set the grid, so that the change from missing to
    // present can be seen below.
    const bool gridMissing = mBaseTime == 0;
    TimeSliderWindow::update(seconds);
    // The selection has a time only once the grid exists: tell it then, as at every grid move.
    if (gridMissing && mBaseTime != 0) {
        selectInterval(mCurrentInterval, true);
    }
}

void ForecastsSliderWindow::setMode(int mode) {
    if (mode == mMode) {
        return;
    }
    mMode = mode;
    // The fixed mode goes back to interval 0, the one that holds now. Other modes keep the index
    // but select it again with force, although the index itself did not change.
    selectInterval(mode == FIXED ? 0 : mCurrentInterval, true);
}

void ForecastsSliderWindow::shiftBy(int minutes) {
    // Back by every whole interval that passed (several after a sleep), so the same forecast time stays chosen.
    const int intervals = std::max(1, minutes / INTERVAL_MINUTES);
    // From interval 5, a shift of 540 minutes is three intervals and leads to 2. A shift shorter
    // than 180 minutes still counts as one, and a selection that would fall off the start stays at
    // 0.
    selectInterval(std::max(mCurrentInterval - intervals, 0), true);
}

std::int64_t ForecastsSliderWindow::alignTime(std::int64_t time) const {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm fields{};
    gmtime_r(&t, &fields);
    // Moves the time back by an hour and a half in whole hours, so that the grid of 01:30, 04:30
    // and so on falls on multiples of three. At 04:10 the hour becomes 2, which gives 01:30; at
    // 04:30 it becomes 3, which gives 04:30.
    int hour = fields.tm_hour - 1;
    if (fields.tm_min < 30) {
        hour -= 1;
    }
    if (hour < 0) {
        hour += 24;
        // 00:45 gives hour -1, which turns into 23 on the day before and ends at 22:30. On the
        // first of a month the day becomes 0, which timegm normalises to the last day of the
        // previous month.
        fields.tm_mday -= 1;
    }
    fields.tm_hour = (hour / 3) * 3 + 1;
    fields.tm_min = 30;
    fields.tm_sec = 0;
    return static_cast<std::int64_t>(timegm(&fields));
}

std::string ForecastsSliderWindow::tickLabel(int index) const {
    return hourMinute(mBaseTime + INTERVAL_SECONDS * index);
}

std::string ForecastsSliderWindow::selectionLabel(int index) const {
    // The end of one interval is the start of the next, so index + 1 is also valid for the last
    // interval.
    return tickLabel(index) + "-" + tickLabel(index + 1);
}

void ForecastsSliderWindow::configureThumb(RoundedRect& thumb) {
    thumb.setFilled(true);
    // The thumb covers the whole interval, because a span of time is chosen here and not a point.
    mThumbWidth = truncated(mIntervalWidth + 0.5);
    thumb.setSize(mThumbWidth, mThumbSize);
    thumb.setRoundedCorners(true);
    thumb.setCornerRadius(mThumbSize / 2);
}

Color ForecastsSliderWindow::thumbColour() const {
    return mCurrentInterval == 0 ? mNowColour : mTickColour;
}

Color ForecastsSliderWindow::getIntervalColor(int index) const {
    if (index < 0 || index >= INTERVAL_COUNT) {
        throw LoggedException("ForecastsSliderWindow::getIntervalColor: Wrong interval index: " + std::to_string(index),
                              DRAW);
    }
    return mValidIntervals.test(static_cast<std::size_t>(index)) ? mTickColour : GuiColors::timeSliderMark;
}

void ForecastsSliderWindow::setIntervalValid(int index, bool valid) {
    // Checked before the bit set is touched, so a wrong index leaves the flags as they were.
    if (index < 0 || index >= INTERVAL_COUNT) {
        throw LoggedException("ForecastsSliderWindow::setIntervalValid: Wrong interval index: " + std::to_string(index),
                              DRAW);
    }
    mValidIntervals.set(static_cast<std::size_t>(index), valid);
}

bool ForecastsSliderWindow::isIntervalValid(int index) const {
    // Unlike the setter and the colour lookup, a wrong index is answered with false and does not
    // throw.
    return index >= 0 && index < INTERVAL_COUNT && mValidIntervals.test(static_cast<std::size_t>(index));
}

std::int64_t ForecastsSliderWindow::intervalTime(int index) const {
    // Interval 2 gives 5400 * 5 = 27000 seconds after the base time: two whole intervals of 10800
    // plus half of one.
    return mBaseTime + HALF_INTERVAL_SECONDS * (2 * index + 1);
}

void ForecastsSliderWindow::drawSelectionLabel() {
    const std::string text = selectionLabel(mCurrentInterval);
    const int textWidth = mTextStyle.getTextWidth(text);
    const int thumbX = truncated(mCurrentInterval * mIntervalWidth + mBarLeft + 0.5);
    const int thumbY = mThumbSize / 2 + mBarY;
    LabelBox& box = mSelectionLabelBox;
    // The box is centred on the thumb and includes the window's own left() and top(). It is stored
    // before the drawing check, so its place is known even without a GL state.
    box.left = left() + thumbX + mThumbWidth / 2 - mHalfMargin - textWidth / 2.0;
    box.right = box.left + textWidth + 2.0 * mHalfMargin;
    box.bottom = top() + thumbY + 0.75 * mHalfMargin;
    box.top = box.bottom + mTextStyle.getLineHeight() + 0.75 * mHalfMargin + 0.75 * mArrowSize;
    mHasSelectionLabel = true;

    const Color outline = thumbColour();
    if (glState != nullptr) {
        const auto cx = static_cast<float>((box.left + box.right) / 2.0);
        const auto l = static_cast<float>(box.left);
        const auto r = static_cast<float>(box.right);
        const auto t = static_cast<float>(box.top);
        const auto arrow = static_cast<float>(mArrowSize);
        const float yb = static_cast<float>(box.bottom) + 0.75f * arrow;
        // The outline starts and ends at the middle of the top edge: this closes the line, and the
        // triangle fan can reach the whole shape from that point. The arrow's tip lies at the
        // bottom of the box, three quarters of an arrow size below the straight edge.
        const std::vector<float> outlinePoints{cx,         t,  l, t,  l, yb, cx - arrow, yb, cx, yb - 0.75f * arrow,
                                               cx + arrow, yb, r, yb, r, t,  cx,         t};
        glState->pushModelViewMatrix(Matrix4());
        glState->usePlainColorShader();
        glState->getPlainColorShader()->drawTriangleFan(outlinePoints, GuiColors::sliderAxis.data());
        GlShaders::setLineWidth(1.1f);
        glState->getPlainColorShader()->drawLineStrip(outlinePoints.data(), static_cast<int>(outlinePoints.size()),
                                                      outline.data());
        glState->popModelViewMatrix();
    }
    mTextStyle.setColor(mMode == ACTIVE ? GuiColors::dlsText : GuiColors::timeSliderMark);
    // The text is printed in window coordinates, so left() is taken off again.
    mTextStyle.print(text, truncated(box.left - left() + mHalfMargin + 0.5), -(mTextStyle.getLineHeight() + mMargin));
}

}  // namespace Gui
