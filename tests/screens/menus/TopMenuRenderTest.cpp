/*
 * Draws the top menu with one group open and compares the picture with a stored one by name.
 * render() does the work for a mode and a group: it sets the switches, builds the menu in a plain
 * window manager, opens the group with a click and draws again. Stored overlay marks have to be
 * written before render(), since building the menu reads them.
 */
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "screens/menus/TopMenu.h"
#include "tests/screens/ScopedCustomization.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/MenuProbe.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace topmenurendertest {
namespace {

/// The top menu alone along the top edge of a small screen, with one group opened by a click.
class TopMenuRenderTest : public kivtest::GuiTest {
protected:
    TopMenuRenderTest() : GuiTest(520, 250) {}

    void SetUp() override {
        workingFolder.emplace(folder.path());
        GuiTest::SetUp();
    }

    void TearDown() override {
        if (manager) {
            // The fixture owns the menu, so it is taken out of the manager before either of them
            // is destroyed.
            manager->removeAllChildren();
        }
        driver.reset();
        manager.reset();
        menu.reset();
        GuiTest::TearDown();
        // Released while the temporary folder is still the working folder, which is left last.
        releaseAppConfigManager();
        customization.reset();
        workingFolder.reset();
    }

    void render(const std::string& mode, const std::string& openGroup) {
        customization.reset();
        customization = std::make_unique<kivtest::ScopedCustomization>(std::map<std::string, std::string>{
            {"dispatch.mode", mode}, {"flightplan.enabled", "1"}, {"preflightbriefing.enabled", "1"}});
        // The menu is created after the mode and the switches are set, because its groups and
        // items depend on both.
        setApplicationModeText(mode);
        manager = makeManager();
        menu = std::make_unique<Gui::TopMenu>();
        manager->addChild(menu.get());
        menu->rebuildItems();
        menu->screenResized(targetWidth(), targetHeight());
        // A first frame is drawn before the group's bounds are read for the click.
        drawFrame(*manager);
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        const Gui::Menu::Group* group = kivtest::findMenuGroup(*menu, openGroup);
        ASSERT_NE(group, nullptr);
        const Gui::Bounds b = group->getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        drawFrame(*manager);
        // Stops a closed group from reaching the picture comparison unnoticed. The assertion ends
        // render() only, not the test that called it.
        ASSERT_TRUE(group->isOpen());
    }

    std::optional<kivtest::ScopedWorkingFolder> workingFolder;
    kivtest::TempDir folder;
    std::unique_ptr<kivtest::ScopedCustomization> customization;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::TopMenu> menu;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(TopMenuRenderTest, PilotOverlaysOpenWithTwoMarks) {
    getAppConfigManager()->setString("AirportsVisible", "Yes", "Display");
    // Terrain is marked when monochrome terrain is off, so "No" here gives the second of the two
    // marks.
    getAppConfigManager()->setString("MonoTerrain", "No", "Display");
    render("pilot", "Map\nOverlays");
    EXPECT_TRUE(kivtest::findMenuItem(*menu, "Airports")->isChecked());
    EXPECT_TRUE(kivtest::findMenuItem(*menu, "Terrain")->isChecked());
    // Nothing was stored for the navaids, and an overlay without a stored value stays unmarked.
    EXPECT_FALSE(kivtest::findMenuItem(*menu, "Navaids")->isChecked());
    kivtest::expectRendering(target(), "topmenu-pilot-open-overlays", {4, 0.002});
}

TEST_F(TopMenuRenderTest, DispatcherToolsOpen) {
    render("dispatcher", "Tools");
    kivtest::expectRendering(target(), "topmenu-dispatcher", {4, 0.002});
}

}  // namespace
}  // namespace topmenurendertest
