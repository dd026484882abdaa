/*
 * Measures, lays out and draws a message pop-up and counts how long it is shown. Setters that
 * affect the size mark it dirty; getPreferredSize then measures header and wrapped body and caches
 * the results, and layout places the children from those measures and wraps the body again for the
 * width really given. drawSelf prints the lines layout left behind. Heights run downwards as
 * negative y from the top edge at 0. Separately, update adds up the seconds, sets the expired flag
 * and calls the timeout callback, but does not hide the window itself.
 */
#include "Zava/Graphics/GUI/Components/NotificationWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/TextWrap.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace Gui {

NotificationWindow::NotificationWindow(const std::string& iconImage)
    : mIcon(iconImage),
      mCloseButton([](int size) { return getCrossIcon(size); }, makeWhiteIconButtonStyle(), [this] { hide(); }),
      mBodyColor(GuiColors::dlsText),
      mTitleLabel("") {
    mFrame.setColors(GuiColors::dlsElementBackground, GuiColors::dlsElementBorder);
    mFrame.setRoundedCorners(false);
    mSeparator.setColor(GuiColors::dlsElementBorder);
    mCloseButton.setIconScale(1.3);
    mCloseButton.setVisibleFlag(false);
    mTitleLabel.setAlignment(0, 1);
    mTitleLabel.setColor(GuiColors::dlsText);
    mTitleLabel.setTextSize(TEXT_HEIGHT_MM);
    mTextStyle.setFontHeightMm(mTextHeightMm);
    setMessage("Error message error", "Error message not filled in. Timed window");
    addChild(&mCloseButton);
    addChild(&mTitleLabel);
    addChild(&mIcon);
    mVisible = false;
}

// The children are members, destroyed before the base destructor runs, so they are detached here
// first.
NotificationWindow::~NotificationWindow() {
    removeChild(&mIcon);
    removeChild(&mTitleLabel);
    removeChild(&mCloseButton);
}

std::string NotificationWindow::className() const {
    return "NotificationWindow";
}

void NotificationWindow::markSizeDirty() {
    mLayoutDirty = true;
    mSizeDirty = true;
}

void NotificationWindow::setMessage(const std::string& title, const std::string& text) {
    mTitleLabel.setText(title);
    mMessage = text;
    mMessageLines.clear();
    // getline keeps blank lines between others but yields none after a final line feed: "a\n\nb\n"
    // gives "a", "" and "b".
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        mMessageLines.push_back(line);
    }
    // Only line feeds carry nothing to show.
    if (std::all_of(mMessageLines.begin(), mMessageLines.end(), [](const std::string& l) { return l.empty(); })) {
        // With no lines left, getPreferredSize also leaves out the space below the body.
        mMessageLines.clear();
    }
    markSizeDirty();
}

void NotificationWindow::setColors(const Color& titleColor, const Color& bodyColor) {
    mTitleLabel.setColor(titleColor);
    mBodyColor = bodyColor;
}

void NotificationWindow::setFrameColors(const Color& fill, const Color& border) {
    mFrame.setColors(fill, border);
    mSeparator.setColor(border);
}

void NotificationWindow::setSeparated(bool separated) {
    mSeparated = separated;
    markSizeDirty();
}

void NotificationWindow::setCloseButtonVisible(bool visible) {
    mCloseButton.setVisibleFlag(visible);
    markSizeDirty();
}

void NotificationWindow::setTextHeights(double titleMm, double bodyMm) {
    mTitleLabel.setTextSize(titleMm);
    mTextHeightMm = bodyMm;
    mTextStyle.setFontHeightMm(bodyMm);
    markSizeDirty();
}

void NotificationWindow::rescale() {
    Window::rescale();
    mTextStyle.setFontHeightMm(mTextHeightMm);
    mSizeDirty = true;
}

// The first branch just sets the flag; the second moves the timeout to the minimum time and leaves
// the rest to update, which also calls the callback. Shown for 1 s with a minimum of 3 s, the
// window expires at 3 s.
void NotificationWindow::expireWhenAllowed() {
    if (mShownSeconds > mMinimumSeconds) {
        mExpired = true;
    } else {
        mTimeoutSeconds = mMinimumSeconds;
    }
}

int NotificationWindow::maximumWidth() {
    const WindowManager* manager = getWindowManager();
    // A manager that has no width yet counts as no limit; the largest int then leaves the std::min
    // in getPreferredSize without effect.
    return manager != nullptr && manager->width() > 0 ? manager->width() : std::numeric_limits<int>::max();
}

Size NotificationWindow::getPreferredSize() {
    if (!mSizeDirty) {
        return {mPreferredWidth, mPreferredHeight};
    }
    mInset = mSeparated ? 2 * mMargin : mMargin;
    int closeRoom = 0;
    if (mCloseButton.isVisible()) {
        const int side = mmToPx(CLOSE_BUTTON_MM);
        mCloseButton.setSize(side, side);
        // The title is centred, so the button's room is kept free on both sides.
        closeRoom = 2 * (side + mMargin);
    }
    mIconSize = static_cast<int>(mTitleLabel.getLineHeight() * 1.2 + 0.5);
    mHeaderHeight = mIconSize + 2 * mInset;
    mHeaderWidth = mTitleLabel.getTextWidth() + mIconSize + mMargin;
    int widest = 0;
    for (const std::string& line : mMessageLines) {
        widest = std::max(widest, mTextStyle.getTextWidth(line));
    }
    const int width = 2 * mInset + std::max(mHeaderWidth + closeRoom, widest);
    // A line too long for the screen is wrapped, so it never widens the pop-up past it.
    mPreferredWidth = std::min(width, maximumWidth());
    const int lineCount = static_cast<int>(wrapLines(mPreferredWidth).size());
    const int bodyHeight = lineCount * mTextStyle.getLineHeight();
    // With a margin of 10, an icon of 24 and two body lines of 15, the plain form is 30 + 44 + 10
    // = 84 high. Separated, the inset is 20 and the header 64, and one inset goes above the body
    // and one below: 30 + 64 + 40 = 134.
    mPreferredHeight = bodyHeight + mHeaderHeight + (lineCount > 0 ? (mSeparated ? 2 * mInset : mInset) : 0);
    mSizeDirty = false;
    return {mPreferredWidth, mPreferredHeight};
}

int NotificationWindow::layout() {
    const int preferred = Window::layout();
    // Called for the measures it stores, which the positions below use; the returned size is
    // ignored, as the owner may have given another.
    getPreferredSize();
    mCloseButton.setPosition(mWidth - mMargin - mCloseButton.width(), mCloseButton.height() / 2 - mHeaderHeight / 2);
    // Centres icon and title as one block: a header width of 134 in a window of 200 starts at 100
    // - 67 = 33 and ends at 167.
    const int a = mWidth / 2 - mHeaderWidth / 2;
    mIcon.setPosition(a, -mInset);
    mIcon.setSize(mIconSize, mIconSize);
    mTitleLabel.setPosition(mMargin + mIconSize + a, -mInset);
    mTitleLabel.setSize(mTitleLabel.getTextWidth(), mIconSize);
    mSeparator.storeFourCoordinates(0, -mHeaderHeight, mWidth, -mHeaderHeight);
    mBodyTop = mSeparated ? -(mInset + mHeaderHeight) : -mHeaderHeight;
    mDrawnLines = wrapLines(mWidth);
    return preferred;
}

std::vector<std::string> NotificationWindow::wrapLines(int width) const {
    // At least one pixel, for a width smaller than both insets. mInset must be current, so
    // getPreferredSize sets it before it calls this.
    const int available = std::max(1, width - 2 * mInset);
    std::vector<std::string> lines;
    for (const std::string& line : mMessageLines) {
        if (mTextStyle.getTextWidth(line) <= available) {
            lines.push_back(line);
            continue;
        }
        for (std::string& piece : wrapLine(mTextStyle, line, available)) {
            lines.push_back(std::move(piece));
        }
    }
    return lines;
}

void NotificationWindow::drawSelf() {
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    mFrame.draw();
    if (mSeparated && glState != nullptr) {
        glState->usePlainColorShader();
        mSeparator.draw();
    }
    mTextStyle.setColor(mBodyColor);
    const int lineHeight = mTextStyle.getLineHeight();
    for (size_t i = 0; i < mDrawnLines.size(); ++i) {
        const std::string& line = mDrawnLines[i];
        mTextStyle.print(line, mWidth / 2 - mTextStyle.getTextWidth(line) / 2,
                         mBodyTop - lineHeight * static_cast<int>(i + 1));
    }
}

void NotificationWindow::update(double seconds) {
    mShownSeconds += seconds;
    // Both limits must be reached, so a timeout shorter than the minimum waits for the minimum; a
    // timeout of zero or less is ignored.
    if (mTimeoutSeconds > 0.0 && mShownSeconds >= mTimeoutSeconds && mShownSeconds >= mMinimumSeconds) {
        mExpired = true;
        if (mTimeoutCallback) {
            mTimeoutCallback(*this);
        }
    }
}

}  // namespace Gui
