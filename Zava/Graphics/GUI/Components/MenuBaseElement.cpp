/*
 * Keeps a text, its split lines and two rectangles that layout stretches over the whole window.
 * Derived classes draw the background and lines themselves, while the outline waits for a separate
 * call.
 */
#include "Zava/Graphics/GUI/Components/MenuBaseElement.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

#include <sstream>

namespace Gui {

Menu::BaseElement::BaseElement(const std::string& text) : mText(text) {
    mBackground.setRoundedCorners(false);
    mBackground.setBorder(1.0, 0);
    mHighlightOutline.setRoundedCorners(false);
    mHighlightOutline.setFilled(false);
    mHighlightOutline.setColor(GuiColors::dlsBlue);
}

std::string Menu::BaseElement::className() const {
    return "BaseElement";
}

int Menu::BaseElement::layout() {
    const int preferred = MouseOverWindow::layout();
    mBackground.setPosition(0, 0);
    mBackground.setSize(mWidth, mHeight);
    mHighlightOutline.setPosition(0, 0);
    mHighlightOutline.setSize(mWidth, mHeight);
    return preferred;
}

void Menu::BaseElement::setText(const std::string& text) {
    mText = text;
    // Empty lines in the middle are kept, and an empty text leaves no lines at all.
    mLines.clear();
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        mLines.push_back(line);
    }
    mLayoutDirty = true;
}

// No new layout is needed, as Menu::Group reads the alignment whenever it draws.
void Menu::BaseElement::setTextAlignment(int alignment) {
    mTextAlignment = alignment;
}

}  // namespace Gui
