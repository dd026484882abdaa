/*
 * Checks text labels, check boxes with a label, and separator lines. Labels are tested for text
 * placement, size, colour and letting the pointer through; the check box for its fixed natural
 * size, for which part reacts to a click and for when its listener is called; separators by
 * reading back drawn pixels. Tests that draw or click first add the window to a manager and draw a
 * frame, so that layout and screen bounds are settled. Coordinates have y growing upwards, and a
 * window's position is its top left corner, so offsets down into a window are negative.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/LabeledCheckBox.h"
#include "Zava/Graphics/GUI/Components/Separator.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace labeltest {
namespace {

using Gui::Point;

class LabelTest : public kivtest::GuiTest {
protected:
    // A small screen of 160 x 120 pixels, which the positions and pixel reads below rely on.
    LabelTest() : GuiTest(160, 120) {}
};

TEST_F(LabelTest, TheLineIsPlacedByTheAlignedOffsetRule) {
    Gui::LabelText label("Altitude");
    EXPECT_EQ(label.className(), "LabelText");
    label.setSize(120, 30);
    const int tw = label.getTextWidth();
    const int lh = label.getLineHeight();
    ASSERT_GT(tw, 0);
    struct Case {
        int h, v;
        Point text;
    };
    // Alignment 0 keeps the text at the left or top edge, 1 centres it and 2 moves it to the far
    // edge. Vertically the offset includes the line height, so bottom alignment gives -(30 + lh)
    // and not -30.
    const std::vector<Case> cases = {
        {0, 0, {0, 0}},
        {1, 1, {(120 - tw) / 2, -((30 + lh) / 2)}},
        {2, 2, {120 - tw, -(30 + lh)}},
        {0, 1, {0, -((30 + lh) / 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.v);
        label.setAlignment(c.h, c.v);
        label.layoutIfDirty();
        EXPECT_EQ(label.getTextPosition(), c.text);
    }
}

TEST_F(LabelTest, ACentredSixteenPixelLineInThirtyPixelsSitsAtMinusTwentyThree) {
    Gui::LabelText label("X");
    // 16 pixels are 16/96 inch, about 4.23 mm. setTextSize() takes millimetres and returns the
    // line height in pixels.
    const double sixteenPixels = 16.0 * 25.4 / 96.0;  // mm on the 96 ppi fixture display
    const int lineHeight = label.setTextSize(sixteenPixels);
    label.setSize(50, 30);
    label.layoutIfDirty();
    ASSERT_EQ(lineHeight, 16);
    // (30 + 16) / 2 = 23, counted down from the top edge.
    EXPECT_EQ(label.getTextPosition().y, -23);
}

TEST_F(LabelTest, TextSizeSurvivesARescale) {
    Gui::LabelText label("Altitude");
    const int small = label.setTextSize(3.0);
    const int standard = Gui::LabelText("x").getLineHeight();
    // The two sizes must differ, or the last check could not tell a kept size from a return to the
    // standard one.
    ASSERT_NE(small, standard);
    label.rescale();
    EXPECT_EQ(label.getLineHeight(), small);
}

TEST_F(LabelTest, ADisabledLabelDrawsInTheDisabledColourUntilEnabled) {
    auto manager = makeManager();
    Gui::LabelText label("Altitude");
    label.setPosition(10, 100);
    label.setSize(140, 30);
    manager->addChild(&label);
    label.setColor(colorFromBytes(255, 0, 0, 255));
    drawFrame(*manager);
    EXPECT_EQ(label.getTextStyle().color, colorFromBytes(255, 0, 0, 255));
    label.setEnabled(false);
    drawFrame(*manager);
    // Disabling changes only the colour drawn with. The red set before is remembered and returns
    // once the label is enabled.
    EXPECT_EQ(label.getTextStyle().color, GuiColors::dlsTextDisabled);
    label.setEnabled(true);
    drawFrame(*manager);
    EXPECT_EQ(label.getTextStyle().color, colorFromBytes(255, 0, 0, 255));
}

TEST_F(LabelTest, APressOnALabelGoesToTheWindowBelow) {
    auto manager = makeManager();
    RecordingWindow below("Below");
    below.setPosition(0, 120);
    below.setSize(160, 120);
    Gui::LabelText label("Altitude");
    label.setPosition(10, 100);
    label.setSize(140, 30);
    manager->addChild(&below);
    manager->addChild(&label);
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    // The point lies inside the label, which spans x 10..150 and y 70..100, yet the window beneath
    // it handles the click.
    EXPECT_TRUE(driver.click(50, 85).handled);
    EXPECT_EQ(below.clicks, 1);
}

class LabeledCheckBoxTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // The manager is made only after the skip check, as a skipped test has no display to draw
        // on.
        manager = makeManager();
    }
    void TearDown() override {
        manager.reset();
        LabelTest::TearDown();
    }
    std::unique_ptr<Gui::WindowManager> manager;
};

TEST_F(LabeledCheckBoxTest, HasItsNaturalSizeWhateverSizeWasSet) {
    Gui::LabeledCheckBox box("Show grid", nullptr);
    // The box is a square of 6.83 mm, and this edge is also the height of the whole control.
    const int edge = mmToPx(6.83);
    const int width = box.getLabel().getTextWidth() + box.getMargin() + edge;
    // This size is ignored: height and width stay at the natural values even before any layout.
    box.setSize(300, 80);
    EXPECT_EQ(box.height(), edge);
    EXPECT_EQ(box.width(), width);
    box.setPosition(5, 110);
    manager->addChild(&box);
    drawFrame(*manager);
    EXPECT_EQ(box.getBox().getPosition(), (Point{0, 0}));
    EXPECT_EQ(box.getBox().size(), (Gui::Size{edge, edge}));
    EXPECT_EQ(box.getLabel().getPosition(), (Point{edge + box.getMargin(), 0}));
    // The label is as wide as its text: it ends where the natural width ends.
    EXPECT_EQ(box.getLabel().size(), (Gui::Size{box.getLabel().getTextWidth(), edge}));
    EXPECT_EQ(box.getLabel().getPosition().x + box.getLabel().width(), width);
    EXPECT_EQ(box.className(), "LabeledCheckBox");
}

TEST_F(LabeledCheckBoxTest, OnlyTheBoxTogglesAndTellsOnce) {
    std::vector<bool> changes;
    Gui::LabeledCheckBox box("Show grid", [&changes](bool checked) { changes.push_back(checked); });
    EXPECT_TRUE(changes.empty());  // the unchecking at construction reaches nobody
    box.setPosition(5, 110);
    manager->addChild(&box);
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    const Gui::Bounds label = box.getLabel().getBounds();
    // The middle of the label is clicked first, to show that the text does not toggle the box.
    driver.click((label.left + label.right) / 2, (label.bottom + label.top) / 2);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(box.isChecked());
    const Gui::Bounds square = box.getBox().getBounds();
    driver.click((square.left + square.right) / 2, (square.bottom + square.top) / 2);
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_TRUE(box.isChecked());

    // The second argument decides whether the listener is told. The silent change leaves the list
    // at one entry, the next one adds a second.
    box.setChecked(false, false);
    EXPECT_EQ(changes, std::vector<bool>{true});
    box.setChecked(true, true);
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
}

TEST_F(LabeledCheckBoxTest, DisablingReachesBoxAndLabel) {
    std::vector<bool> changes;
    Gui::LabeledCheckBox box("Show grid", [&changes](bool checked) { changes.push_back(checked); });
    box.setPosition(5, 110);
    manager->addChild(&box);
    drawFrame(*manager);
    box.setEnabled(false);
    EXPECT_FALSE(box.getBox().isEnabled());
    EXPECT_FALSE(box.getLabel().isEnabled());
    kivtest::GuiDriver driver(*manager);
    const Gui::Bounds square = box.getBox().getBounds();
    driver.click((square.left + square.right) / 2, (square.bottom + square.top) / 2);
    EXPECT_TRUE(changes.empty());
    // Without a listener the box must still toggle, so the state is checked and the list stays
    // empty.
    box.setOnChange(nullptr);
    box.setEnabled(true);
    driver.click((square.left + square.right) / 2, (square.bottom + square.top) / 2);
    EXPECT_TRUE(box.isChecked());
    EXPECT_TRUE(changes.empty());
}

// Turns a colour of floats from 0 to 1 into bytes, rounded to the nearest. Alpha is fixed at 255
// here and in opaque(), so that a comparison depends on red, green and blue alone.
std::array<int, 4> opaqueBytes(const Color& colour) {
    const auto byte = [](float c) { return static_cast<int>(std::lround(c * 255.0f)); };
    return {byte(colour.r), byte(colour.g), byte(colour.b), 255};
}

std::array<std::uint8_t, 4> opaque(std::array<std::uint8_t, 4> pixel) {
    pixel[3] = 255;
    return pixel;
}

TEST_F(LabelTest, ASeparatorIsAOnePixelLineThroughTheMiddle) {
    auto manager = makeManager();
    Gui::Separator vertical(true);
    Gui::Separator horizontal(false);
    EXPECT_EQ(vertical.className(), "Separator");
    vertical.setPosition(20, 100);  // x 20..40, y 60..100
    vertical.setSize(20, 40);
    horizontal.setPosition(60, 100);  // x 60..140, y 80..100
    horizontal.setSize(80, 20);
    manager->addChild(&vertical);
    manager->addChild(&horizontal);
    drawFrame(*manager);
    const std::array<int, 4> line = opaqueBytes(GuiColors::dlsElementBorder);
    const std::array<int, 4> screen = opaqueBytes(GuiColors::dlsPanelBackground);
    // The middle of x 20..40 is 30, so column 30 carries the line and its neighbours 29 and 31
    // show the background. This pins the width to one pixel.
    EXPECT_TRUE(kivtest::nearColor(opaque(pixel(30, 80)), line));
    EXPECT_TRUE(kivtest::nearColor(opaque(pixel(29, 80)), screen));
    EXPECT_TRUE(kivtest::nearColor(opaque(pixel(31, 80)), screen));
    // The middle of y 80..100 is 90, and the line fills the pixel row just below it, row 89.
    EXPECT_TRUE(kivtest::nearColor(opaque(pixel(100, 89)), line));
    EXPECT_TRUE(kivtest::nearColor(opaque(pixel(100, 90)), screen));
    EXPECT_TRUE(kivtest::nearColor(opaque(pixel(100, 88)), screen));
}

}  // namespace
}  // namespace labeltest
