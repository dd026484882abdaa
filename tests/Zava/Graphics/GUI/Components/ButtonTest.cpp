/*
 * Drives text, icon and icon-text buttons with simulated mouse input and checks their callbacks,
 * current looks, measured sizes and, for the highlight frame, drawn pixels. The fixture owns a
 * window manager and a driver that feeds it input; a test places its button under the manager,
 * sends input in screen pixels and then asks the button for its state. Window positions name the
 * upper left corner and y points up, so a window extends downwards from its position and places
 * inside a button have negative y. Layout tests compute their expected values from the same font
 * and millimetre conversion the buttons use.
 */
#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/TextStyle.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "Zava/Graphics/GUI/Components/IconTextButton.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// A 320 x 160 screen; the button under test lies at x 20..100, y 100..140
/// (screen pixels, y up). The click tolerance is mmToPx(20) = 76 px.
class ButtonTest : public kivtest::GuiTest {
protected:
    ButtonTest() : GuiTest(320, 160) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skip inside GuiTest::SetUp only leaves that function, so it has to be checked here
        // before a manager is made. TearDown still runs after a skip, and resetting the empty
        // pointers then does nothing.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    void TearDown() override {
        // The driver was built on the manager, so it goes first, and both go before the base class
        // cleans up.
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // With the position at y 140 and a height of 40 the button reaches down to y 100. A frame is
    // drawn at once, so tests start with a button that has been through drawing.
    void place(Gui::Window& button, int width = 80, int height = 40) {
        button.setPosition(20, 140);
        button.setSize(width, height);
        manager->addChild(&button);
        drawFrame(*manager);
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(ButtonTest, AClickRunsTheCallbackOnce) {
    int clicks = 0;
    Gui::TextButton button("OK", Gui::makeButtonStyle(), [&clicks] { ++clicks; });
    place(button);
    // The middle of the button; x = 200 further down lies outside it, where no window takes the
    // click.
    EXPECT_TRUE(driver->click(60, 120).handled);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(driver->click(200, 120).handled);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, APressThatLeavesShowsThePressedLookOnlyWhileItCountsAndClicksWhenBack) {
    int clicks = 0;
    const Gui::ButtonStyle style = Gui::makeButtonStyle();
    Gui::TextButton button("OK", style, [&clicks] { ++clicks; });
    place(button);
    driver->press(60, 120);
    EXPECT_EQ(button.getCurrentState(), style.pressed);
    // 80 px from the press point, beyond the 76 px tolerance, and 40 px past the button's right
    // edge.
    driver->dragTo(60 + 80, 120);
    EXPECT_EQ(button.getCurrentState(), style.normal);
    // The press was suspended, not cancelled: back within reach it counts again, and the release
    // clicks.
    driver->dragTo(60 + 5, 120);
    EXPECT_EQ(button.getCurrentState(), style.pressed);
    driver->release(65, 120);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.getCurrentState(), style.hover);  // the mouse rests on it

    // The same way out, but released there: the count stays at 1.
    driver->press(60, 120);
    driver->dragTo(60 + 80, 120);
    driver->release(60 + 80, 120);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ADisabledButtonIgnoresInputAndLooksDisabledWhateverElseHolds) {
    int clicks = 0;
    const Gui::ButtonStyle style = Gui::makeButtonStyle();
    Gui::TextButton button("OK", style, [&clicks] { ++clicks; });
    place(button);
    // Selected and hovered at once, so the disabled look has two others to override.
    button.setSelected(true);
    driver->move(60, 120);
    button.setEnabled(false);
    EXPECT_EQ(button.getCurrentState(), style.disabled);
    // Press and release are still reported as handled although nothing is clicked: a disabled
    // button consumes them.
    EXPECT_TRUE(driver->press(60, 120).handled);
    EXPECT_EQ(button.getCurrentState(), style.disabled);
    EXPECT_TRUE(driver->release(60, 120).handled);
    EXPECT_EQ(clicks, 0);
    button.setEnabled(true);
    // The ignored press leaves nothing behind; after enabling, one click counts once.
    driver->click(60, 120);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ASelectedButtonShowsTheHoverLookWhileHovered) {
    const Gui::ButtonStyle style = Gui::makeButtonStyle();
    // A null callback is allowed; the click at the end is handled all the same.
    Gui::TextButton button("OK", style, nullptr);
    place(button);
    button.setSelected(true);
    EXPECT_EQ(button.getCurrentState(), style.selected);
    driver->move(60, 120);
    EXPECT_EQ(button.getCurrentState(), style.hover);
    driver->move(200, 120);
    EXPECT_EQ(button.getCurrentState(), style.selected);
    EXPECT_TRUE(driver->click(60, 120).handled);  // no callback: nothing happens
}

/// Draws its children, then the highlight frame of the one button it holds.
class FramingContainer : public Gui::Window {
public:
    // Keeps a reference to the button, which therefore has to be declared before the container and
    // outlive it.
    explicit FramingContainer(Gui::ButtonBase& button) : mButton(button) { addChild(&button); }
    void drawOverlay() override { mButton.drawHighlightFrame(); }

private:
    Gui::ButtonBase& mButton;
};

TEST_F(ButtonTest, TheHighlightFrameIsDrawnOnRequestWhileHighlighted) {
    // The hover look has the outline's colour and width but does not show it itself.
    Gui::ButtonStyle style = Gui::makeButtonStyle();
    // With the button's own outline off, a red edge can come only from the container's
    // drawOverlay.
    style.hover.borderShown = false;
    style.hover.border = Color{1.0f, 0.0f, 0.0f, 1.0f};
    Gui::TextButton button("OK", style, nullptr);
    // Relative to the container, whose upper left corner is at (20, 140) on the screen.
    button.setPosition(0, 0);
    button.setSize(80, 40);
    FramingContainer container(button);
    container.setPosition(20, 140);  // the button at x 20..100, y 100..140
    container.setSize(80, 40);
    manager->addChild(&container);
    drawFrame(*manager);
    // Samples the leftmost column at half height, where the frame's left side lies. High red with
    // low green rules out white and grey. The pixel is read anew at each call, so a frame has to
    // be drawn between a change and the check.
    const auto red = [this] { return pixel(20, 120)[0] > 200 && pixel(20, 120)[1] < 60; };

    driver->move(60, 120);
    drawFrame(*manager);
    EXPECT_FALSE(red());  // hidden by default
    button.setHighlightFrameHidden(false);
    drawFrame(*manager);
    EXPECT_TRUE(red());
    driver->move(200, 120);
    drawFrame(*manager);
    EXPECT_FALSE(red());  // not highlighted
}

// One line of text gets a fixed height of 8.18 mm, while other counts get the line heights plus
// four margins, so an empty text still has 4 margins. A final line end adds no line here, unlike
// in the text wrapper, but getText still returns it.
TEST_F(ButtonTest, TextButtonLinesAndPreferredSize) {
    const Gui::ButtonStyle style = Gui::makeButtonStyle();
    // Serves for measuring alone, so the colour does not matter.
    const TextStyle text(getFontByMillimetres(style.size), Color{});
    const int lineHeight = text.getLineHeight();
    const int margin = mmToPx(Gui::Window::MARGIN_MM);
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        int height;
    };
    const std::vector<Case> cases = {
        {"Cancel", {"Cancel"}, mmToPx(8.18)},
        {"Cancel\n", {"Cancel"}, mmToPx(8.18)},
        {"Send\nnow", {"Send", "now"}, 2 * lineHeight + 4 * margin},
        {"", {}, 4 * margin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Gui::TextButton button(c.text, style, nullptr);
        EXPECT_EQ(button.getLines(), c.lines);
        EXPECT_EQ(button.getText(), c.text);
        EXPECT_EQ(button.getPreferredHeight(), c.height);
        int widest = 0;
        for (const std::string& line : c.lines) {
            widest = std::max(widest, text.getTextWidth(line));
        }
        EXPECT_EQ(button.getPreferredWidth(), widest + 2 * margin);
        button.fitToText();
        EXPECT_EQ(button.width(), widest + 2 * margin);
        EXPECT_EQ(button.height(), c.height);
        // An odd width shows the rounding: a text 40 px wide would start at (101 - 40) / 2 = 30.
        button.setSize(101, 40);
        EXPECT_EQ(button.getLineX("Send"), (101 - text.getTextWidth("Send")) / 2);
    }
}

TEST_F(ButtonTest, TextButtonKeepsItsStyleTextHeightThroughARescale) {
    Gui::TextButton button("Clear", Gui::makeFlatIconTextButtonStyle(), nullptr);
    const int small = getFontByMillimetres(3.46)->getLineHeight();
    // If both heights came to the same pixel size, the checks below could not tell the style's
    // height from the window default.
    ASSERT_NE(small, getFontByMillimetres(Gui::Window::TEXT_HEIGHT_MM)->getLineHeight());
    EXPECT_EQ(button.getTextStyle().getLineHeight(), small);
    button.rescale();
    EXPECT_EQ(button.getTextStyle().getLineHeight(), small);
}

TEST_F(ButtonTest, IconButtonDrawsItsIconAtTheStyleFractionOfTheSmallerSide) {
    std::vector<int> asked;
    Gui::IconButton button(
        [&asked](int size) {
            // Records the requested size and returns texture 0, so the test needs no real icon.
            asked.push_back(size);
            return 0u;
        },
        Gui::makeIconButtonStyle(), nullptr);
    // Placing draws a frame, so the icon has been requested by now. The smaller side counts: 20 *
    // 0.7 = 14.
    place(button, 40, 20);
    EXPECT_EQ(button.getIconSize(), 14);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), 14);
    // Changes the size in the button's own copy of the style, as getStyle shows.
    button.setIconScale(0.5);
    EXPECT_EQ(button.getIconSize(), 10);
    EXPECT_DOUBLE_EQ(button.getStyle().size, 0.5);
    button.setSize(41, 61);
    EXPECT_EQ(button.getIconSize(), 21);  // 20.5 rounds up
}

TEST_F(ButtonTest, IconTextButtonArrangesIconAndTextByAlignment) {
    const int m = mmToPx(0.77);
    const int g = mmToPx(0.77);
    const int w = 120;
    const int h = 40;
    struct Case {
        int alignment;
        int edge;  // with the line height lh added
        // Relative to the button's upper left corner. The icon is placed by its upper left corner,
        // the text by the bottom of its line.
        int iconX, iconY, textX, textY;
    };
    for (int alignment = 0; alignment < 4; ++alignment) {
        SCOPED_TRACE(alignment);
        Gui::IconTextButtonStyle style = Gui::makeIconTextButtonStyle();
        style.alignment = alignment;
        Gui::IconTextButton button("Paste", style, 0u, nullptr);
        place(button, w, h);
        const int lh = button.getTextStyle().getLineHeight();
        const int tw = button.getTextStyle().getTextWidth("Paste");
        // Room left for the icon when it shares the height with the text. With m = g = 3 and lh =
        // 17, say, this is 40 - 6 - 17 - 3 = 14, and the icon starts at x (120 - 14) / 2 = 53.
        const int stacked = h - 2 * m - lh - g;
        const int side = h - 2 * m;
        // The rows must stand in the order of the alignment values, because the lookup below goes
        // by index: icon under the text, over it, left of it, right of it.
        const std::vector<Case> expected = {
            {0, stacked, (w - stacked) / 2, -(m + lh + g), (w - tw) / 2, -(m + lh)},
            {1, stacked, (w - stacked) / 2, -m, (w - tw) / 2, m - h},
            {2, side, m, -m, m + side + g, -((h + lh) / 2)},
            {3, side, w - side - m, -m, w - side - tw - g - m, -((h + lh) / 2)},
        };
        const Case& c = expected[static_cast<std::size_t>(alignment)];
        EXPECT_EQ(button.getIconSize(), c.edge);
        EXPECT_EQ(button.getIconPosition(), (Gui::Point{c.iconX, c.iconY}));
        EXPECT_EQ(button.getTextPosition(), (Gui::Point{c.textX, c.textY}));
        // Side by side, h already contains the icon and both margins, since side + 2 * m = h.
        // Stacked, the wider of text and icon decides, without margins.
        const int preferred = alignment >= 2 ? tw + h + g : std::max(tw, stacked);
        EXPECT_EQ(button.getPreferredWidth(), preferred);
        // The button ends with this pass of the loop, and the next one is placed at the same spot.
        manager->removeChild(&button);
    }
    // At this height the icon fits in all four arrangements, so the warning tested next must not
    // appear.
    EXPECT_FALSE(log.contains("IconButtonText"));
}

// This preset stacks icon and text without margin or gap. Its 3.46 mm text is about 13 px high at
// this scale, more than the button's 10 px, so the icon's edge comes out at zero or below; the
// frame is drawn nevertheless.
TEST_F(ButtonTest, IconTextButtonTooSmallForItsIconSaysSo) {
    Gui::IconTextButtonStyle style = Gui::makeFlatIconTextButtonStyle();
    Gui::IconTextButton button("Paste", style, 0u, nullptr);
    place(button, 80, 10);
    EXPECT_LE(button.getIconSize(), 0);
    EXPECT_TRUE(log.contains("IconButtonText: icon can not fit properly!"));
}

// The button is never placed: its text height is already right after construction, and rescale has
// to derive it from the style again.
TEST_F(ButtonTest, IconTextButtonTakesItsTextHeightFromTheStyle) {
    Gui::IconTextButton button("Paste", Gui::makeFlatIconTextButtonStyle(), 0u, nullptr);
    const int small = getFontByMillimetres(3.46)->getLineHeight();
    EXPECT_EQ(button.getTextStyle().getLineHeight(), small);
    button.rescale();
    EXPECT_EQ(button.getTextStyle().getLineHeight(), small);
}

}  // namespace
