/*
 * Draws the debug window, first with its warning and then with fixed console lines, and the layout
 * test window, and compares each picture with a named reference. Screen sizes, positions and log
 * texts are constants so that the pictures repeat. A few direct checks on colour, spacing and item
 * count go with the comparisons.
 */
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "screens/debug/LayoutTestWindow.h"
#include "tests/screens/debug/DebugWindowFixture.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace debugrendertest {
namespace {

constexpr int WIDTH = 330;
constexpr int HEIGHT = 570;

// Turns channels from 0..1 into 0..255, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128. Alpha is
// set to 255 here and in asOpaque, so only the colour decides a comparison.
std::array<int, 4> opaque(const Color& color) {
    return {static_cast<int>(color.r * 255.0f + 0.5f), static_cast<int>(color.g * 255.0f + 0.5f),
            static_cast<int>(color.b * 255.0f + 0.5f), 255};
}

std::array<std::uint8_t, 4> asOpaque(std::array<std::uint8_t, 4> pixel) {
    pixel[3] = 255;
    return pixel;
}

/// The docked debug window on a screen just large enough for it.
class DebugRenderTest : public debugwindowfixture::DebugWindowFixture {
protected:
    DebugRenderTest() : DebugWindowFixture(WIDTH, HEIGHT) {}

    // The warning is left showing; a test that wants the console has to hide it first.
    Gui::DebugWindow& openHere() {
        open(WIDTH, HEIGHT);
        frame();
        return *window;
    }
};

TEST_F(DebugRenderTest, TheWarningCoversTheWindow) {
    Gui::DebugWindow& debug = openHere();
    kivtest::expectRendering(target(), "debug-window-warning", {4, 0.002});

    Gui::Private::WarningWindow& warning = debug.getWarningWindow();
    const Gui::TextButton& ok = warning.getOkButton();
    // Samples a point three pixels inside the button's lower left corner; y grows upwards.
    EXPECT_TRUE(kivtest::nearColor(asOpaque(target().pixel(ok.left() + 3, ok.bottom() + 3)),
                                   opaque(GuiColors::buttonMainBackground), 8))
        << "the main-style OK along the bottom";
    const Gui::TextButton& close = warning.getCloseButton();
    EXPECT_EQ(close.bottom() - ok.top(), warning.getMargin());
}

TEST_F(DebugRenderTest, TheConsoleListsFixedLogLines) {
    Gui::DebugWindow& debug = openHere();
    debug.getWarningWindow().hide();
    debug.getConsoleTab().getLines().clear();
    const zuz::ModuleId util = zuz::moduleId("UTIL");
    for (const char* line : {"Execute command: HELP", "Available console commands: \n\n    CLEAR clear the graphics console",
                             "Unknown command FROBNICATE", "Log levels: \n    MAIN:INFO    UTIL:VER3"}) {
        writer.write(zuz::LOG_INFO, util, std::string(line) + "\n", "Kiv");
    }
    frame();
    frame();
    // The four writes become 1 + 3 + 1 + 2 = 7 items, since each line break starts a new one, even
    // for an empty line.
    ASSERT_EQ(lines().size(), 7U);
    kivtest::expectRendering(target(), "debug-console-lines", {4, 0.003});
}

class LayoutTestRenderTest : public kivtest::GuiTest {
protected:
    LayoutTestRenderTest() : GuiTest(420, 420) {}
};

TEST_F(LayoutTestRenderTest, NineRowsAndClose) {
    auto manager = makeManager();
    Gui::LayoutTestWindow window;
    window.setSize(400, 400);
    // The position is the top left corner, so the window spans 10 to 410 both ways, leaving 10
    // pixels around it.
    window.setPosition(10, 410);
    window.show();
    manager->addChild(&window);
    drawFrame(*manager);
    drawFrame(*manager);
    kivtest::expectRendering(target(), "layout-test-window", {4, 0.002});
    // The window is declared after the manager and so destroyed before it; taking it out first
    // leaves the manager no pointer to a dead window.
    manager->removeChild(&window);
}

}  // namespace
}  // namespace debugrendertest
