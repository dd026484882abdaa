/*
 * Draws a thin line through a window's middle; layout fits the line to the window's size, and
 * drawSelf draws it as it was last placed.
 */
#include "Zava/Graphics/GUI/Components/Separator.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

namespace Gui {

Separator::Separator(bool vertical) : mVertical(vertical) {
    mLine.setColor(GuiColors::dlsElementBorder);
    mLine.setFilled(true);
}

std::string Separator::className() const {
    return "Separator";
}

void Separator::drawSelf() {
    mLine.draw();
}

int Separator::layout() {
    if (mVertical) {
        mLine.setPosition(mWidth / 2, 0);
        mLine.setSize(1, mHeight);
    } else {
        // Y runs upwards from the top edge, hence the minus.
        mLine.setPosition(0, -mHeight / 2);
        mLine.setSize(mWidth, 1);
    }
    return Window::layout();
}

}  // namespace Gui
