/*
 * Draws a bar of intervals with ticks, labels and a thumb, and turns pointer input into a selected
 * interval. When the aligned clock turns, update moves the base time and lets the subclass react
 * in shiftBy. The layout step turns the window width into the bar's position and interval width,
 * which drawing, placeThumb and indexAt read, so they depend on a layout having run. Clicks and
 * drags pass through selectAt to selectInterval, where the thumb moves and the callback is told.
 * Subclasses supply the interval count, time alignment, labels and thumb.
 */
#include "screens/timebar/TimeSliderWindow.h"

#include "Zava/Graphics/Drawer/GlShaders.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "framework/time/CurrentTime.h"

#include <algorithm>
#include <cmath>

namespace Gui {

namespace {

constexpr double TICK_LENGTH_MM = 2.0;
constexpr float BAR_WIDTH = 3.5f;
constexpr float SINGLE_BAR_WIDTH = 2.5f;
constexpr float LABELLED_TICK_WIDTH = 3.5f;
constexpr float TICK_WIDTH = 2.5f;

// The cast cuts toward zero, so callers add 0.5 to round, and indexAt floors first: -0.3 would
// otherwise become 0 and count as on the bar.
int truncated(double value) {
    return static_cast<int>(value);
}

}  // namespace

TimeSliderWindow::TimeSliderWindow() : mTickColour(NamedColors::white), mNowColour(NamedColors::green) {
    mFrame.setRoundedCorners(false);
    mFrame.setColors(GuiColors::dlsPanelBackground, GuiColors::dlsPanelBorder);
    mFrame.setBorder(1.0, 0);
    mThumb.setFilled(true);
    measure();
}

std::string TimeSliderWindow::className() const {
    return "TimeSliderWindow";
}

TimeSliderWindow::~TimeSliderWindow() = default;

void TimeSliderWindow::measure() {
    mTickLength = mmToPx(TICK_LENGTH_MM);
    mThumbSize = truncated(1.5 * mTickLength + 0.5);
    mArrowSize = mmToPx(TICK_LENGTH_MM);
}

void TimeSliderWindow::rescale() {
    Window::rescale();
    // Pixel sizes derived from millimetres are taken again once the base has rescaled.
    measure();
}

std::int64_t TimeSliderWindow::alignedNow() const {
    return alignTime(currentTime());
}

void TimeSliderWindow::update(double seconds) {
    Window::update(seconds);
    // One reading of the clock per frame, so the grid and what follows it agree.
    const std::int64_t nowAligned = alignedNow();
    if (mBaseTime == 0) {
        mBaseTime = nowAligned;
    }
    // A last time of 0 marks the first frame, which sets the grid without a shift. The base time
    // is replaced before shiftBy runs, so the subclass already sees the new grid; a move of 300
    // seconds arrives as 5 minutes, and a clock set back gives a negative number.
    if (nowAligned != mLastAlignedNow && mLastAlignedNow != 0) {
        const std::int64_t old = mBaseTime;
        mBaseTime = nowAligned;
        shiftBy(static_cast<int>((mBaseTime - old) / 60));
    }
    mLastAlignedNow = nowAligned;
}

int TimeSliderWindow::preferredHeight() const {
    const double height =
        mMargin + mTextStyle.getLineHeight() + 1.5 * mHalfMargin + 0.75 * mArrowSize + mThumbSize + mMargin + 0.5;
    return truncated(height);
}

int TimeSliderWindow::layout() {
    const int preferred = Window::layout();
    mIntervalCount = intervalCount();
    const double w0 = mTextStyle.getTextWidth(tickLabel(0)) + 2.0 * mHalfMargin;
    const double wS = mTextStyle.getTextWidth(selectionLabel(0)) + 2.0 * mHalfMargin;
    // The thumb's centre lies f intervals right of its grid point. Solving left + f * (W - 2 *
    // left) / count = wS / 2 + mMargin for left keeps the first selection label inside the window.
    // With W 760, 36 intervals, f 0.5 and a right side of 40, left is 1060 / 35, rounded to 30.
    const double f = mThumbOffset + 0.5;
    const double W = mWidth;
    int left =
        mLeftReserve + truncated(((wS / 2.0 + mMargin) * mIntervalCount - W * f) / (mIntervalCount - 2.0 * f) + 0.5);
    if (w0 / 2.0 <= left) {
        // The reserve widens only the left side: with width 700, reserve 40 and left 70, the bar
        // is 600 long and 30 stay free on the right.
        mBarLength = mWidth + mLeftReserve - 2 * left;
    } else {
        // Half the first scale label needs more room than the thumb's label, so it sets both
        // margins and the reserve is dropped.
        left = truncated(w0 / 2.0 + 0.5);
        mBarLength = mWidth - 2 * left;
    }
    // A bar narrower than its labels has no room left, never a negative length.
    mBarLength = std::max(0, mBarLength);
    mBarLeft = left;
    mBarY = mThumbSize / 2 + mMargin - mHeight;
    mIntervalWidth = static_cast<float>(mBarLength) / static_cast<float>(mIntervalCount);
    // Runs before placeThumb, which reads mThumbWidth, so a width set here counts in the position.
    configureThumb(mThumb);
    placeThumb();
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    return preferred;
}

void TimeSliderWindow::placeThumb() {
    mThumb.setPosition(truncated(mCurrentInterval * mIntervalWidth + mBarLeft + mThumbWidth * mThumbOffset + 0.5),
                       mThumbSize / 2 + mBarY);
}

int TimeSliderWindow::screenXOf(double position) const {
    return truncated(left() + mBarLeft + mIntervalWidth * position + 0.5);
}

void TimeSliderWindow::selectInterval(int index, bool force) {
    if (index == mCurrentInterval && !force) {
        return;
    }
    // The index and thumb are updated before the callback, so a listener reading currentInterval
    // gets the new value. With force, an unchanged index is reported again.
    mCurrentInterval = index;
    placeThumb();
    if (mIntervalCallback) {
        mIntervalCallback(*this);
    }
}

void TimeSliderWindow::setMode(int mode) {
    mMode = mode;
}

bool TimeSliderWindow::showsSelection() const {
    return mMode != INACTIVE;
}

Color TimeSliderWindow::getIntervalColor(int) const {
    return NamedColors::red;
}

int TimeSliderWindow::indexAt(int screenX) const {
    const int rel = truncated(std::floor(static_cast<double>(screenX) - left() - mBarLeft));
    if (rel < 0 || mIntervalWidth <= 0.0) {
        return rel < 0 ? rel : 0;
    }
    // A negative offset puts the thumb on grid points, so the nearest point wins and the bar's end
    // gives the full count; otherwise the interval under the pointer wins and the last is count -
    // 1. With 36 intervals of 10 px, 16 px in gives point 2 or interval 1, and 400 px in gives 36
    // or 35.
    if (mThumbOffset < 0.0) {
        return truncated(std::floor(std::min(mBarLength, rel) / mIntervalWidth + 0.5));
    }
    return truncated(std::floor(std::min(rel, mBarLength - 1) / mIntervalWidth));
}

void TimeSliderWindow::selectAt(int screenX) {
    RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
    const int index = indexAt(screenX);
    // Left of the bar the index is negative and the selection stays; past the right end indexAt
    // has already clamped it.
    if (index >= 0 && index != mCurrentInterval) {
        selectInterval(index, false);
    }
}

void TimeSliderWindow::mouseDown(PointerEvent& event) {
    Window::mouseDown(event);
    if (!event.handled) {
        return;
    }
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(this);
    }
    // Only a slider that selects takes the press (and the drag after it); otherwise the map below gets it.
    if (mMode != ACTIVE) {
        event.handled = false;
        // Clearing the flag also keeps later drags of this press from selecting, even if the mode
        // turns ACTIVE meanwhile.
        mPressedInside = false;
    }
}

void TimeSliderWindow::mouseDrag(PointerEvent& event) {
    Window::mouseDrag(event);
    if (event.handled && mPressedInside && mMode == ACTIVE) {
        selectAt(event.x);
    }
}

void TimeSliderWindow::onClick(PointerEvent& event) {
    if (mMode == ACTIVE) {
        selectAt(event.x);
    }
}

void TimeSliderWindow::drawLines(const std::vector<float>& vertices, float width, const Color& colour) const {
    if (glState == nullptr || vertices.empty()) {
        return;
    }
    glState->usePlainColorShader();
    GlShaders::setLineWidth(width);
    // The size passed is the number of floats, four for each line segment.
    glState->getPlainColorShader()->drawLines(vertices.data(), static_cast<int>(vertices.size()), colour.data());
}

void TimeSliderWindow::drawSelf() {
    if (glState != nullptr) {
        glState->useGuiShader();
    }
    const unsigned int white = getWhiteTexture();
    mFrame.setTextures(white, white);
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    mFrame.draw();

    const auto barY = static_cast<float>(mBarY);
    if (mSingleColourBar) {
        drawLines({static_cast<float>(mBarLeft), barY, static_cast<float>(mBarLeft + mBarLength), barY},
                  SINGLE_BAR_WIDTH, mTickColour);
    } else {
        for (int i = 0; i < mIntervalCount; ++i) {
            const auto x0 = static_cast<float>(i * mIntervalWidth + mBarLeft);
            const auto x1 = static_cast<float>((i + 1) * mIntervalWidth + mBarLeft);
            drawLines({x0, barY, x1, barY}, BAR_WIDTH, getIntervalColor(i));
        }
    }
    drawTicks();
    if (showsSelection()) {
        // Drawing lines switched to the plain colour shader, so the GUI shader must be chosen
        // again for the thumb.
        if (glState != nullptr) {
            glState->useGuiShader();
        }
        mThumb.setTexture(white);
        mThumb.setColor(mMode == ACTIVE ? thumbColour() : GuiColors::timeSliderMark);
        mThumb.draw();
        drawSelectionLabel();
    }
    updateControls();
}

void TimeSliderWindow::drawTicks() {
    mTextStyle.setColor(GuiColors::dlsText);
    mLabelBoxes.clear();
    // Reserves the selection label's place first, so scale labels give way to it. This runs before
    // drawSelectionLabel, so a box set there counts from the next frame.
    if (mMode != INACTIVE && mHasSelectionLabel) {
        mLabelBoxes.push_back(mSelectionLabelBox);
    }
    std::vector<float> labelled;
    std::vector<float> plain;
    const float half = static_cast<float>(mTickLength) / 2.0f;
    const auto barY = static_cast<float>(mBarY);
    // Both ends come first because a later label that overlaps an earlier one is dropped: with 36
    // intervals the order is 0, 36, 1, 2 and so on.
    std::vector<int> order{0, mIntervalCount};
    for (int i = 1; i < mIntervalCount; ++i) {
        order.push_back(i);
    }
    for (const int i : order) {
        const auto x = static_cast<float>(i * mIntervalWidth + mBarLeft);
        const std::string label = tickLabel(i);
        if (!label.empty()) {
            // A label dropped for overlap still leaves its wide tick.
            placeLabel(i, label);
            labelled.insert(labelled.end(), {x, barY + half, x, barY - half});
        } else {
            plain.insert(plain.end(), {x, barY + half, x, mTicksOnBothSides ? barY - half : barY});
        }
    }
    drawLines(plain, TICK_WIDTH, mTickColour);
    drawLines(labelled, LABELLED_TICK_WIDTH, mTickColour);
}

void TimeSliderWindow::placeLabel(double position, const std::string& text) {
    const int textWidth = mTextStyle.getTextWidth(text);
    LabelBox box;
    box.left = left() + mBarLeft + mIntervalWidth * position - textWidth / 2.0;
    box.right = box.left + textWidth;
    box.bottom = top() + mBarY + mMargin;
    box.top = box.bottom + mTextStyle.getLineHeight();
    for (const LabelBox& other : mLabelBoxes) {
        // Boxes that merely touch count as overlapping. A refused label is not stored, so it
        // blocks no later one.
        if (box.bottom <= other.top && other.bottom <= box.top && box.left <= other.right && other.left <= box.right) {
            return;
        }
    }
    mTextStyle.setColor(GuiColors::timeSliderMark);
    // Boxes are kept in screen pixels, while print takes window coordinates, hence the subtraction
    // of left().
    mTextStyle.print(text, truncated(box.left + 0.5) - left(), mBarY + mMargin);
    mLabelBoxes.push_back(box);
}

}  // namespace Gui
