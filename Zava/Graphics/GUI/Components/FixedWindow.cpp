/*
 * Draws a titled panel: a filled background, an optional outline and the title on the outline's
 * top edge. applyMetrics turns millimetres and text metrics into pixel distances, layout places
 * the shapes from them, and pushTransform draws them once the base class has set up the window's
 * transform. Vertical offsets are negative because y falls from the window's top.
 */
#include "Zava/Graphics/GUI/Components/FixedWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

namespace Gui {

FixedWindow::FixedWindow(const std::string& title) : mTitle(title) {
    mBackground.setColor(GuiColors::fixedWindowBackground);
    mBackground.setFilled(true);
    mBorderFrame.setColor(GuiColors::dlsElementBorder);
    mBorderFrame.setFilled(false);
    applyMetrics();
}

std::string FixedWindow::className() const {
    return "FixedWindow";
}

void FixedWindow::applyMetrics() {
    mBorder = mmToPx(BORDER_MM);
    mBorderPlusMargin = mBorder + mMargin;
    // The title line, half a margin and the border lie above the content: 20, 4 and 6 pixels give
    // -30.
    mContentTop = -mTextStyle.getLineHeight() - mHalfMargin - mBorder;
    mLayoutDirty = true;
}

void FixedWindow::rescale() {
    // The base goes first because applyMetrics reads the margins and the line height.
    Window::rescale();
    applyMetrics();
}

void FixedWindow::pushTransform() {
    Window::pushTransform();
    if (glState == nullptr) {
        return;
    }
    mBackground.draw();
    if (mBorderVisible) {
        mBorderFrame.draw();
    }
    mTextStyle.setColor(GuiColors::dlsText);
    mTextStyle.print(mTitle, mTitleX, mTitleY);
}

int FixedWindow::layout() {
    const int preferred = Window::layout();
    const int lineHeight = mTextStyle.getLineHeight();
    mBackground.setPosition(0, 0);
    mBackground.setSize(mWidth, mHeight);
    // The top edge drops by half a line to run through the title. With border 6, line height 20
    // and height 200 it lies at -16, and the frame is 178 high, ending at -194, one border above
    // the window's bottom.
    mBorderFrame.setPosition(mBorder, -mBorder - lineHeight / 2);
    mBorderFrame.setSize(mWidth - 2 * mBorder, mHeight - lineHeight / 2 - 2 * mBorder);
    mTitleX = mBorder + mMargin;
    mTitleY = -lineHeight - mBorder;
    const int textWidth = mTextStyle.getTextWidth(mTitle);
    if (textWidth < 1) {
        mBorderFrame.setTopGap(0, 0);
    } else {
        mBorderFrame.setTopGap(mHalfMargin, textWidth + mMargin);
    }
    return preferred;
}

void FixedWindow::setTitle(const std::string& title) {
    mTitle = title;
    mLayoutDirty = true;
}

int FixedWindow::titleWidth() const {
    return mTextStyle.getTextWidth(mTitle) + 2 * (mBorder + mMargin);
}

void FixedWindow::setBorderVisible(bool visible) {
    mBorderVisible = visible;
    mLayoutDirty = true;
}

}  // namespace Gui
