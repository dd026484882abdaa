/*
 * Runs an order drop-down through simulated clicks and direct calls, and checks its items, the
 * chosen order and the number of change callbacks. The selector lies inside a window covering the
 * 240 x 160 screen, and that window also takes the opened list. Clicks are aimed at bounds read
 * back from the widgets, so a frame has to be drawn before positions are read.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/flightlists/OrderSelector.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orderselectortest {
namespace {

using Texts = std::vector<std::string>;

/// A 240 x 160 screen with the selector across its top, its list drawn in the screen's window.
class OrderSelectorTest : public kivtest::GuiTest {
protected:
    OrderSelectorTest() : GuiTest(240, 160) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        background = std::make_unique<Gui::Window>();
        background->setPosition(0, 160);
        background->setSize(240, 160);
        manager->addChild(background.get());
        selector = std::make_unique<Gui::OrderSelector>([this] { ++changes; });
        // The position is the top left corner with y growing upwards, so -10 puts the selector ten
        // pixels below the background's top edge.
        selector->setPosition(10, -10);
        selector->setSize(220, mmToPx(8.18));
        background->addChild(selector.get());
        selector->attachPopup(background.get());
    }

    void TearDown() override {
        // Torn down from the inside out: the selector is a child of the background, and the driver
        // refers to the manager.
        selector.reset();
        background.reset();
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    void frame() { drawFrame(*manager); }

    /// Opens the drop-down and clicks its row.
    void choose(int row) {
        frame();
        const Gui::ComboBox& combo = selector->getComboBox();
        const Gui::Bounds b = combo.getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
        // A fatal assertion in a helper leaves only the helper, so the calling test still runs its
        // own checks after a failure here.
        ASSERT_TRUE(combo.isOpen());
        const Gui::SimpleList& list = combo.getList();
        // Rows run downwards from the list's top. For row 2 and a row height of 20 the click lands
        // 2 * 20 + 10 = 50 pixels below the top, the middle of the third row.
        driver->click(list.left() + 10, list.top() - row * list.getRowHeight() - list.getRowHeight() / 2);
        frame();
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::Window> background;
    std::unique_ptr<Gui::OrderSelector> selector;
    int changes = 0;
};

TEST_F(OrderSelectorTest, TheOrdersBecomeTheItemsInTheirOrderAndTheFirstIsChosen) {
    selector->setOrders({4, 2, 1});
    EXPECT_EQ(selector->getComboBox().getList().getItems(), (Texts{"Flight Number", "Departure Airport", "Arrival Airport"}));
    EXPECT_EQ(selector->getOrder(), 4);
    EXPECT_EQ(changes, 1);

    changes = 0;
    selector->setOrders({0, 1, 2, 3, 4, 5});
    EXPECT_EQ(selector->getOrder(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(selector->getComboBox().isOpen());
}

TEST_F(OrderSelectorTest, ChoosingARowSetsTheOrderAndClosesTheList) {
    selector->setOrders({0, 1, 2, 3, 4, 5});
    // setOrders() has already reported its own first choice, so the count restarts to measure the
    // click alone.
    changes = 0;
    choose(2);
    EXPECT_EQ(selector->getOrder(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(selector->getComboBox().isOpen());
    EXPECT_EQ(selector->getComboBox().getSelectedText(), "Departure Airport");
}

TEST_F(OrderSelectorTest, AValueThatIsNoOrderGivesAnEmptyRowThatReadsBackAsNone) {
    selector->setOrders({3, 7});
    EXPECT_TRUE(log.contains("Wrong enum value used in initialization."));
    EXPECT_EQ(selector->getComboBox().getList().getItems(), (Texts{"Status", ""}));
    EXPECT_EQ(selector->getOrder(), 3);
    choose(1);
    EXPECT_EQ(selector->getOrder(), Gui::OrderSelector::NO_ORDER);
    // One change comes from setOrders() choosing the first row, the other from the click on the
    // empty row.
    EXPECT_EQ(changes, 2);
}

TEST_F(OrderSelectorTest, TextsAndOrdersMatchBothWays) {
    const Texts texts{"Time of Arrival/Departure", "Arrival Airport", "Departure Airport", "Status", "Flight Number",
                      "Profile"};
    for (int order = 0; order < 6; ++order) {
        EXPECT_EQ(Gui::OrderSelector::orderText(order), texts[static_cast<std::size_t>(order)]);
        EXPECT_EQ(Gui::OrderSelector::orderFromText(texts[static_cast<std::size_t>(order)]), order);
    }
    // The match is exact: case, a trailing space and a mere beginning of a text all count as no
    // order.
    for (const std::string other : {"", "status", "Profile ", "Arrival"}) {
        EXPECT_EQ(Gui::OrderSelector::orderFromText(other), 6) << other;
    }
    EXPECT_EQ(Gui::OrderSelector::orderText(-1), "");
    EXPECT_EQ(Gui::OrderSelector::orderText(6), "");
}

TEST_F(OrderSelectorTest, TheLabelTakesItsTextsWidthAndTheDropDownTheRest) {
    selector->layout();
    const Gui::Window& label = *selector->children().front();
    const int labelWidth = label.width();
    EXPECT_GT(labelWidth, 0);
    EXPECT_EQ(label.getPosition(), (Gui::Point{0, 0}));
    EXPECT_EQ(selector->getComboBox().getPosition(), (Gui::Point{labelWidth + selector->getMargin(), 0}));
    // Label, one margin and drop-down add up to the selector's 220 pixels; a label of 60 and a
    // margin of 5 would leave 155.
    EXPECT_EQ(selector->getComboBox().width(), 220 - selector->getMargin() - labelWidth);
    EXPECT_EQ(selector->getComboBox().height(), mmToPx(8.18));
}

}  // namespace
}  // namespace orderselectortest
