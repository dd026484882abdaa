/*
 * Runs a panel that shows either transfer progress or a message. setMessage only posts to the
 * pending slot; update and getLaidOutSize notice the message and mark the layout dirty, and layout
 * takes it and sets mode, size and position. update also runs the hide countdown and renews the
 * remaining-time text that drawSelf prints. The heights come from measure, which rescale therefore
 * calls again.
 */
#include "screens/map/StatusWindow.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/exceptions/LoggedException.h"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace Gui {

namespace {

constexpr double kBarHeightMm = 3.0;

}  // namespace

StatusWindow::StatusWindow() {
    mFrame.setRoundedCorners(false);
    mFrame.setBorder(1.0, 0);
    mFrame.setColors(GuiColors::dlsPanelBackground, GuiColors::dlsPanelBorder);
    mTrack.setFilled(false);
    mTrack.setRoundedCorners(false);
    mFill.setFilled(true);
    mFill.setRoundedCorners(false);
    measure();
    mVisible = false;
    // Leaves a message pending from the start, so the first layout sets progress mode with an
    // empty text.
    mPendingMessage.post(false, "");
}

StatusWindow::~StatusWindow() = default;

std::string StatusWindow::className() const {
    return "StatusWindow";
}

void StatusWindow::measure() {
    const int lineHeight = mTextStyle.getLineHeight();
    mBarHeight = mmToPx(kBarHeightMm);
    // Room for the bar, four margins and two text lines: a bar of 12, a margin of 5 and a line
    // height of 14 give 60.
    mProgressHeight = mBarHeight + 4 * mMargin + 2 * lineHeight;
    mMessageHeight = lineHeight + mHalfMargin + mMargin;
}

void StatusWindow::rescale() {
    Window::rescale();
    measure();
}

void StatusWindow::setProgress(float progress) {
    if (progress < 0.0f || progress > 1.0f) {
        std::ostringstream text;
        text << "StatusWindow::setProgress: Wrong parameter: " << std::fixed << std::setprecision(6) << progress;
        throw LoggedException(text.str(), zuz::moduleId("DRAW"));
    }
    mProgress = progress;
    mLayoutDirty = true;
}

void StatusWindow::setMessage(bool on, const std::string& text) {
    mPendingMessage.post(on, text);
}

void StatusWindow::setHideDelay(double seconds) {
    mHideDelaySeconds = seconds;
    // A delay of 0 hides the window at the next update with a positive time step, since the
    // countdown has to fall below zero.
    mHideArmed = seconds >= 0.0;
}

void StatusWindow::setPreferredWidth(int width) {
    setWidth(width);
    mPreferredWidth = width;
}

Size StatusWindow::getLaidOutSize() {
    // Also catches a message posted since the last update, so the returned size already fits it.
    if (mPendingMessage.isPending()) {
        mLayoutDirty = true;
    }
    layoutIfDirty();
    return {mWidth, mHeight};
}

void StatusWindow::update(double seconds) {
    Window::update(seconds);
    // Another thread may have left a message; it is applied by the next layout.
    if (mPendingMessage.isPending()) {
        mLayoutDirty = true;
    }
    mElapsedSeconds += seconds;
    mHideDelaySeconds -= seconds;
    // The countdown runs on even when unarmed, so the flag decides whether passing zero hides the
    // window, and it does so once.
    if (mHideArmed && mHideDelaySeconds < 0.0) {
        hide();
        mHideArmed = false;
    }
    if (mProgress == 1.0f) {
        mEtrText = "Finished";
        return;
    }
    // Renewed once per whole second reached or passed, so the text does not flicker every frame.
    if (std::ceil(mElapsedSeconds - seconds) <= std::floor(mElapsedSeconds)) {
        // From 1.98 s to 2.01 s the test is 2 <= 2 and renews the text; from 2.01 s to 2.04 s it
        // is 3 <= 2 and does not. The first step after a reset renews it too.
        mEtrText = estimateRemaining();
    }
}

std::string StatusWindow::estimateRemaining() const {
    // Without progress there is no rate to go by, and the division below would have a zero
    // divisor.
    if (mProgress == 0.0f) {
        return "Calculating";
    }
    // Assumes the rate so far continues: a quarter done after 30 s gives 0.75 * 30 / 0.25 = 90 s,
    // shown as "1 min" because the minutes are cut, not rounded.
    const double remaining = (1.0 - mProgress) * mElapsedSeconds / mProgress;
    if (remaining < 0.0) {
        return "Calculating";
    }
    const long minutes = static_cast<long>(remaining / 60.0);
    if (minutes >= 1) {
        return std::to_string(minutes) + " min";
    }
    return std::to_string(static_cast<long>(remaining)) + " s";
}

void StatusWindow::mouseDown(PointerEvent& event) {
    Window::mouseDown(event);
    if (event.handled) {
        requestFocus();
    }
}

int StatusWindow::layout() {
    if (std::optional<PendingStatusMessage::Message> message = mPendingMessage.take()) {
        mMessageText = message->text;
        mMessageMode = message->on;
    }
    mWidth = mMessageMode ? mTextStyle.getTextWidth(mMessageText) + 2 * mMargin : mPreferredWidth;
    mHeight = mMessageMode ? mMessageHeight : mProgressHeight;
    // Comes after the width is settled, since centring depends on it; y stays as it was set.
    if (const WindowCollection* parent = getParent()) {
        setPosition((parent->width() - mWidth) / 2, mY);
    }
    const int preferred = Window::layout();
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    // The bar lies on the window's vertical centre line.
    const int barY = mBarHeight / 2 - mHeight / 2;
    // Half the bar's height, rounded up for an odd one: 11 gives 6.
    const int radius = static_cast<int>(mBarHeight * 0.5 + 0.5);
    mTrack.setPosition(mMargin, barY);
    mTrack.setSize(mWidth - 2 * mMargin, mBarHeight);
    mTrack.setCornerRadius(radius);
    mTrack.setLineWidth(mLineWidth);
    mFill.setPosition(mMargin + 1, barY);
    mFill.setSize(mWidth - 2 * mMargin, mBarHeight);
    mFill.setCornerRadius(radius);
    mTitle = isDispatcherMode() ? "Downloading Wx" : "Uplinking Wx";
    return preferred;
}

void StatusWindow::drawSelf() {
    mFrame.draw();
    mTextStyle.setColor(GuiColors::dlsText);
    const int lineHeight = mTextStyle.getLineHeight();
    if (mMessageMode) {
        mTextStyle.print(mMessageText, (mWidth - mTextStyle.getTextWidth(mMessageText)) / 2,
                         -(mHalfMargin + lineHeight));
        return;
    }
    mTrack.draw();
    const int trackWidth = mWidth - 2 * mMargin;
    // Rounded to the nearest pixel: a track of 200 at 0.333 gives 67.
    const int filled = static_cast<int>(trackWidth * mProgress + 0.5f);
    // A sliver no wider than the bar is high would not read as progress.
    if (filled > mBarHeight) {
        // Replaces the full track width that layout gave the fill.
        mFill.setSize(filled, mBarHeight);
        mFill.draw();
    }
    mTextStyle.print(mTitle, mMargin, -(mHalfMargin + lineHeight));
    // y is negative downwards from the top, so this line sits one margin above the lower edge.
    mTextStyle.print("ETR: " + mEtrText, mMargin, mMargin - mHeight);
}

}  // namespace Gui
