/*
 * Renders the menu bar and the product menu separately, without the map screen around them, and
 * compares each with a reference rendering. Each test first sets the customization its menu
 * depends on, then builds the menu under a plain window manager, so sizes, positions and layout
 * calls are given by hand. The fixture owns these parts and takes them down in a fixed order.
 */
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "screens/menus/MenuBar.h"
#include "screens/menus/ProductMenu.h"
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

namespace mapmenusrendertest {
namespace {

/// The map screen's menus alone on a small screen.
class MapMenusRenderTest : public kivtest::GuiTest {
protected:
    MapMenusRenderTest() : GuiTest(640, 220) {}

    void SetUp() override {
        workingFolder.emplace(folder.path());
        GuiTest::SetUp();
        setApplicationModeText("pilot");
    }

    void TearDown() override {
        // A test that stops early may not have made a manager. The menus belong to the fixture, so
        // they are taken out of the manager before it is destroyed and are destroyed after it.
        if (manager) {
            manager->removeAllChildren();
        }
        manager.reset();
        bar.reset();
        productMenu.reset();
        GuiTest::TearDown();
        releaseAppConfigManager();
        customization.reset();
        // folder is declared after workingFolder and would be destroyed first, so the working
        // folder is given up here while folder still exists.
        workingFolder.reset();
    }

    std::optional<kivtest::ScopedWorkingFolder> workingFolder;
    kivtest::TempDir folder;
    std::unique_ptr<kivtest::ScopedCustomization> customization;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::MenuBar> bar;
    std::unique_ptr<Gui::ProductMenu> productMenu;
};

TEST_F(MapMenusRenderTest, MenuBarWithTheSearchBoxOpen) {
    customization = std::make_unique<kivtest::ScopedCustomization>(
        std::map<std::string, std::string>{{"dispatch.mode", "pilot"}, {"flightplan.enabled", "1"}});
    manager = makeManager();
    bar = std::make_unique<Gui::MenuBar>();
    manager->addChild(bar.get());
    bar->setUp();
    // The bar's full-screen button is hidden until a callback is set, so an empty one is enough to
    // get it into the picture.
    bar->setFullscreenCallback([](bool) {});
    bar->setFullscreenState(true);
    Gui::ZavaWindowManager::LayoutContext context;
    context.width = targetWidth();
    context.height = targetHeight();
    context.airportListWidth = 150;
    bar->layoutBar(context);
    bar->setSearchOpen(true);
    // One large step carries the search box through its opening; the second layoutBar then places
    // the bar's parts for the open state.
    bar->animate(1.0);
    bar->layoutBar(context);
    drawFrame(*manager);
    ASSERT_TRUE(bar->getSearchWindow().isVisible());
    kivtest::expectRendering(target(), "menubar", {4, 0.002});
}

TEST_F(MapMenusRenderTest, ProductMenuOpenWithTwoChecksAndADisabledItem) {
    customization = std::make_unique<kivtest::ScopedCustomization>(std::map<std::string, std::string>{
        {"weather.observations.products.nex_rad.enabled", "1"},
        {"weather.observations.products.lightning.enabled", "1"},
        {"weather.observations.products.pireps.enabled", "1"}});
    // Only two of the three products are switched on for display, which gives the two checks; this
    // has to be stored before rebuild() is called.
    getAppConfigManager()->setString("RADAR_Visible", "Yes", "Display");
    getAppConfigManager()->setString("LIGHTNING_Visible", "Yes", "Display");
    manager = makeManager();
    productMenu = std::make_unique<Gui::ProductMenu>();
    manager->addChild(productMenu.get());
    productMenu->setSize(targetWidth(), Gui::ProductMenu::getMenuHeight());
    // With y growing upwards, a top edge at the menu's own height puts the menu on the bottom edge
    // of the screen.
    productMenu->setPosition(0, Gui::ProductMenu::getMenuHeight());
    productMenu->rebuild();
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    const Gui::Menu::Group* observations = kivtest::findMenuGroup(*productMenu, "Observations");
    ASSERT_NE(observations, nullptr);
    // The bounds are read after a frame has been drawn, and their centre is the point to click.
    const Gui::Bounds b = observations->getBounds();
    driver.click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
    drawFrame(*manager);
    ASSERT_TRUE(observations->isOpen());
    EXPECT_FALSE(productMenu->isItemEnabled(1));
    kivtest::expectRendering(target(), "productmenu-open", {4, 0.002});
}

}  // namespace
}  // namespace mapmenusrendertest
