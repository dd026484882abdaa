/*
 * Checks which of its five looks a ButtonStyle chooses for a button's condition, and which
 * colours, borders and sizes the preset functions put into those looks. The colours come from
 * global palettes, which the fixture loads before each test and loads again afterwards, so
 * expected values must be read while a test runs. The preset table pairs each factory function
 * with the looks it should produce, and a single loop compares them. The last test changes the
 * palette to show that presets read it when called and that a finished style no longer depends on
 * it.
 */
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/GuiPalette.h"
#include "framework/display/DisplayScale.h"
#include "tests/support/FakeDisplayDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Gui::ButtonStyle;

class ButtonStyleTest : public ::testing::Test {
protected:
    // The empty arguments carry no overrides, so each test starts from the default colours.
    void SetUp() override {
        initColors({});
        initGuiColors({});
    }
    // The palettes and the display scale outlive a test. Without this an overridden dlsBlue or a
    // changed scale would reach whatever test runs next in the same process.
    void TearDown() override {
        initColors({});
        initGuiColors({});
        DisplayScale::destroyInstance();
    }
};

// The values serve twice: as indices into the names below and as border widths that mark the looks
// in the ranking test. A new entry needs a name at the same position.
enum Look { NORMAL, HOVER, PRESSED, SELECTED, DISABLED };

// Indexes without a range check, so the argument has to be one of the five enumerators.
const char* lookName(Look look) {
    static const char* const names[] = {"normal", "hover", "pressed", "selected", "disabled"};
    return names[look];
}

// Each look gets its own border width, 0 to 4, as a tag, so the width of the look that comes back
// tells which one was chosen. The rows cover all 16 combinations of the four flags; with enabled,
// highlighted and selected set, for example, the tag is 1 and the look is HOVER.
TEST_F(ButtonStyleTest, LookSelectionRanksDisabledPressedHoverSelectedNormal) {
    ButtonStyle style;
    style.normal.borderWidth = NORMAL;
    style.hover.borderWidth = HOVER;
    style.pressed.borderWidth = PRESSED;
    style.selected.borderWidth = SELECTED;
    style.disabled.borderWidth = DISABLED;
    struct Row {
        // Same order as the parameters of lookFor; two swapped flags would still compile.
        bool enabled, pressed, highlighted, selected;
        Look expected;
    };
    const std::vector<Row> rows = {
        {true, false, false, false, NORMAL},    {true, false, false, true, SELECTED},
        {true, false, true, false, HOVER},      {true, false, true, true, HOVER},
        {true, true, false, false, PRESSED},    {true, true, false, true, PRESSED},
        {true, true, true, false, PRESSED},     {true, true, true, true, PRESSED},
        {false, false, false, false, DISABLED}, {false, false, false, true, DISABLED},
        {false, false, true, false, DISABLED},  {false, false, true, true, DISABLED},
        {false, true, false, false, DISABLED},  {false, true, false, true, DISABLED},
        {false, true, true, false, DISABLED},   {false, true, true, true, DISABLED},
    };
    for (const Row& row : rows) {
        const Look chosen =
            static_cast<Look>(style.lookFor(row.enabled, row.pressed, row.highlighted, row.selected).borderWidth);
        // The std::string on one side makes this a comparison of characters; two plain char
        // pointers would be compared by address.
        EXPECT_EQ(lookName(chosen), std::string(lookName(row.expected)))
            << "enabled " << row.enabled << " pressed " << row.pressed << " highlighted " << row.highlighted
            << " selected " << row.selected;
    }
}

// A width given in millimetres would grow about 2.3 times from 96 to 220 ppi; this one has to stay
// at 2 pixels.
TEST_F(ButtonStyleTest, HighlightBorderIsTwoPixelsWhateverTheDensity) {
    for (double ppi : {96.0, 220.0}) {
        kivtest::FakeDisplayDevice display(1280, 800, 339, 212, ppi);
        DisplayScale::getInstance().setDisplayDevice(&display);
        EXPECT_EQ(Gui::highlightBorderWidth(), 2) << ppi;
        // The device is local to the loop body, so it is taken out of the scale before it is
        // destroyed.
        DisplayScale::getInstance().setDisplayDevice(nullptr);
    }
}

// Builds an expected look. The tests compare whole State values, so width and border are filled in
// even where no outline is shown; the defaults are what the presets hold in most such looks.
// backgroundShown keeps the value a new State has.
ButtonStyle::State state(const Color& text, const Color& background, bool outline, int width = 1,
                         const Color& border = NamedColors::white) {
    ButtonStyle::State s;
    s.text = text;
    s.background = background;
    s.borderShown = outline;
    s.borderWidth = width;
    s.border = border;
    return s;
}

struct PresetCase {
    const char* name;
    std::function<ButtonStyle()> make;
    // Text presets give a text height in millimetres, icon presets a fraction of the button's
    // smaller side.
    double size;
    ButtonStyle::State normal, hover, pressed, selected, disabled;
};

// A function rather than a static table, because the colours have to be read after SetUp has
// loaded the palette.
std::vector<PresetCase> presetCases() {
    using G = GuiColors;
    const Color& blue = G::dlsBlue;
    // Expected as the selected look of the icon, bordered icon and white icon presets, which have
    // no selected colours of their own.
    const ButtonStyle::State defaults;
    // The icon text row needs a lambda because its factory returns an IconTextButtonStyle. The
    // conversion keeps just the ButtonStyle part, so margin, gap, alignment and flipIcon are
    // compared in the flat preset's test instead.
    return {
        {"button", Gui::makeButtonStyle, 4.43, state(G::buttonText, G::buttonBackground, false),
         state(G::buttonTextHover, G::buttonBackgroundHover, true, 2, blue),
         state(G::buttonTextPressed, G::buttonBackgroundPressed, true, 2, blue),
         state(G::buttonTextSelected, G::buttonBackgroundSelected, false),
         state(G::buttonTextDisabled, G::buttonBackgroundDisabled, false)},
        {"main button", Gui::makeMainButtonStyle, 4.43, state(G::buttonMainText, G::buttonMainBackground, false),
         state(G::buttonMainTextHover, G::buttonMainBackgroundHover, true, 2, blue),
         state(G::buttonMainTextPressed, G::buttonMainBackgroundPressed, true, 2, blue),
         state(G::buttonMainTextSelected, G::buttonMainBackgroundSelected, false),
         state(G::buttonMainTextDisabled, G::buttonMainBackgroundDisabled, false)},
        {"icon text", [] { return ButtonStyle(Gui::makeIconTextButtonStyle()); }, 4.43,
         state(G::buttonText, G::buttonBackground, false),
         state(G::buttonTextHover, G::buttonBackgroundHover, true, 2, blue),
         state(G::buttonTextPressed, G::buttonBackgroundPressed, true, 2, blue),
         state(G::buttonTextSelected, G::buttonBackgroundSelected, false),
         state(G::buttonTextDisabled, G::buttonBackgroundDisabled, false)},
        {"icon", Gui::makeIconButtonStyle, 0.7, state(G::buttonText, G::buttonBackground, false),
         state(G::buttonTextHover, G::buttonBackgroundHover, true, 2, NamedColors::white),
         state(G::buttonTextPressed, G::buttonBackgroundPressed, true, 2, NamedColors::white), defaults,
         state(G::buttonTextDisabled, G::buttonBackgroundDisabled, false)},
        {"element icon", Gui::makeElementIconButtonStyle, 0.7,
         state(G::dlsTextAction, G::dlsElementBackground, true, 1, G::dlsElementBorder),
         state(G::dlsTextAction, G::dlsElementBackground, true, 2, blue),
         state(G::dlsTextAction, G::dlsElementBackground, true, 2, blue),
         state(G::dlsTextAction, G::buttonBackgroundSelected, true, 1, G::dlsElementBorder),
         state(G::dlsTextDisabled, G::buttonBackgroundDisabled, true, 1, G::dlsElementBorder)},
        {"bordered icon", Gui::makeBorderedIconButtonStyle, 0.7,
         state(G::dlsTextAction, G::dlsPanelBackground, true, 1, G::dlsPanelBorder),
         state(G::dlsTextAction, G::dlsPanelBackground, true, 2, blue),
         state(G::dlsTextAction, G::dlsPanelBackground, true, 2, blue), defaults,
         state(G::dlsTextDisabled, G::dlsPanelBackground, true, 1, G::dlsPanelBorder)},
        {"white icon", Gui::makeWhiteIconButtonStyle, 0.7,
         state(G::buttonText, NamedColors::transparent, false, 1, NamedColors::transparent),
         state(blue, NamedColors::transparent, false, 1, NamedColors::transparent),
         state(blue, NamedColors::transparent, false, 1, NamedColors::transparent), defaults,
         state(G::dlsTextDisabled, NamedColors::transparent, false, 1, NamedColors::transparent)},
    };
}

// Table and presets read the same palette, so changing a default colour does not fail this test,
// while taking a look's colour from an entry with a different value does.
TEST_F(ButtonStyleTest, PresetsFillEveryLookFromThePalette) {
    for (const PresetCase& c : presetCases()) {
        SCOPED_TRACE(c.name);
        const ButtonStyle style = c.make();
        EXPECT_DOUBLE_EQ(style.size, c.size);
        EXPECT_EQ(style.normal, c.normal);
        EXPECT_EQ(style.hover, c.hover);
        EXPECT_EQ(style.pressed, c.pressed);
        EXPECT_EQ(style.selected, c.selected);
        EXPECT_EQ(style.disabled, c.disabled);
    }
}

// With neither fill nor outline, the text colour alone tells the looks apart: blue for hover and
// pressed, a separate colour for disabled. Normal and selected share one colour and so look alike.
TEST_F(ButtonStyleTest, FlatIconTextPresetDrawsNeitherFillNorOutline) {
    const Gui::IconTextButtonStyle style = Gui::makeFlatIconTextButtonStyle();
    EXPECT_DOUBLE_EQ(style.size, 3.46);
    EXPECT_DOUBLE_EQ(style.margin, 0.0);
    EXPECT_DOUBLE_EQ(style.gap, 0.0);
    EXPECT_EQ(style.alignment, Gui::IconTextButtonStyle::ICON_ABOVE_TEXT);
    EXPECT_TRUE(style.flipIcon);
    for (const ButtonStyle::State* s :
         {&style.normal, &style.hover, &style.pressed, &style.selected, &style.disabled}) {
        EXPECT_FALSE(s->backgroundShown);
        EXPECT_FALSE(s->borderShown);
    }
    EXPECT_EQ(style.normal.text, GuiColors::dlsTextAction);
    EXPECT_EQ(style.selected.text, GuiColors::dlsTextAction);
    EXPECT_EQ(style.hover.text, GuiColors::dlsBlue);
    EXPECT_EQ(style.pressed.text, GuiColors::dlsBlue);
    EXPECT_EQ(style.disabled.text, GuiColors::dlsTextDisabled);

    // The ordinary preset has the same type, which shows that the zero margins, the alignment and
    // the flipped icon belong to the flat one.
    const Gui::IconTextButtonStyle plain = Gui::makeIconTextButtonStyle();
    EXPECT_DOUBLE_EQ(plain.margin, 0.77);
    EXPECT_DOUBLE_EQ(plain.gap, 0.77);
    EXPECT_EQ(plain.alignment, Gui::IconTextButtonStyle::ICON_LEFT);
    EXPECT_FALSE(plain.flipIcon);
}

TEST_F(ButtonStyleTest, PresetsReadThePaletteAsLoadedAndStylesAreValues) {
    // Overrides are written as red, green, blue and alpha in hex. Only dlsBlue is replaced, yet
    // both the main button's background and its hover outline follow it.
    initGuiColors({{"dlsBlue", std::string("112233FF")}});
    ButtonStyle main = Gui::makeMainButtonStyle();
    EXPECT_EQ(main.normal.background, colorFromBytes(0x11, 0x22, 0x33, 0xFF));
    EXPECT_EQ(main.hover.border, colorFromBytes(0x11, 0x22, 0x33, 0xFF));
    // A style that referred to palette entries instead of holding colours would change with this
    // reload.
    initGuiColors({});
    EXPECT_EQ(main.normal.background, colorFromBytes(0x11, 0x22, 0x33, 0xFF));  // the copy keeps its values
}

}  // namespace
