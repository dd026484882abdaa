/*
 * Draws a bordered rectangle behind the window's content: the constructor fixes its look, each
 * layout pass fits it to the window after the base layout, and drawSelf paints it.
 */
#include "screens/menus/TopBackground.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

namespace Gui {

TopBackground::TopBackground() {
    mFrame.setColors(GuiColors::dlsPanelBackground, GuiColors::dlsPanelBorder);
    mFrame.setRoundedCorners(false);
    mFrame.setBorder(1.0, 0);
}

std::string TopBackground::className() const {
    return "TopBackground";
}

void TopBackground::drawSelf() {
    mFrame.draw();
}

int TopBackground::layout() {
    const int result = Window::layout();
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    return result;
}

}  // namespace Gui
