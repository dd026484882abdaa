/*
 * Renders a sheet of button presets in five looks together with check boxes, and checks sampled
 * pixels against colours worked out from the same styles. The fixture supplies the preset table
 * and the pixel helpers; the test builds the buttons, brings them into their looks by direct mouse
 * calls and setters, and reads the picture back. One frame must be drawn before the events,
 * because their coordinates come from the placed bounds, and another before pixels are read. Last
 * comes a comparison of the whole picture under the name "buttons".
 */
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/CheckBox.h"
#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "Zava/Graphics/GUI/Components/IconTextButton.h"
#include "Zava/Graphics/GUI/Components/LabeledCheckBox.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace buttonsrendertest {
namespace {

// The values double as indices into LOOK_NAMES, the table in stateOf and the rows of each buttons
// column, so the order has to stay the same in all of them. LOOK_COUNT is the loop bound and not a
// look.
enum Look { NORMAL, HOVER, PRESSED, SELECTED, DISABLED, LOOK_COUNT };

const char* const LOOK_NAMES[] = {"normal", "hover", "pressed", "selected", "disabled"};

const Gui::ButtonStyle::State& stateOf(const Gui::ButtonStyle& style, int look) {
    // The order must follow Look. A valid look lies in 0..4, so LOOK_COUNT must not be passed.
    const Gui::ButtonStyle::State* states[] = {&style.normal, &style.hover, &style.pressed, &style.selected,
                                               &style.disabled};
    return *states[look];
}

std::array<int, 3> rgb(const Color& colour) {
    // Rounds to the nearest byte instead of cutting off: 0.5 gives 127.5 and so 128.
    const auto byte = [](float c) { return static_cast<int>(std::lround(c * 255.0f)); };
    return {byte(colour.r), byte(colour.g), byte(colour.b)};
}

/// The colour over the screen background as blend mode 1 leaves it.
std::array<int, 3> over(const Color& colour, const Color& below) {
    const float a = colour.a;
    // White at alpha 0.5 over black gives 0.5 in each channel, which rgb turns into 128. The alpha
    // of below plays no part.
    return rgb(Color{colour.r * a + below.r * (1 - a), colour.g * a + below.g * (1 - a),
                     colour.b * a + below.b * (1 - a), 1.0f});
}

bool near(const std::array<std::uint8_t, 4>& actual, const std::array<int, 3>& expected, int tolerance) {
    for (int k = 0; k < 3; ++k) {
        // Compares red, green and blue but not the fourth channel. The tolerance is inclusive:
        // with 3, the value 100 matches 103 but not 104.
        if (std::abs(static_cast<int>(actual[static_cast<std::size_t>(k)]) - expected[static_cast<std::size_t>(k)]) >
            tolerance) {
            return false;
        }
    }
    return true;
}

unsigned int squareIcon(int size) {
    return getSquareIcon(size);
}

/// One button per preset (columns) in each of the five looks (rows), then the
/// three states of a check box and a labelled check box along the bottom.
class ButtonsRenderTest : public kivtest::GuiTest {
protected:
    // Eight columns fit the 320 pixels of width: the last starts at 2 + 7 * 40 = 282 and ends at
    // 319. The fifth row has its top at 158 - 4 * 25 = 58 and its bottom at 36, above the check
    // boxes, whose top is at 30.
    static constexpr int COLUMN_STEP = 40;
    static constexpr int BUTTON_WIDTH = 37;
    static constexpr int ROW_STEP = 25;
    static constexpr int BUTTON_HEIGHT = 22;

    struct Preset {
        const char* name;
        Gui::ButtonStyle style;
        // Builds a fresh button on each call, since a preset is shown in five looks at once.
        std::function<std::unique_ptr<Gui::ButtonBase>()> make;
        /// The icon's middle shows the text colour exactly.
        bool iconInTheMiddle;
        /// The icon lies at the left edge: the fill shows above it.
        bool iconAtTheLeft = false;
    };

    ButtonsRenderTest() : GuiTest(320, 160) {}

    static std::vector<Preset> presets() {
        // The inner lambda captures make by value because it runs only after this call has
        // returned.
        const auto text = [](Gui::ButtonStyle (*make)()) {
            return [make] { return std::make_unique<Gui::TextButton>("OK", make(), nullptr); };
        };
        const auto icon = [](Gui::ButtonStyle (*make)()) {
            return [make] { return std::make_unique<Gui::IconButton>(squareIcon, make(), nullptr); };
        };
        const auto iconText = [](Gui::IconTextButtonStyle (*make)()) {
            return [make] { return std::make_unique<Gui::IconTextButton>("A", make(), squareIcon, nullptr); };
        };
        return {
            {"button", Gui::makeButtonStyle(), text(Gui::makeButtonStyle), false},
            {"main button", Gui::makeMainButtonStyle(), text(Gui::makeMainButtonStyle), false},
            {"icon", Gui::makeIconButtonStyle(), icon(Gui::makeIconButtonStyle), true},
            {"white icon", Gui::makeWhiteIconButtonStyle(), icon(Gui::makeWhiteIconButtonStyle), true},
            {"bordered icon", Gui::makeBorderedIconButtonStyle(), icon(Gui::makeBorderedIconButtonStyle), true},
            {"element icon", Gui::makeElementIconButtonStyle(), icon(Gui::makeElementIconButtonStyle), true},
            {"icon text", Gui::makeIconTextButtonStyle(), iconText(Gui::makeIconTextButtonStyle), false, true},
            {"flat icon text", Gui::makeFlatIconTextButtonStyle(), iconText(Gui::makeFlatIconTextButtonStyle), false},
        };
    }

    /// Whether some pixel inside the button, clear of its outline, shows the colour.
    bool showsColour(const Gui::Window& button, const std::array<int, 3>& colour) const {
        const Gui::Bounds b = button.getBounds();
        // For a 37 x 22 button this scans 31 x 16 pixels. Where a glyph falls is not known here,
        // so one matching pixel is enough.
        for (int y = b.bottom + 3; y < b.top - 3; ++y) {
            for (int x = b.left + 3; x < b.right - 3; ++x) {
                if (near(pixel(x, y), colour, 12)) {
                    return true;
                }
            }
        }
        return false;
    }

    static Gui::PointerEvent at(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        return Gui::PointerEvent(1, (b.left + b.right) / 2, (b.bottom + b.top) / 2, false, 0);
    }
};

TEST_F(ButtonsRenderTest, EveryPresetInEveryLookWithCheckBoxes) {
    auto manager = makeManager();
    const std::vector<Preset> sheet = presets();
    std::vector<std::vector<std::unique_ptr<Gui::ButtonBase>>> buttons(sheet.size());
    for (std::size_t column = 0; column < sheet.size(); ++column) {
        for (int look = 0; look < LOOK_COUNT; ++look) {
            std::unique_ptr<Gui::ButtonBase> button = sheet[column].make();
            button->setPosition(2 + static_cast<int>(column) * COLUMN_STEP, 158 - look * ROW_STEP);
            button->setSize(BUTTON_WIDTH, BUTTON_HEIGHT);
            // The manager gets a raw pointer while buttons keeps the ownership; moving the
            // unique_ptr afterwards leaves the button at its address.
            manager->addChild(button.get());
            buttons[column].push_back(std::move(button));
        }
    }
    Gui::CheckBox unchecked, checked, partial;
    checked.setChecked(true, false);
    partial.setPartial(true);
    Gui::CheckBox* boxes[] = {&unchecked, &checked, &partial};
    for (int k = 0; k < 3; ++k) {
        boxes[k]->setPosition(4 + 32 * k, 30);
        boxes[k]->setSize(26, 26);
        manager->addChild(boxes[k]);
    }
    Gui::LabeledCheckBox labelled("Grid", nullptr);
    labelled.setChecked(true, false);
    labelled.setPosition(104, 30);
    manager->addChild(&labelled);
    drawFrame(*manager);  // places everything on screen

    for (auto& column : buttons) {
        Gui::PointerEvent hover = at(*column[HOVER]);
        // Sent straight to the button and not through the manager, so that one button per column
        // can be hovered and another pressed in the same frame.
        column[HOVER]->mouseMove(hover);
        Gui::PointerEvent press = at(*column[PRESSED]);
        column[PRESSED]->mouseDown(press);
        column[SELECTED]->setSelected(true);
        column[DISABLED]->setEnabled(false);
    }
    drawFrame(*manager);

    const Color& screen = GuiColors::dlsPanelBackground;
    for (std::size_t column = 0; column < sheet.size(); ++column) {
        for (int look = 0; look < LOOK_COUNT; ++look) {
            SCOPED_TRACE(std::string(sheet[column].name) + ", " + LOOK_NAMES[look]);
            const Gui::ButtonBase& button = *buttons[column][static_cast<std::size_t>(look)];
            const Gui::ButtonStyle::State& expected = stateOf(sheet[column].style, look);
            // Ends the test on a wrong state, because the colours below are worked out from the
            // expected one.
            ASSERT_EQ(button.getCurrentState(), expected);
            const Gui::Bounds b = button.getBounds();
            const std::array<int, 3> fill = expected.backgroundShown ? over(expected.background, screen) : rgb(screen);
            // In the top row, with bounds 136..158, the sample is taken at y 147, or at y 155 for
            // an icon at the left edge, which would otherwise cover the fill.
            const int fillY = sheet[column].iconAtTheLeft ? b.top - 3 : (b.bottom + b.top) / 2;
            EXPECT_TRUE(near(pixel(b.left + 3, fillY), fill, 3)) << "fill";
            // An opaque text colour comes out of over unchanged, whatever lies below it.
            const std::array<int, 3> text =
                over(expected.text, expected.backgroundShown ? expected.background : screen);
            // An icon covers the centre, so one exact pixel will do; text has to be searched for.
            if (sheet[column].iconInTheMiddle) {
                EXPECT_TRUE(near(pixel((b.left + b.right) / 2, (b.bottom + b.top) / 2), text, 3)) << "icon";
            } else {
                EXPECT_TRUE(showsColour(button, text)) << "text";
            }
        }
    }

    const Gui::ButtonStyle& boxStyle = unchecked.getStyle();
    const std::array<int, 3> mark = rgb(boxStyle.normal.text);
    for (Gui::CheckBox* box : boxes) {
        const Gui::Bounds b = box->getBounds();
        EXPECT_TRUE(near(pixel(b.left + 2, b.bottom + 3), rgb(boxStyle.normal.background), 3)) << "box fill";
    }
    // This can hold only while mark and the box background differ by more than 12 in some channel.
    EXPECT_FALSE(showsColour(unchecked, mark));
    EXPECT_TRUE(showsColour(checked, mark));
    const Gui::Bounds bar = partial.getBounds();
    EXPECT_TRUE(near(pixel((bar.left + bar.right) / 2, (bar.bottom + bar.top) / 2), mark, 3)) << "partial bar";
    EXPECT_TRUE(showsColour(labelled.getBox(), mark));
    EXPECT_TRUE(showsColour(labelled.getLabel(), rgb(GuiColors::dlsText)));

    kivtest::expectRendering(target(), "buttons", {4, 0.002});
    for (auto& column : buttons) {
        // Ends the presses begun by mouseDown before the buttons are destroyed, and only after the
        // picture has been compared.
        column[PRESSED]->mouseCancel();
    }
}

}  // namespace
}  // namespace buttonsrendertest
