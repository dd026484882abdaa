#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "screens/menus/TopMenu.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/FakeTime.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

std::array<int, 4> opaqueOf(const Color& color) {
    return {static_cast<int>(color.r * 255.0f + 0.5f), static_cast<int>(color.g * 255.0f + 0.5f),
            static_cast<int>(color.b * 255.0f + 0.5f), 255};
}

std::array<std::uint8_t, 4> opaque(std::array<std::uint8_t, 4> pixel) {
    pixel[3] = 255;
    return pixel;
}

class ZavaWindowManagerRenderTest : public kivtest::WindowManagerFixture {
protected:
    ZavaWindowManagerRenderTest() : WindowManagerFixture(1280, 800) {}

    /// 2026-12-11 11:04:00 UTC: the clock and the sliders read the same in every run.
    kivtest::FakeTime time{1796987040};

    /// The whole screen of the mode at 1280 x 800 once the start-up dialogs are dismissed.
    void renderScreen(bool dispatcher) {
        setApplicationModeText(dispatcher ? "dispatcher" : "pilot");
        makeWindowManager(1280, 800);
        drawFrame(*manager);
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        drawFrame(*manager);
    }

    /// A stand-in panel's background, a few pixels in from the window's upper-left corner on screen.
    bool showsPanel(const Gui::Window& window) { return showsPanelAt(window.left() + 6, window.top() - 6); }

    bool showsPanelAt(int x, int y) {
        return kivtest::nearColor(opaque(pixel(x, y)), opaqueOf(GuiColors::dlsElementBackground), 4);
    }

    /// Some pixel of the window on screen shows the colour, as the text of a title does.
    bool showsColourIn(const Gui::Window& window, const Color& colour) {
        for (int y = window.bottom() + 1; y < window.top(); ++y) {
            for (int x = window.left() + 1; x < window.right(); ++x) {
                if (kivtest::nearColor(opaque(pixel(x, y)), opaqueOf(colour), 4)) {
                    return true;
                }
            }
        }
        return false;
    }

    /// A quarter into the map from its upper-left corner, clear of the windows over it: a map
    /// without layers shows the map window's frame.
    bool showsMap() {
        const Gui::Window& map = manager->getMapWindow();
        return kivtest::nearColor(opaque(pixel(map.left() + map.width() / 4, map.top() - map.height() / 4)),
                                  opaqueOf(GuiColors::dlsPanelBackground), 4);
    }
};

// Stand-ins are labelled panels and the map has no layers, so the image is the screen layout itself.
TEST_F(ZavaWindowManagerRenderTest, PilotScreen) {
    renderScreen(false);
    EXPECT_TRUE(showsMap()) << "map";
    EXPECT_TRUE(showsColourIn(*manager->getTopMenu().getGroups().back(), GuiColors::mainMenuGroupText))
        << "top menu";
    EXPECT_TRUE(showsColourIn(*manager->getProductMenu().getGroups().back(), GuiColors::mainMenuGroupText))
        << "product menu";
    EXPECT_FALSE(manager->getModalBackdrop().isVisible());
    kivtest::expectRendering(target(), "winmgr-pilot", {4, 0.002});
}

TEST_F(ZavaWindowManagerRenderTest, DispatcherScreen) {
    renderScreen(true);
    const Gui::Window& lists = manager->getFlightListsContainer().getFlightListWindow();
    EXPECT_TRUE(kivtest::nearColor(opaque(pixel(lists.left() + 6, lists.top() - 6)),
                                   opaqueOf(GuiColors::dlsPanelBackground), 4))
        << "flight lists";
    EXPECT_TRUE(showsPanel(manager->getDispatcherWeatherWindow())) << "weather";
    EXPECT_TRUE(showsMap()) << "map";
    kivtest::expectRendering(target(), "winmgr-dispatcher", {4, 0.002});
}

}  // namespace
