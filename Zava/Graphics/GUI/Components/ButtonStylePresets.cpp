/*
 * Builds the button styles as plain values from palette colours. The small helpers take a State by
 * value, change a few fields and return the copy, so most looks are written as differences from
 * another one. A derived look copies what its source holds at that moment, which makes the order
 * of the assignments matter: normal has to be complete before hover, and hover before a pressed
 * look based on it. Changing a source afterwards does not reach the looks already derived.
 */
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

namespace Gui {

namespace {

constexpr double TEXT_BUTTON_HEIGHT_MM = 4.43;
// A fraction of the button's smaller side, not millimetres: a 40 by 30 button gets an icon of 21
// pixels.
constexpr double ICON_SCALE = 0.7;
constexpr double FLAT_TEXT_HEIGHT_MM = 3.46;
constexpr double ICON_TEXT_MARGIN_MM = 0.77;
constexpr int HIGHLIGHT_BORDER_WIDTH = 2;

// Fields not named here keep the State defaults: a visible white border 1 pixel wide, a visible
// background and no textures.
ButtonStyle::State look(const Color& text, const Color& background) {
    ButtonStyle::State state;
    state.text = text;
    state.background = background;
    return state;
}

// Only hides the border; its width and colour stay in the record and are copied into looks derived
// from it.
ButtonStyle::State withoutOutline(ButtonStyle::State state) {
    state.borderShown = false;
    return state;
}

// Turns the border back on as well as styling it, so it also works on a look that came from
// withoutOutline().
ButtonStyle::State withOutline(ButtonStyle::State state, int width, const Color& colour) {
    state.borderShown = true;
    state.borderWidth = width;
    state.border = colour;
    return state;
}

ButtonStyle::State withText(ButtonStyle::State state, const Color& text) {
    state.text = text;
    return state;
}

ButtonStyle::State withColours(ButtonStyle::State state, const Color& text, const Color& background) {
    state.text = text;
    state.background = background;
    return state;
}

ButtonStyle::State withBackground(ButtonStyle::State state, const Color& background) {
    state.background = background;
    return state;
}

/// The ordinary and the main button differ only in their colours.
struct ButtonColours {
    // Callers fill these by position: five text colours, then five backgrounds, each as normal,
    // hover, pressed, selected, disabled. Swapping two members would still compile and mix up the
    // looks. They are references, so an instance must not outlive the colours it names.
    const Color& text;
    const Color& textHover;
    const Color& textPressed;
    const Color& textSelected;
    const Color& textDisabled;
    const Color& background;
    const Color& backgroundHover;
    const Color& backgroundPressed;
    const Color& backgroundSelected;
    const Color& backgroundDisabled;
};

ButtonStyle makeTextButtonStyle(const ButtonColours& c) {
    ButtonStyle style;
    style.size = TEXT_BUTTON_HEIGHT_MM;
    style.normal = withoutOutline(look(c.text, c.background));
    style.hover = withOutline(withColours(style.normal, c.textHover, c.backgroundHover), HIGHLIGHT_BORDER_WIDTH,
                              GuiColors::dlsBlue);
    // Starting from hover keeps the 2-pixel blue outline while pressed; selected and disabled
    // start from normal and so have none.
    style.pressed = withColours(style.hover, c.textPressed, c.backgroundPressed);
    style.selected = withColours(style.normal, c.textSelected, c.backgroundSelected);
    style.disabled = withColours(style.normal, c.textDisabled, c.backgroundDisabled);
    return style;
}

/// The icon presets whose selected look stays the State defaults.
ButtonStyle outlinedIconStyle(const Color& background, const Color& outline) {
    // Supplies the size and a disabled look; both callers replace the latter, because it does not
    // derive from the outlined normal look set here.
    ButtonStyle style = makeIconButtonStyle();
    style.normal = withOutline(look(GuiColors::dlsTextAction, background), 1, outline);
    style.hover = withOutline(style.normal, HIGHLIGHT_BORDER_WIDTH, GuiColors::dlsBlue);
    style.pressed = style.hover;
    return style;
}

}  // namespace

ButtonStyle makeButtonStyle() {
    return makeTextButtonStyle(
        {GuiColors::buttonText, GuiColors::buttonTextHover, GuiColors::buttonTextPressed, GuiColors::buttonTextSelected,
         GuiColors::buttonTextDisabled, GuiColors::buttonBackground, GuiColors::buttonBackgroundHover,
         GuiColors::buttonBackgroundPressed, GuiColors::buttonBackgroundSelected, GuiColors::buttonBackgroundDisabled});
}

ButtonStyle makeMainButtonStyle() {
    return makeTextButtonStyle({GuiColors::buttonMainText, GuiColors::buttonMainTextHover,
                                GuiColors::buttonMainTextPressed, GuiColors::buttonMainTextSelected,
                                GuiColors::buttonMainTextDisabled, GuiColors::buttonMainBackground,
                                GuiColors::buttonMainBackgroundHover, GuiColors::buttonMainBackgroundPressed,
                                GuiColors::buttonMainBackgroundSelected, GuiColors::buttonMainBackgroundDisabled});
}

// The selected look is not assigned, so it holds the State defaults unless a preset built on this
// one sets it.
ButtonStyle makeIconButtonStyle() {
    ButtonStyle style;
    style.size = ICON_SCALE;
    style.normal = withoutOutline(look(GuiColors::buttonText, GuiColors::buttonBackground));
    // Icon buttons are outlined in white when highlighted, where text buttons use blue.
    style.hover = withOutline(withColours(style.normal, GuiColors::buttonTextHover, GuiColors::buttonBackgroundHover),
                              HIGHLIGHT_BORDER_WIDTH, NamedColors::white);
    style.pressed = withColours(style.hover, GuiColors::buttonTextPressed, GuiColors::buttonBackgroundPressed);
    style.disabled = withColours(style.normal, GuiColors::buttonTextDisabled, GuiColors::buttonBackgroundDisabled);
    return style;
}

ButtonStyle makeWhiteIconButtonStyle() {
    ButtonStyle style = makeIconButtonStyle();
    style.normal = withoutOutline(look(GuiColors::buttonText, NamedColors::transparent));
    style.normal.border = NamedColors::transparent;
    // Hover, pressed and disabled are copied from normal with only the text colour changed, so
    // they too have a transparent background and no outline.
    style.hover = withText(style.normal, GuiColors::dlsBlue);
    style.pressed = style.hover;
    style.disabled = withText(style.normal, GuiColors::dlsTextDisabled);
    return style;
}

ButtonStyle makeBorderedIconButtonStyle() {
    ButtonStyle style = outlinedIconStyle(GuiColors::dlsPanelBackground, GuiColors::dlsPanelBorder);
    style.disabled = withText(style.normal, GuiColors::dlsTextDisabled);
    return style;
}

ButtonStyle makeElementIconButtonStyle() {
    ButtonStyle style = outlinedIconStyle(GuiColors::dlsElementBackground, GuiColors::dlsElementBorder);
    // Selected and disabled derive from the outlined normal look, so both keep its 1-pixel element
    // border.
    style.selected = withBackground(style.normal, GuiColors::buttonBackgroundSelected);
    style.disabled = withColours(style.normal, GuiColors::dlsTextDisabled, GuiColors::buttonBackgroundDisabled);
    return style;
}

IconTextButtonStyle makeIconTextButtonStyle() {
    IconTextButtonStyle style;
    // The cast assigns the ButtonStyle part alone; the icon and text arrangement is set field by
    // field below.
    static_cast<ButtonStyle&>(style) = makeButtonStyle();
    style.margin = ICON_TEXT_MARGIN_MM;
    style.gap = ICON_TEXT_MARGIN_MM;
    style.alignment = IconTextButtonStyle::ICON_LEFT;
    style.flipIcon = false;
    return style;
}

IconTextButtonStyle makeFlatIconTextButtonStyle() {
    IconTextButtonStyle style;
    style.size = FLAT_TEXT_HEIGHT_MM;
    style.normal.text = GuiColors::dlsTextAction;
    // Both switches are cleared before the other looks are copied from normal, so no state of a
    // flat button shows a background or border, and highlighting is visible only in the text
    // colour.
    style.normal.backgroundShown = false;
    style.normal.borderShown = false;
    style.hover = withText(style.normal, GuiColors::dlsBlue);
    style.pressed = style.hover;
    // Selection makes no visible difference in this style.
    style.selected = style.normal;
    style.disabled = withText(style.normal, GuiColors::dlsTextDisabled);
    style.margin = 0.0;
    style.gap = 0.0;
    style.alignment = IconTextButtonStyle::ICON_ABOVE_TEXT;
    style.flipIcon = true;
    return style;
}

// Lets styles put together elsewhere, such as the check box's, use the same highlight width.
int highlightBorderWidth() {
    return HIGHLIGHT_BORDER_WIDTH;
}

}  // namespace Gui
