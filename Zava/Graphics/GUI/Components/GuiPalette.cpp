/*
 * Fills the global GUI colours from the configuration and lists them by key. A single table ties
 * each key to the colour variable it sets and to a fallback, which is either a value saved at
 * program start or a copy of another colour, optionally with its own alpha. initGuiColors walks
 * the table from top to bottom and resolves each fallback just before writing that row, so a base
 * colour set by the configuration carries over to the later rows that copy it. initColors() has to
 * run first. guiPaletteEntries exposes the same table without loading anything.
 */
#include "Zava/Graphics/GUI/Components/GuiPalette.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

#include <array>
#include <stdexcept>

namespace {

/// What an entry takes when the configuration does not name it.
struct Default {
    /// The entry or base colour copied as it stands when the row is loaded; none for a built-in value.
    const Color* source = nullptr;
    /// Replaces the source's alpha (0..255) when not negative.
    int alpha = -1;
    // Used only when source is null. In the rows that copy another colour it is a default Color
    // that resolve() never reads.
    Color builtIn;

    // Works out the fallback at the moment of the call. A copied colour is read through the
    // pointer each time, so the result depends on which rows have been loaded before. Calling this
    // for all rows ahead of the loading loop would give the copying rows the values from before
    // the load.
    Color resolve() const {
        // A built-in value is returned as it is, so alpha has no effect on it.
        if (source == nullptr) {
            return builtIn;
        }
        // Works on a local copy: changing the alpha through source would alter the other colour
        // itself, and with it every later row that copies it.
        Color value = *source;
        // Zero is a real alpha, fully transparent, which is why a negative number marks "keep the
        // source's alpha".
        if (alpha >= 0) {
            // Color holds its alpha as a float from 0 to 1, so 166 becomes about 0.65 and 200
            // about 0.78. The value replaces the source's alpha and is not multiplied with it: a
            // source that is already half transparent gives the same result as an opaque one.
            value.a = static_cast<float>(alpha) / 255.0f;
        }
        return value;
    }
};

// The built-in values are the start values of GuiColors, which are constant
// initialised and so already set when this table is made at program start.
Default builtIn(const Color& startValue) {
    // The value is copied here, at program start, and not referenced. The rows using this pass
    // their own entry, which loading overwrites, so a reference would make the last loaded colour
    // its own fallback. With the copy, a key that one configuration sets and the next one omits
    // goes back to its start value.
    return Default{nullptr, -1, startValue};
}

// Keeps the address, so the source must outlive the table; the rows pass global colours. Copies
// can be chained: multilineTextFieldBorder follows textFieldBorder, which follows
// dlsElementBorder. A configuration that names only dlsElementBorder therefore changes all three,
// while one that names textFieldBorder leaves dlsElementBorder alone.
Default sameAs(const Color& source) {
    return Default{&source, -1, Color{}};
}

// Like sameAs, but with an alpha of its own from 0 to 255. The selected and the pressed tile both
// take their colour from tileSelectorGrid this way, with 166 and 200, so they keep different
// opacities whatever colour the grid is given. A negative alpha would make this the same as
// sameAs.
Default colourOf(const Color& source, int alpha) {
    return Default{&source, alpha, Color{}};
}

// One line of the table. The array's size is written out, so it has to be changed together with
// the rows: too small a number does not compile, but too large a one compiles and leaves rows at
// the end with a null key and a null entry, which the loading loop would dereference.
struct Row {
    // The name looked up in the configuration and also reported by guiPaletteEntries. Renaming it
    // makes configurations that use the old name fall back to the default, even if the variable
    // keeps its name.
    const char* key;
    // The variable that loading writes. The table is const, but that covers only the pointer and
    // not the colour behind it, so the loop can assign through it.
    Color* entry;
    // Holds a recipe and not a finished colour, since a source may still change until its own row
    // has been loaded.
    Default fallback;
};

// Load order matters: a row copies its source after the source's own row.
const std::array<Row, 118> rows = {{
    {"dlsBlue", &GuiColors::dlsBlue, builtIn(GuiColors::dlsBlue)},
    {"dlsAmber", &GuiColors::dlsAmber, builtIn(GuiColors::dlsAmber)},
    {"dlsText", &GuiColors::dlsText, builtIn(GuiColors::dlsText)},
    {"dlsTextAction", &GuiColors::dlsTextAction, builtIn(GuiColors::dlsTextAction)},
    {"dlsTextDisabled", &GuiColors::dlsTextDisabled, builtIn(GuiColors::dlsTextDisabled)},
    {"dlsPanelBackground", &GuiColors::dlsPanelBackground, builtIn(GuiColors::dlsPanelBackground)},
    {"dlsPanelBorder", &GuiColors::dlsPanelBorder, builtIn(GuiColors::dlsPanelBorder)},
    {"dlsElementBackground", &GuiColors::dlsElementBackground, builtIn(GuiColors::dlsElementBackground)},
    {"dlsElementBorder", &GuiColors::dlsElementBorder, builtIn(GuiColors::dlsElementBorder)},
    {"dlsElementBorderDisabled", &GuiColors::dlsElementBorderDisabled, builtIn(GuiColors::dlsElementBorderDisabled)},
    {"modalDarkening", &GuiColors::modalDarkening, builtIn(GuiColors::modalDarkening)},
    {"mainMenuGroupText", &GuiColors::mainMenuGroupText, sameAs(GuiColors::dlsTextAction)},
    {"mainMenuGroupTextDisabled", &GuiColors::mainMenuGroupTextDisabled, sameAs(GuiColors::dlsTextDisabled)},
    {"mainMenuGroupBackground", &GuiColors::mainMenuGroupBackground, sameAs(GuiColors::dlsPanelBackground)},
    {"mainMenuGroupBackgroundDisabled", &GuiColors::mainMenuGroupBackgroundDisabled,
     sameAs(GuiColors::dlsPanelBackground)},
    {"mainMenuItemText", &GuiColors::mainMenuItemText, sameAs(GuiColors::dlsTextAction)},
    {"mainMenuItemTextDisabled", &GuiColors::mainMenuItemTextDisabled, sameAs(GuiColors::dlsTextDisabled)},
    {"mainMenuItemBackground", &GuiColors::mainMenuItemBackground, sameAs(GuiColors::dlsElementBackground)},
    {"mainMenuItemBackgroundDisabled", &GuiColors::mainMenuItemBackgroundDisabled,
     sameAs(GuiColors::dlsElementBackground)},
    {"mainMenuItemBorder", &GuiColors::mainMenuItemBorder, builtIn(GuiColors::mainMenuItemBorder)},
    {"fixedWindowBackground", &GuiColors::fixedWindowBackground, builtIn(GuiColors::fixedWindowBackground)},
    {"floatingWindowText", &GuiColors::floatingWindowText, builtIn(GuiColors::floatingWindowText)},
    {"floatingWindowBackground", &GuiColors::floatingWindowBackground, builtIn(GuiColors::floatingWindowBackground)},
    {"floatingWindowBorder", &GuiColors::floatingWindowBorder, builtIn(GuiColors::floatingWindowBorder)},
    {"modalDialogHeader", &GuiColors::modalDialogHeader, builtIn(GuiColors::modalDialogHeader)},
    {"modalDialogBackground", &GuiColors::modalDialogBackground, builtIn(GuiColors::modalDialogBackground)},
    {"modalDialogBorder", &GuiColors::modalDialogBorder, builtIn(GuiColors::modalDialogBorder)},
    {"keyboardBackground", &GuiColors::keyboardBackground, builtIn(GuiColors::keyboardBackground)},
    {"keyboardKeyText", &GuiColors::keyboardKeyText, sameAs(GuiColors::dlsTextAction)},
    {"keyboardKeyBackground", &GuiColors::keyboardKeyBackground, builtIn(GuiColors::keyboardKeyBackground)},
    {"keyboardSpecialKeyText", &GuiColors::keyboardSpecialKeyText, sameAs(GuiColors::dlsTextAction)},
    {"keyboardSpecialKeyBackground", &GuiColors::keyboardSpecialKeyBackground,
     builtIn(GuiColors::keyboardSpecialKeyBackground)},
    {"fieldLabel", &GuiColors::fieldLabel, sameAs(GuiColors::dlsText)},
    {"fieldLabelDisabled", &GuiColors::fieldLabelDisabled, sameAs(GuiColors::dlsTextDisabled)},
    {"buttonText", &GuiColors::buttonText, sameAs(GuiColors::dlsTextAction)},
    {"buttonTextHover", &GuiColors::buttonTextHover, sameAs(GuiColors::dlsTextAction)},
    {"buttonTextPressed", &GuiColors::buttonTextPressed, sameAs(GuiColors::dlsTextAction)},
    {"buttonTextSelected", &GuiColors::buttonTextSelected, sameAs(GuiColors::dlsBlue)},
    {"buttonTextDisabled", &GuiColors::buttonTextDisabled, sameAs(GuiColors::dlsTextDisabled)},
    {"buttonBackground", &GuiColors::buttonBackground, builtIn(GuiColors::buttonBackground)},
    {"buttonBackgroundHover", &GuiColors::buttonBackgroundHover, builtIn(GuiColors::buttonBackgroundHover)},
    {"buttonBackgroundPressed", &GuiColors::buttonBackgroundPressed, builtIn(GuiColors::buttonBackgroundPressed)},
    {"buttonBackgroundSelected", &GuiColors::buttonBackgroundSelected, builtIn(GuiColors::buttonBackgroundSelected)},
    {"buttonBackgroundDisabled", &GuiColors::buttonBackgroundDisabled, builtIn(GuiColors::buttonBackgroundDisabled)},
    {"buttonMainText", &GuiColors::buttonMainText, builtIn(GuiColors::buttonMainText)},
    {"buttonMainTextHover", &GuiColors::buttonMainTextHover, builtIn(GuiColors::buttonMainTextHover)},
    {"buttonMainTextPressed", &GuiColors::buttonMainTextPressed, builtIn(GuiColors::buttonMainTextPressed)},
    {"buttonMainTextSelected", &GuiColors::buttonMainTextSelected, sameAs(GuiColors::dlsBlue)},
    {"buttonMainTextDisabled", &GuiColors::buttonMainTextDisabled, sameAs(GuiColors::dlsTextDisabled)},
    {"buttonMainBackground", &GuiColors::buttonMainBackground, sameAs(GuiColors::dlsBlue)},
    {"buttonMainBackgroundHover", &GuiColors::buttonMainBackgroundHover, builtIn(GuiColors::buttonMainBackgroundHover)},
    {"buttonMainBackgroundPressed", &GuiColors::buttonMainBackgroundPressed,
     builtIn(GuiColors::buttonMainBackgroundPressed)},
    {"buttonMainBackgroundSelected", &GuiColors::buttonMainBackgroundSelected,
     builtIn(GuiColors::buttonMainBackgroundSelected)},
    {"buttonMainBackgroundDisabled", &GuiColors::buttonMainBackgroundDisabled,
     builtIn(GuiColors::buttonMainBackgroundDisabled)},
    {"buttonIcon", &GuiColors::buttonIcon, sameAs(GuiColors::dlsText)},
    {"buttonIconDisabled", &GuiColors::buttonIconDisabled, sameAs(GuiColors::dlsTextDisabled)},
    {"textFieldText", &GuiColors::textFieldText, sameAs(GuiColors::dlsTextAction)},
    {"textFieldTextSuggestion", &GuiColors::textFieldTextSuggestion, builtIn(GuiColors::textFieldTextSuggestion)},
    {"textFieldTextSelected", &GuiColors::textFieldTextSelected, builtIn(GuiColors::textFieldTextSelected)},
    {"textFieldTextBackgroundSelected", &GuiColors::textFieldTextBackgroundSelected,
     builtIn(GuiColors::textFieldTextBackgroundSelected)},
    {"textFieldTextDisabled", &GuiColors::textFieldTextDisabled, sameAs(GuiColors::dlsTextDisabled)},
    {"textFieldTextBadInput", &GuiColors::textFieldTextBadInput, builtIn(GuiColors::textFieldTextBadInput)},
    {"textFieldBackground", &GuiColors::textFieldBackground, sameAs(GuiColors::dlsElementBackground)},
    {"textFieldBackgroundDisabled", &GuiColors::textFieldBackgroundDisabled, sameAs(GuiColors::dlsElementBackground)},
    {"textFieldBackgroundBadInput", &GuiColors::textFieldBackgroundBadInput, sameAs(GuiColors::dlsElementBackground)},
    {"textFieldBorder", &GuiColors::textFieldBorder, sameAs(GuiColors::dlsElementBorder)},
    {"textFieldBorderDisabled", &GuiColors::textFieldBorderDisabled, sameAs(GuiColors::dlsElementBorderDisabled)},
    {"textFieldBorderBadInput", &GuiColors::textFieldBorderBadInput, sameAs(GuiColors::dlsAmber)},
    {"multilineTextFieldBorder", &GuiColors::multilineTextFieldBorder, sameAs(GuiColors::textFieldBorder)},
    {"checkBoxMark", &GuiColors::checkBoxMark, sameAs(GuiColors::dlsBlue)},
    {"checkBoxBackground", &GuiColors::checkBoxBackground, sameAs(GuiColors::dlsElementBackground)},
    {"checkBoxBorder", &GuiColors::checkBoxBorder, sameAs(GuiColors::dlsElementBorder)},
    {"checkBoxMarkDisabled", &GuiColors::checkBoxMarkDisabled, sameAs(GuiColors::dlsTextDisabled)},
    {"checkBoxBackgroundDisabled", &GuiColors::checkBoxBackgroundDisabled, sameAs(GuiColors::dlsElementBackground)},
    {"checkBoxBorderDisabled", &GuiColors::checkBoxBorderDisabled, sameAs(GuiColors::dlsElementBorderDisabled)},
    {"dropDownText", &GuiColors::dropDownText, sameAs(GuiColors::dlsTextAction)},
    {"dropDownTextDisabled", &GuiColors::dropDownTextDisabled, sameAs(GuiColors::dlsTextDisabled)},
    {"dropDownBackground", &GuiColors::dropDownBackground, sameAs(GuiColors::dlsElementBackground)},
    {"dropDownBackgroundDisabled", &GuiColors::dropDownBackgroundDisabled, sameAs(GuiColors::dlsElementBackground)},
    {"dropDownBorder", &GuiColors::dropDownBorder, sameAs(GuiColors::dlsElementBorder)},
    {"dropDownBorderDisabled", &GuiColors::dropDownBorderDisabled, sameAs(GuiColors::dlsElementBorderDisabled)},
    {"dropDownItemText", &GuiColors::dropDownItemText, sameAs(GuiColors::dlsTextAction)},
    {"dropDownItemTextSelected", &GuiColors::dropDownItemTextSelected, sameAs(GuiColors::dlsBlue)},
    {"dropDownItemBackground", &GuiColors::dropDownItemBackground, sameAs(GuiColors::dlsElementBackground)},
    {"dropDownItemBackgroundSelected", &GuiColors::dropDownItemBackgroundSelected,
     sameAs(GuiColors::dlsElementBackground)},
    {"tabBarText", &GuiColors::tabBarText, sameAs(GuiColors::dlsTextAction)},
    {"tabBarTextSelected", &GuiColors::tabBarTextSelected, sameAs(GuiColors::dlsBlue)},
    {"tabBarTextDisabled", &GuiColors::tabBarTextDisabled, sameAs(GuiColors::dlsTextDisabled)},
    {"tabBarBackground", &GuiColors::tabBarBackground, builtIn(GuiColors::tabBarBackground)},
    {"tabBarBackgroundDisabled", &GuiColors::tabBarBackgroundDisabled, sameAs(GuiColors::tabBarBackground)},
    {"pathBarBackground", &GuiColors::pathBarBackground, builtIn(GuiColors::pathBarBackground)},
    {"sliderAxis", &GuiColors::sliderAxis, builtIn(GuiColors::sliderAxis)},
    {"sliderThumb", &GuiColors::sliderThumb, builtIn(GuiColors::sliderThumb)},
    {"zoomSliderAxis", &GuiColors::zoomSliderAxis, builtIn(GuiColors::zoomSliderAxis)},
    {"zoomSliderThumb", &GuiColors::zoomSliderThumb, builtIn(GuiColors::zoomSliderThumb)},
    {"airportListItemBorder", &GuiColors::airportListItemBorder, builtIn(GuiColors::airportListItemBorder)},
    {"eulaVersionText", &GuiColors::eulaVersionText, builtIn(GuiColors::eulaVersionText)},
    {"eulaDarkGrayBackground", &GuiColors::eulaDarkGrayBackground, builtIn(GuiColors::eulaDarkGrayBackground)},
    {"eulaLightGrayBackground", &GuiColors::eulaLightGrayBackground, builtIn(GuiColors::eulaLightGrayBackground)},
    {"clock", &GuiColors::clock, sameAs(NamedColors::green)},
    {"clockClick", &GuiColors::clockClick, builtIn(GuiColors::clockClick)},
    {"timeSliderThumb", &GuiColors::timeSliderThumb, builtIn(GuiColors::timeSliderThumb)},
    {"timeSliderMark", &GuiColors::timeSliderMark, builtIn(GuiColors::timeSliderMark)},
    {"timeSliderNowcastActive", &GuiColors::timeSliderNowcastActive, builtIn(GuiColors::timeSliderNowcastActive)},
    {"timeSliderNowcastExpired", &GuiColors::timeSliderNowcastExpired, builtIn(GuiColors::timeSliderNowcastExpired)},
    {"verticalProfileGray1", &GuiColors::verticalProfileGray1, builtIn(GuiColors::verticalProfileGray1)},
    {"verticalProfileGray2", &GuiColors::verticalProfileGray2, builtIn(GuiColors::verticalProfileGray2)},
    {"verticalProfileGray3", &GuiColors::verticalProfileGray3, builtIn(GuiColors::verticalProfileGray3)},
    {"tileSelectorFlightPlanOutline", &GuiColors::tileSelectorFlightPlanOutline, sameAs(NamedColors::black)},
    {"tileSelectorGrid", &GuiColors::tileSelectorGrid, sameAs(GuiColors::dlsBlue)},
    {"tileSelectorSelectedTile", &GuiColors::tileSelectorSelectedTile, colourOf(GuiColors::tileSelectorGrid, 166)},
    {"tileSelectorPressedTile", &GuiColors::tileSelectorPressedTile, colourOf(GuiColors::tileSelectorGrid, 200)},
    {"aidSelectTopBackground", &GuiColors::aidSelectTopBackground, builtIn(GuiColors::aidSelectTopBackground)},
    {"aidSelectButtonBackground", &GuiColors::aidSelectButtonBackground, builtIn(GuiColors::aidSelectButtonBackground)},
    {"aidSelectBottomBackground", &GuiColors::aidSelectBottomBackground, builtIn(GuiColors::aidSelectBottomBackground)},
    {"selectedFlight", &GuiColors::selectedFlight, sameAs(NamedColors::white)},
    {"currentFlight", &GuiColors::currentFlight, sameAs(GuiColors::dlsBlue)},
    {"visibleFlight", &GuiColors::visibleFlight, builtIn(GuiColors::visibleFlight)},
}};

}  // namespace

// Can be called again with another configuration: every row is worked out anew, so nothing from
// the previous load remains in the fallbacks as long as each source comes before its copies. It
// must not be called while another source file's globals are being initialised, because the table
// is itself filled at program start and the order between source files is not fixed.
void initGuiColors(const zuz::ServiceProperties& configuration) {
    // Checked before the loop, so a call made too early throws without having changed a single
    // entry. A few rows, such as clock and selectedFlight, copy from NamedColors, and no row of
    // this table sets those sources.
    if (!colorsInitialized()) {
        throw std::runtime_error("initColors() must be called before initGuiColors!");
    }
    for (const Row& row : rows) {
        // The fallback is resolved here, row by row, after all earlier rows have been written.
        // Suppose the configuration names only dlsBlue: its row stores the new colour,
        // tileSelectorGrid then copies it, and tileSelectorSelectedTile copies the grid with alpha
        // 166. If a copying row stood above its source, it would get the start value on the first
        // load and the previous configuration's colour on the next.
        readConfigColor(configuration, row.key, *row.entry, row.fallback.resolve());
    }
}

// Returns the entries in table order, which is also the load order. It does not need initGuiColors
// to have run; before that, the entries lead to the start values.
std::vector<GuiPaletteEntry> guiPaletteEntries() {
    std::vector<GuiPaletteEntry> entries;
    entries.reserve(rows.size());
    for (const Row& row : rows) {
        // Passes on the address and not the colour, so a list fetched once also shows the values
        // of later loads.
        entries.push_back({row.key, row.entry});
    }
    return entries;
}
