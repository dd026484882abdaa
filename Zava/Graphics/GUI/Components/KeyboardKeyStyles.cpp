/*
 * Builds the keyboard's button styles from palette colours. Each starts from a borderless normal
 * face and derives hover and pressed from it by adding a blue outline. The colours are read at the
 * call, so the palette has to be filled before.
 */
#include "Zava/Graphics/GUI/Components/KeyboardKeyStyles.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"

namespace Gui {

namespace {

// The two values go into the same size field: a text height in millimetres for text keys, a
// fraction for icon keys.
constexpr double KEY_TEXT_HEIGHT_MM = 5.95;
constexpr double ICON_SCALE = 0.7;

ButtonStyle::State face(const Color& text, const Color& background) {
    ButtonStyle::State state;
    state.text = text;
    state.background = background;
    state.borderShown = false;
    return state;
}

// Works on its own copy, so the normal state passed in keeps its missing border.
ButtonStyle::State outlined(ButtonStyle::State state) {
    state.borderShown = true;
    state.borderWidth = highlightBorderWidth();
    state.border = GuiColors::dlsBlue;
    return state;
}

ButtonStyle textKeyStyle(const Color& text, const Color& background) {
    ButtonStyle style;
    style.size = KEY_TEXT_HEIGHT_MM;
    style.normal = face(text, background);
    style.hover = outlined(style.normal);
    style.pressed = style.hover;
    return style;
}

}  // namespace

ButtonStyle makeKeyboardKeyStyle() {
    return textKeyStyle(GuiColors::keyboardKeyText, GuiColors::keyboardKeyBackground);
}

ButtonStyle makeKeyboardSpecialKeyStyle() {
    return textKeyStyle(GuiColors::keyboardSpecialKeyText, GuiColors::keyboardSpecialKeyBackground);
}

ButtonStyle makeKeyboardIconKeyStyle() {
    ButtonStyle style;
    style.size = ICON_SCALE;
    style.normal = face(GuiColors::keyboardSpecialKeyText, GuiColors::keyboardSpecialKeyBackground);
    style.hover = outlined(style.normal);
    style.hover.text = GuiColors::dlsBlue;
    style.pressed = style.hover;
    // Selected is blue without the outline, which keeps it distinct from hover and pressed.
    style.selected = style.normal;
    style.selected.text = GuiColors::dlsBlue;
    return style;
}

}  // namespace Gui
