/*
 * Sizes, places and draws a framed box of wrapped text for a held cell. The setters store a value
 * and mark the layout dirty; layout then measures the text, derives the box from it and fits the
 * frame, and drawSelf relies on that size. Without a font there is nothing to measure, so both
 * leave early.
 */
#include "Zava/Graphics/GUI/Components/DirectoryLongNameTip.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

#include <algorithm>

namespace Gui {

DirectoryList::LongNameTip::LongNameTip() {
    mFrame.setColors(GuiColors::modalDialogBackground, GuiColors::modalDialogBorder);
    mFrame.setBorder(1.0, 0);
    mFrame.setRoundedCorners(false);
    mFrame.setTextures(0, 0);
    setVisibleFlag(false);
}

std::string DirectoryList::LongNameTip::className() const {
    return "LongNameTip";
}

DirectoryList::LongNameTip::~LongNameTip() = default;

bool DirectoryList::LongNameTip::hitTest([[maybe_unused]] int x, [[maybe_unused]] int y) const {
    return false;
}

void DirectoryList::LongNameTip::setAnchor(int x, int y) {
    mAnchorX = x;
    mAnchorY = y;
    markLayoutDirty();
}

void DirectoryList::LongNameTip::setText(const std::string& text) {
    mText = text;
    markLayoutDirty();
}

void DirectoryList::LongNameTip::setMaxWidth(int width) {
    mMaxWidth = width;
    markLayoutDirty();
}

int DirectoryList::LongNameTip::layout() {
    const int preferred = Window::layout();
    if (mTextStyle.font == nullptr) {
        return preferred;
    }
    const int margin = getMargin();
    // Kept at one pixel or more, since the limit turns negative while mMaxWidth is smaller than
    // the two margins.
    const int textWidth = std::max(1, std::min(mMaxWidth - 2 * margin, mTextStyle.getMaxLineWidth(mText)));
    const int lines = mTextStyle.getWrappedLineCount(mText, textWidth);
    const int lineHeight = mTextStyle.getLineHeight();
    setSize(textWidth + 2 * margin, lines * lineHeight + 2 * margin);
    // y falls from 0 at the list's top. With the anchor at (200, -300) and a box of 120 by 80, x
    // is 140 and, as 80 < 300, y is -220, which puts the lower edge on the press point.
    const int x = mAnchorX - mWidth / 2;
    // Above the finger when it fits below the list's top, else just under it.
    const int y = mHeight < -mAnchorY ? mAnchorY + mHeight : mAnchorY - margin;
    setPosition(x, y);
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    return preferred;
}

void DirectoryList::LongNameTip::drawSelf() {
    if (mTextStyle.font == nullptr) {
        return;
    }
    mFrame.draw();
    mTextStyle.setColor(GuiColors::dlsText);
    const int margin = getMargin();
    mTextStyle.printWrapped(mText, margin, -margin - mTextStyle.getLineHeight(), mWidth - 2 * margin);
}

}  // namespace Gui
