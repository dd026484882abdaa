/*
 * Shows a group's title in a bar, with the frame and the label both stretched over the whole
 * window at each layout.
 */
#include "screens/flightlists/GroupHeader.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

namespace Gui {

GroupHeader::GroupHeader(const std::string& title) : mTitle(title) {
    mTitle.setAlignment(1, 1);
    mFrame.setColors(GuiColors::dlsElementBorder, GuiColors::dlsElementBackground);
    mFrame.setRoundedCorners(false);
    mFrame.setBorder(1.0, 0);
    addChild(&mTitle);
}

GroupHeader::~GroupHeader() {
    // The label is a member and dies before the Window base, so it leaves the child list first.
    removeChild(&mTitle);
}

std::string GroupHeader::className() const {
    return "GroupHeader";
}

void GroupHeader::drawSelf() {
    mFrame.draw();
}

int GroupHeader::layout() {
    const int preferred = Window::layout();
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    mTitle.setPosition(0, 0);
    mTitle.setSize(mWidth, mHeight);
    return preferred;
}

}  // namespace Gui
