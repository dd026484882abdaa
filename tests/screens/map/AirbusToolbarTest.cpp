/*
 * Checks the toolbar's row of link buttons: their layout, the links they open and what happens
 * when a link can't be opened. The layout and click tests first call placeInTree(), since clicks
 * travel through a window manager. The two failure tests build a button of their own and call it
 * directly, without a tree. Outcomes are read from the delegate's recorded calls and the log.
 */
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/map/AirbusToolbar.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace airbustoolbartest {
namespace {

using Strings = std::vector<std::string>;

class AirbusToolbarTest : public kivtest::GuiTest {
protected:
    AirbusToolbarTest() : GuiTest(480, 80) {}

    // The manager is null in tests that never placed the toolbar. Where it exists, it lets go of
    // its children before the toolbar it points to is destroyed.
    void TearDown() override {
        if (manager) {
            manager->removeAllChildren();
        }
        manager.reset();
        toolbar.reset();
        GuiTest::TearDown();
    }

    /// The toolbar 40 pixels high along the top of a window tree, as wherever one holds it.
    void placeInTree() {
        manager = makeManager();
        manager->addChild(toolbar.get());
        // The position is the top edge with y pointing up, so the toolbar covers y 40 to 80 of the
        // 80-pixel target.
        toolbar->setPosition(0, targetHeight());
        toolbar->setSize(targetWidth(), 40);
        drawFrame(*manager);
    }

    void clickOn(const Gui::Window& window) {
        kivtest::GuiDriver driver(*manager);
        const Gui::Bounds b = window.getBounds();
        driver.click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::AirbusToolbar> toolbar = std::make_unique<Gui::AirbusToolbar>();
};

TEST_F(AirbusToolbarTest, SixButtonsCentredOneAndAHalfTimesAsWideAsHigh) {
    placeInTree();
    const auto& buttons = toolbar->getButtons();
    ASSERT_EQ(buttons.size(), 6U);
    // 6 x (60 + 2) - 2 = 370 pixels, centred in 480.
    EXPECT_EQ(buttons.front()->getPosition().x, (480 - 370) / 2);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->width(), 60);
        EXPECT_EQ(buttons[i]->height(), 40);
        // The step of 62 is a width of 60 plus a gap of 2. The last button spans 365 to 425, which
        // leaves 55 pixels on the right as on the left.
        EXPECT_EQ(buttons[i]->getPosition().x, 55 + static_cast<int>(i) * 62);
    }
}

TEST_F(AirbusToolbarTest, EachSuiteButtonOpensItsLinkThroughTheController) {
    placeInTree();
    Strings labels;
    // All six buttons are clicked, but five links are expected, as the last button is disabled.
    // The calls must come in button order.
    for (const auto& button : toolbar->getButtons()) {
        labels.push_back(button->getLabel());
        clickOn(*button);
    }
    EXPECT_EQ(labels, (Strings{"Loadsheet", "TakeOff", "Landing", "Ops Library", "Updater", "Ziv"}));
    EXPECT_EQ(delegate.calls(), (Strings{"OpenURL(\"aibloadsheet://loadsheet/launch?x-source=airkiv\")",
                                         "OpenURL(\"aibtoperf://takeoff/launch?x-source=airkiv\")",
                                         "OpenURL(\"aibldgperf://landing/launch?x-source=airkiv\")",
                                         "OpenURL(\"aibolb://olb/launch?x-source=airkiv\")",
                                         "OpenURL(\"aibupdater://updater/launch?x-source=airkiv\")"}))
        << "the program's own button is disabled";
    EXPECT_FALSE(toolbar->getButtons().back()->isEnabled());
}

// The refusal comes before the controller is asked: no OpenURL call is recorded, just the message
// to the user.
TEST_F(AirbusToolbarTest, ALinkThePolicyRefusesIsLoggedAndShownNotOpened) {
    Gui::UrlButton button("TakeOff", 0, "aibtoperf://x/launch?x-source=airkiv;rm -rf ~", true);
    button.openApplication();
    EXPECT_TRUE(log.contains("Can not open aibtoperf://x/launch?x-source=airkiv;rm -rf ~"));
    EXPECT_EQ(delegate.calls(),
              Strings{"SystemMessage(\"Application load error\", \"FlySmart with Airbus TakeOff is not available. "
                      "Please install it from your Apple AppStore.\")"});
}

TEST_F(AirbusToolbarTest, ALinkTheControllerCannotOpenIsLoggedAndShown) {
    // Here the link passes the policy and the controller fails to open it, so the OpenURL call is
    // recorded first and the message follows.
    delegate.setOpensLinks(false);
    Gui::UrlButton button("TakeOff", 0, "aibtoperf://takeoff/launch?x-source=airkiv", true);
    button.openApplication();
    EXPECT_TRUE(log.contains("Can not open aibtoperf://takeoff/launch?x-source=airkiv"));
    EXPECT_EQ(delegate.calls(),
              (Strings{"OpenURL(\"aibtoperf://takeoff/launch?x-source=airkiv\")",
                       "SystemMessage(\"Application load error\", \"FlySmart with Airbus TakeOff is not available. "
                       "Please install it from your Apple AppStore.\")"}));
}

}  // namespace
}  // namespace airbustoolbartest
