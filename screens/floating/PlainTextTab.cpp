/*
 * Wraps a plain report to the tab's width and scrolls it when it is taller than the tab. setText
 * parks the text under the mutex, and the next heightForWidth or layout trims it, makes it current
 * and returns to the top. wrapText then breaks it into lines and decides whether the scroll bar is
 * needed, and layoutVisibleLines turns those lines into positioned glyphs for the current scroll
 * value. Scrolling repeats only that last step, and drawSelf draws the finished glyphs.
 */
#include "screens/floating/PlainTextTab.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "screens/floating/ReportText.h"

#include <algorithm>
#include <cmath>

namespace Gui {

namespace {

constexpr double SCROLL_STEP = 15.0;
constexpr double STEP_RATIO = 0.3;

}  // namespace

PlainTextTab::PlainTextTab() : mScrollBar(0.0, 0.0, SCROLL_STEP) {
    // A new scroll value moves the lines but does not change where they break, so wrapping is not
    // repeated.
    mScrollBar.setOnChange([this](double) { layoutVisibleLines(); });
    mScrollBar.setVisibleFlag(false);
    addChild(&mScrollBar);
}

std::string PlainTextTab::className() const {
    return "PlainTextTab";
}

void PlainTextTab::setText(const std::string& text) {
    std::lock_guard lock(mMutex);
    mPendingText = text;
    mLayoutDirty = true;
    mPending = true;
}

void PlainTextTab::applyPendingText() {
    {
        std::lock_guard lock(mMutex);
        // mPending is a plain bool here, so it has to be read under the lock as well.
        if (!mPending) {
            return;
        }
        mText = trimReport(mPendingText);
        mPending = false;
    }
    // A new text starts at its top, wherever the previous one was scrolled to.
    mScrollBar.setValue(0.0, true);
}

int PlainTextTab::heightForWidth(int width) {
    applyPendingText();
    return mTextStyle.getWrappedHeight(mText, width - 2 * mMargin);
}

int PlainTextTab::layout() {
    applyPendingText();
    const int preferred = MetarBaseSubWindow::layout();
    wrapText();
    return preferred;
}

void PlainTextTab::wrapText() {
    mLines.clear();
    mLineCount = 0;
    mVisibleLines = 0.0f;
    bool scrolling = false;
    const int lineHeight = mTextStyle.getLineHeight();
    // If there is no text, area or font, the lines stay empty and the code below hides the scroll
    // bar.
    if (!mText.empty() && mWidth > 0 && mHeight > 0 && mTextStyle.font != nullptr && lineHeight > 0) {
        // The wrap width never falls below the width of an "M", so a very narrow tab still gets a
        // usable width.
        mLineCount = mTextStyle.font->wrapLines(mText, std::max(mWidth - 3 * mMargin, mTextStyle.getTextWidth("M")), 2, mLines);
        // Kept as a fraction: a height of 100 with lines of 30 shows 3.33 lines, so three lines
        // fit and a fourth needs the scroll bar.
        mVisibleLines = static_cast<float>(mHeight) / static_cast<float>(lineHeight);
        if (mVisibleLines < static_cast<float>(mLineCount)) {
            // Narrower, to leave room for the scroll bar.
            mLines.clear();
            mLineCount = mTextStyle.font->wrapLines(
                mText, std::max(mWidth - 2 * mMargin - mmToPx(SCROLL_BAR_MM), mTextStyle.getTextWidth("M")), 2, mLines);
            scrolling = true;
        }
    }
    if (scrolling) {
        const int barWidth = mmToPx(SCROLL_BAR_MM);
        const int contentHeight = lineHeight * mLineCount;
        mScrollBar.setSize(barWidth, mHeight);
        mScrollBar.setPosition(mWidth - barWidth, 0);
        // Ten lines of 30 in a height of 100 make a content height of 300, a thumb a third of the
        // bar long and a scroll range of 0 to 200.
        mScrollBar.setThumbLengthRatio(std::min(static_cast<double>(mHeight) / contentHeight, 1.0));
        mScrollBar.setThumbWidthRatio(STEP_RATIO);
        mScrollBar.setRange(0.0, std::max(contentHeight - mHeight, 0));
        // A drag on the text scrolls it too.
        mScrollBar.setGrabArea(-(mWidth - barWidth), 0, mWidth - barWidth, mHeight);
    }
    mScrollBar.setVisibleFlag(scrolling);
    layoutVisibleLines();
}

void PlainTextTab::layoutVisibleLines() {
    mLineLayout.clear();
    mFirstLine = 0;
    mLaidOutLines = 0;
    const int lineHeight = mTextStyle.getLineHeight();
    if (mLines.empty() || lineHeight <= 0) {
        return;
    }
    // The scroll offset in lines: a value of 45 with lines of 30 gives 1.5, so half of the second
    // line is already above the top edge.
    const float s = static_cast<float>(mScrollBar.value()) / static_cast<float>(lineHeight);
    mFirstLine = static_cast<int>(std::floor(s));
    // The extra line fills the part left by a partly scrolled first line: with offset 1.5 and 3.33
    // visible lines the end is 1 + 3 + 1 = 5, limited to the line count.
    mLaidOutLines = std::min(mLineCount, mFirstLine + static_cast<int>(std::floor(mVisibleLines)) + 1);
    for (int i = 0; i < mLaidOutLines; ++i) {
        const float y = (static_cast<float>(i) - s + 1.0f) * static_cast<float>(lineHeight) + 0.5f;
        mTextStyle.layoutText(mLines[static_cast<std::size_t>(i)], mMargin, -static_cast<int>(std::trunc(y)),
                              mLineLayout);
    }
}

void PlainTextTab::drawSelf() {
    const bool clipped = mScrollBar.isVisible();
    // Scrolled lines can be cut by the tab's edges, so drawing is clipped to the text area. Each
    // pushScissor needs its popScissor.
    if (clipped) {
        pushScissor(mMargin, 0, mWidth - 2 * mMargin - mScrollBar.width(), mHeight - 1, true);
    }
    mTextStyle.setColor(GuiColors::dlsText);
    mTextStyle.drawLayout(mLineLayout);
    if (clipped) {
        popScissor();
    }
}

bool PlainTextTab::mouseWheel(double steps) {
    if (!mScrollBar.isVisible() || !MetarBaseSubWindow::mouseWheel(steps)) {
        return false;
    }
    // A wheel turned away from the user brings the earlier lines back, as in every scrolled list.
    for (double left = steps; left > 0.0; left -= 1.0) {
        mScrollBar.stepDown();
    }
    for (double left = steps; left < 0.0; left += 1.0) {
        mScrollBar.stepUp();
    }
    layoutVisibleLines();
    return true;
}

}  // namespace Gui
