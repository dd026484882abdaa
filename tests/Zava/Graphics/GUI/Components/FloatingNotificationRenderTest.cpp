#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Graphics/GUI/Components/FloatingWindow.h"
#include "Zava/Graphics/GUI/Components/NotificationWindow.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

/// A floating window that draws what the toolkit gives it: its frame and its pointer.
class PlainFloatingWindow : public Gui::FloatingWindow {
public:
    void drawSelf() override {
        mFrame.draw();
        drawPointer();
    }
};

std::array<int, 4> opaqueOf(const Color& color) {
    return {static_cast<int>(color.r * 255.0f + 0.5f), static_cast<int>(color.g * 255.0f + 0.5f),
            static_cast<int>(color.b * 255.0f + 0.5f), 255};
}

std::array<std::uint8_t, 4> opaque(std::array<std::uint8_t, 4> pixel) {
    pixel[3] = 255;
    return pixel;
}

class FloatingNotificationRenderTest : public kivtest::GuiTest {
protected:
    FloatingNotificationRenderTest() : GuiTest(320, 200) {}
};

// A floating window anchored at (60, 120) on a map as high as the screen, its
// pointer reaching back to the anchor, and a notification with the alert icon,
// two body lines and the close button.
TEST_F(FloatingNotificationRenderTest, AnchoredPopUpAndNotification) {
    Zava::FixedMapProjection projection(0.0, 0.0, 0.0, 0.0, 0.5);
    projection.setScreenHeight(200);
    Zava::setMapProjection(&projection);
    auto manager = makeManager();
    PlainFloatingWindow floating;
    manager->addChild(&floating);
    floating.setSize(110, 70);
    floating.setAnchor(60.0, 30.0);  // screen (60, 120)
    floating.updatePlacement();
    floating.show();

    Gui::NotificationWindow notification("Misc/AlertCircle.png");
    manager->addChild(&notification);
    notification.setMessage("Runway closed", "RWY 27L closed\nExpect delays");
    notification.setCloseButtonVisible(true);
    notification.resizeTo(notification.getPreferredSize());
    notification.setPosition(310 - notification.width(), 10 + notification.height());
    notification.show();
    drawFrame(*manager);

    ASSERT_FALSE(floating.isOnLeftSide());
    ASSERT_EQ(floating.getAnchorScreen(), (Gui::Point{60, 120}));
    // The inner triangle just behind the tip, the window body beside it.
    EXPECT_TRUE(kivtest::nearColor(opaque(pixel(66, 119)), opaqueOf(GuiColors::floatingWindowBorder), 24))
        << "pointer near its tip";
    EXPECT_TRUE(kivtest::nearColor(opaque(pixel(120, 119)), opaqueOf(GuiColors::floatingWindowBackground), 4))
        << "floating window body";
    const Gui::Icon& icon = notification.getIcon();
    const int iconLeft = icon.left();
    const int iconMiddleY = icon.top() - icon.height() / 2;
    EXPECT_TRUE(kivtest::nearColor(opaque(pixel(iconLeft + icon.width() / 4, iconMiddleY)), {230, 40, 40, 255}, 60))
        << "alert icon";
    kivtest::expectRendering(target(), "floating_notification", {4, 0.002});

    manager->removeChild(&notification);
    manager->removeChild(&floating);
    Zava::setMapProjection(nullptr);
}

}  // namespace
