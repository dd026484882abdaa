#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/GUI/Components/BlackBoxWindow.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

namespace windowtreerendertest {
namespace {

/// A window that fills its area and outlines it, drawn in its own frame.
class FramedWindow : public RecordingWindow {
public:
    FramedWindow(const Color& fill, const Color& outline) {
        mFrame.setColors(fill, outline);
        mFrame.setBorder(1.0, 0);
    }
    int layout() override {
        mFrame.setPosition(0, 0);
        mFrame.setSize(width(), height());
        return RecordingWindow::layout();
    }
    void drawSelf() override { mFrame.draw(); }

private:
    BorderedRoundedRect mFrame;
};

std::array<int, 4> rgba(int r, int g, int b, int a) {
    return {r, g, b, a};
}

// The screen shows no alpha; blending leaves some in the target.
std::array<std::uint8_t, 4> opaque(std::array<std::uint8_t, 4> pixel) {
    pixel[3] = 255;
    return pixel;
}

class WindowTreeRenderTest : public kivtest::GuiTest {
protected:
    WindowTreeRenderTest() : GuiTest(160, 120) {}
};

// Three nested framed windows; a backdrop inside the middle one darkens it and
// the innermost, and takes their input.
TEST_F(WindowTreeRenderTest, NestedWindowsWithABackdropOverOne) {
    auto manager = makeManager();
    const Color light = colorFromBytes(220, 220, 220, 255);
    FramedWindow outer(colorFromBytes(40, 70, 140, 255), light);
    FramedWindow middle(colorFromBytes(40, 140, 70, 255), light);
    FramedWindow inner(colorFromBytes(180, 50, 50, 255), light);
    Gui::BlackBoxWindow backdrop;
    backdrop.setDrawUpward(false);
    outer.setPosition(8, 112);  // screen x 8..152, y 8..112
    outer.setSize(144, 104);
    middle.setPosition(12, -12);  // screen x 20..116, y 28..100
    middle.setSize(96, 72);
    inner.setPosition(12, -12);  // screen x 32..76, y 56..88
    inner.setSize(44, 32);
    manager->addChild(&outer);
    outer.addChild(&middle);
    middle.addChild(&inner);
    middle.addChild(&backdrop);
    drawFrame(*manager);

    EXPECT_EQ(backdrop.getBounds(), middle.getBounds());
    EXPECT_TRUE(kivtest::nearColor(pixel(3, 3), rgba(32, 32, 32, 255))) << "screen";
    EXPECT_TRUE(kivtest::nearColor(pixel(140, 20), rgba(40, 70, 140, 255))) << "outer";
    EXPECT_TRUE(kivtest::nearColor(pixel(8, 60), rgba(220, 220, 220, 255))) << "outer's outline";
    // Black at 0x88 over the middle and the inner window leaves 0x77 / 0xFF of them.
    EXPECT_TRUE(kivtest::nearColor(opaque(pixel(100, 40)), rgba(19, 65, 33, 255))) << "middle, darkened";
    EXPECT_TRUE(kivtest::nearColor(opaque(pixel(50, 70)), rgba(84, 23, 23, 255))) << "inner, darkened";
    kivtest::expectRendering(target(), "window_tree", {4, 0.002});

    // A backdrop takes every press that reaches it, wherever it is.
    kivtest::GuiDriver driver(*manager);
    EXPECT_TRUE(driver.click(50, 70).handled);
    EXPECT_TRUE(driver.click(140, 20).handled);
    EXPECT_EQ(inner.presses, 0);
    EXPECT_EQ(middle.clicks + outer.clicks, 0);
    backdrop.hide();
    driver.click(50, 70);
    driver.click(140, 20);
    EXPECT_EQ(inner.clicks, 1);
    EXPECT_EQ(outer.clicks, 1);
}

}  // namespace
}  // namespace windowtreerendertest
