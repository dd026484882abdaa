/*
 * Draws the tick or bar of a check box and turns clicks into state changes. onClick() clears
 * partial and hands over to ButtonBase::onClick(), whose callback, set in the constructor, calls
 * toggle(), which flips the state and reports it. The box around the mark is painted by the base
 * class from a style that all check boxes share, so drawSelf() adds only the mark.
 */
#include "Zava/Graphics/GUI/Components/CheckBox.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"

#include <memory>

namespace Gui {

namespace {

// Empty until getStyle() first needs it, and again after resetSharedStyle().
std::unique_ptr<ButtonStyle>& sharedStyle() {
    static std::unique_ptr<ButtonStyle> style;
    return style;
}

ButtonStyle makeCheckBoxStyle() {
    ButtonStyle style;
    style.size = 0.0;
    style.normal.text = GuiColors::checkBoxMark;
    style.normal.border = GuiColors::checkBoxBorder;
    style.normal.borderWidth = 1;
    style.normal.background = GuiColors::checkBoxBackground;
    style.hover = style.normal;
    style.hover.borderWidth = highlightBorderWidth();
    style.hover.border = GuiColors::dlsBlue;
    style.pressed = style.hover;
    style.selected = style.normal;
    style.disabled = style.normal;
    style.disabled.border = GuiColors::checkBoxBorderDisabled;
    style.disabled.background = GuiColors::checkBoxBackgroundDisabled;
    return style;
}

// The texture is drawn on a square of the given edge and coloured through the rectangle's colour.
void drawMark(unsigned int texture, int x, int y, int edge, const Color& colour) {
    RoundedRect mark;
    mark.setFilled(true);
    mark.setTexture(texture);
    mark.setPosition(x, y);
    mark.setSize(edge, edge);
    mark.setColor(colour);
    mark.draw();
}

}  // namespace

// The callback is this box's link from click to toggle(), so replacing it with setOnClick() would
// stop clicks from changing the state; use setOnChange() to listen. toggle() is virtual, so a
// subclass's version runs.
CheckBox::CheckBox() : ButtonBase([this] { toggle(); }) {}

std::string CheckBox::className() const {
    return "CheckBox";
}

void CheckBox::onClick(PointerEvent& event) {
    // Cleared before the callback runs, so an onChange listener already sees isPartial() as false.
    mPartial = false;
    ButtonBase::onClick(event);
}

void CheckBox::drawSelf() {
    if (!mChecked && !mPartial) {
        return;  // the mark would be transparent
    }
    // The mark keeps its colour in every look, disabled included.
    const Color& colour = getStyle().normal.text;
    if (mPartial) {
        // Half the width, rounded: a box of 21 gets a bar of 11, offset by 5 across and -5 in y to
        // centre it.
        const int edge = static_cast<int>(mWidth * 0.5 + 0.5);
        drawMark(getMinusIcon(edge), (mWidth - edge) / 2, -(mWidth - edge) / 2, edge, colour);
    } else {
        drawMark(getCheckMarkIcon(mWidth), 0, 0, mWidth, colour);
    }
}

const ButtonStyle& CheckBox::getStyle() const {
    std::unique_ptr<ButtonStyle>& style = sharedStyle();
    if (!style) {
        style = std::make_unique<ButtonStyle>(makeCheckBoxStyle());
    }
    return *style;
}

void CheckBox::setChecked(bool checked, bool notify) {
    mChecked = checked;
    // The value is not compared with the old one, so listeners are also told when nothing changed.
    if (notify && mOnChange) {
        mOnChange(mChecked);
    }
}

void CheckBox::toggle() {
    mChecked = !mChecked;
    if (mOnChange) {
        mOnChange(mChecked);
    }
}

void CheckBox::resetSharedStyle() {
    // This destroys the style, so a reference obtained from getStyle() must not be kept across the
    // call.
    sharedStyle().reset();
}

}  // namespace Gui
