/*
 * Draws a title set into the top edge of an optional frame. layout() computes the title position,
 * the frame and the gap for the title, and drawSelf() only uses these results, so the setters mark
 * the layout dirty.
 */
#include "Zava/Graphics/GUI/Components/Group.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

namespace Gui {

Group::Group(const std::string& title) : mTitle(title) {
    mFrame.setColor(GuiColors::dlsElementBorder);
    mFrame.setRoundedCorners(false);
    mFrame.setFilled(false);
}

std::string Group::className() const {
    return "Group";
}

void Group::drawSelf() {
    if (mFrameVisible) {
        mFrame.draw();
    }
    mTextStyle.setColor(GuiColors::dlsTextAction);
    mTextStyle.print(mTitle, mTitleX, mTitleY);
}

int Group::layout() {
    const int preferred = Window::layout();
    const int lineHeight = mTextStyle.getLineHeight();
    mTitleY = -lineHeight;
    mTitleX = mMargin + (mFrameVisible ? mMargin : 0);
    // The frame's top edge runs through the middle of the title line, and its height shrinks by
    // the same half line so that the bottom edge stays put.
    mFrame.setPosition(0, -(lineHeight / 2));
    mFrame.setSize(mWidth, mHeight - lineHeight / 2);
    if (mTitle.empty()) {
        mFrame.setTopGap(mMargin, 0);
    } else {
        // With a visible frame, margin 8 and a title 50 wide, the gap is 66 from x = 8 and the
        // title starts at 16, leaving 8 on both sides.
        mFrame.setTopGap(mMargin, mTextStyle.getTextWidth(mTitle) + 2 * mMargin);
    }
    return preferred;
}

int Group::getContentTop() const {
    return -mTextStyle.getLineHeight() - 2 * mMargin;
}

void Group::setTitle(const std::string& title) {
    mTitle = title;
    mLayoutDirty = true;
}

void Group::setFrameVisible(bool visible) {
    mFrameVisible = visible;
    mLayoutDirty = true;
}

}  // namespace Gui
