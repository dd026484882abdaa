/*
 * Tests the flight number list over a real flight manager. A test changes the fake number store,
 * the manager hears of it as the store's observer, and a drawn frame brings the rows up to date
 * before their labels, boxes and order are read. Helpers fill the store, choose an order and
 * click. Observers must be registered before numbers are put, and a frame has to be drawn between
 * a change and the checks on the rows.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "screens/flightlists/FlightNumberListWindow.h"
#include "tests/screens/flightlists/FlightStoreFakes.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace flightnumberlistwindowtest {
namespace {

using flightstorefakes::FakeFlights;
using flightstorefakes::FakeNumbers;
using flightstorefakes::FakeProfiles;
using Texts = std::vector<std::string>;

/// The list as the panel shows it, 80 mm wide, over the real flight manager and fake stores.
class FlightNumberListWindowTest : public kivtest::GuiTest {
protected:
    FlightNumberListWindowTest() : GuiTest(320, 400) {}

    void SetUp() override {
        GuiTest::SetUp();
        // The fake stores report a change once and replay nothing to a late observer, so the
        // manager is registered before a test puts its first number.
        flights.addObserver(&flightManager);
        numbers.addObserver(&flightManager);
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        // The list and the flight manager get the same FakeProfiles object, so modifiedMarks
        // counts the marks that come through either.
        list = std::make_unique<Gui::FlightNumberListWindow>(
            Gui::FlightListServices{&flightManager, [this] { return profiles; }});
        // The position is the top left corner and y grows upwards: 400 is the top of the screen,
        // and the height of 400 reaches down to 0.
        list->setPosition(0, 400);
        list->setSize(mmToPx(80.0), 400);
        manager->addChild(list.get());
        frame();
    }

    void TearDown() override {
        // The list goes while the manager it was added to by raw pointer still exists, and the
        // driver before the manager it was built on.
        list.reset();
        driver.reset();
        manager.reset();
        flights.removeObserver(&flightManager);
        numbers.removeObserver(&flightManager);
        GuiTest::TearDown();
    }

    void frame() { drawFrame(*manager); }

    // Clicks the middle of the bounds, so the window has to be laid out by an earlier frame. The
    // frame afterwards lets the list take in the result.
    void clickOn(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    // The store key and the shown flight id are independent, so a lookup by key cannot be mistaken
    // for one by label. Putting an existing key replaces its entry and plan.
    void putNumber(const std::string& key, const std::string& flightId, const std::string& departure,
                   const std::string& arrival) {
        FlightPlanEntry entry;
        entry.key = key;
        entry.uniqueFlight.FlightID = flightId;
        TFlightPlanElements plan;
        plan.departureArrival.departureAirport.airportIcaoCode = departure;
        plan.departureArrival.arrivalAirport.airportIcaoCode = arrival;
        numbers.put(key, entry, plan);
    }

    void putThree() {
        putNumber("N1", "kv300", "EFHK", "ESSA");
        putNumber("N2", "KV100", "LKPR", "EFHK");
        putNumber("N3", "KV200", "ESSA", "LKPR");
        frame();
    }

    /// The rows' flight ids, top to bottom.
    Texts listed() {
        Texts ids;
        for (Gui::ScrollWindow* item : list->getList().getItems()) {
            // The cast holds as long as the list's items are FlightNumberWindow cards.
            ids.push_back(static_cast<Gui::FlightNumberWindow*>(item)->getNumberLabel().getText());
        }
        return ids;
    }

    // Takes the store key, such as N1, not the shown flight id, and also finds a row that the
    // search hides. A key without an entry makes at() throw.
    Gui::FlightNumberWindow& row(const std::string& number) { return *list->getEntries().at(number).card; }

    void chooseOrder(const std::string& text) {
        Gui::ComboBox& combo = list->getOrderSelector().getComboBox();
        const Texts items = combo.getList().getItems();
        // For a text that is not offered, the index equals the number of items, one past the last
        // valid one.
        const auto index = std::find(items.begin(), items.end(), text) - items.begin();
        combo.setSelectedIndex(static_cast<int>(index), true);
        frame();
    }

    // Declared before the stores, which keep a reference to it, so it is destroyed after them.
    flightstorefakes::StoreLock storeLock;
    FakeFlights flights{storeLock};
    FakeNumbers numbers{storeLock};
    std::shared_ptr<FakeProfiles> profiles = std::make_shared<FakeProfiles>();
    FlightManager flightManager{&flights, &numbers,
                                FlightManager::Sources{[this] { return profiles; }, [] { return nullptr; }}};
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::FlightNumberListWindow> list;
};

TEST_F(FlightNumberListWindowTest, OffersExactlyThreeOrdersStartingWithFlightNumber) {
    EXPECT_EQ(list->getTitle().getText(), "Flight Numbers List");
    EXPECT_EQ(list->getOrderSelector().getComboBox().getList().getItems(),
              (Texts{"Flight Number", "Departure Airport", "Arrival Airport"}));
    EXPECT_EQ(list->getOrderSelector().getOrder(), Gui::OrderSelector::FLIGHT_NUMBER);
}

// Departures are EFHK for kv300, ESSA for KV200 and LKPR for KV100; arrivals are EFHK for KV100,
// ESSA for kv300 and LKPR for KV200. The expected sequences follow these codes.
TEST_F(FlightNumberListWindowTest, OrdersTheRowsWithoutRegardToCase) {
    putThree();
    EXPECT_EQ(listed(), (Texts{"KV100", "KV200", "kv300"}));
    chooseOrder("Departure Airport");
    EXPECT_EQ(listed(), (Texts{"kv300", "KV200", "KV100"}));
    chooseOrder("Arrival Airport");
    EXPECT_EQ(listed(), (Texts{"KV100", "kv300", "KV200"}));
}

// LK finds LKPR as the departure of KV100 and the arrival of KV200. [A-Z]* would match as a
// regular expression but stands literally in no row, and the empty text lists the three rows
// again.
TEST_F(FlightNumberListWindowTest, SearchIsAPlainCaseSensitiveSubstringOfIdOrAirports) {
    putThree();
    struct Case {
        std::string text;
        Texts rows;
    };
    const std::vector<Case> cases{
        {"LK", {"KV100", "KV200"}}, {"lk", {}},     {"KV", {"KV100", "KV200"}},
        {"kv3", {"kv300"}},         {"[A-Z]*", {}}, {"", {"KV100", "KV200", "kv300"}},
    };
    for (const Case& c : cases) {
        list->getSearchField().setText(c.text, true);
        frame();
        EXPECT_EQ(listed(), c.rows) << "search '" << c.text << "'";
    }
}

TEST_F(FlightNumberListWindowTest, SelectAllWithASearchChecksOnlyTheListedNumbers) {
    putThree();
    // N1 flies from EFHK to ESSA, so LK hides it. Once the search is cleared, two of three listed
    // rows are checked and the box turns to SOME.
    list->getSearchField().setText("LK", true);
    frame();
    ASSERT_EQ(listed(), (Texts{"KV100", "KV200"}));
    clickOn(list->getSelectAllBox().getBox());
    EXPECT_TRUE(flightManager.isFlightNumberInProfile("N2"));
    EXPECT_TRUE(flightManager.isFlightNumberInProfile("N3"));
    EXPECT_FALSE(flightManager.isFlightNumberInProfile("N1"));
    EXPECT_FALSE(row("N1").getCheckBox().isChecked());
    // The hidden, unchecked number does not make the box partial.
    EXPECT_EQ(list->getSelectAllBox().getState(), Gui::MultiCheckboxController::ALL);
    EXPECT_EQ(list->getSelectAllBox().getLabel().getText(), "Deselect All A/C");

    list->getSearchField().setText("", true);
    frame();
    EXPECT_EQ(list->getSelectAllBox().getState(), Gui::MultiCheckboxController::SOME);
}

TEST_F(FlightNumberListWindowTest, CheckingANumberAlreadyInTheProfileDoesNotMarkItModified) {
    putThree();
    // Set in the manager and not by a click: the row's box follows, yet the profile gets no
    // modified mark.
    flightManager.setFlightNumberInProfile("N1", true);
    frame();
    EXPECT_TRUE(row("N1").getCheckBox().isChecked());
    EXPECT_EQ(list->getSelectAllBox().getState(), Gui::MultiCheckboxController::SOME);
    EXPECT_EQ(profiles->modifiedMarks, 0);

    // The group box checks every row; only the two that were not in the profile change it.
    list->getSelectAllBox().setChecked(true);
    frame();
    EXPECT_TRUE(flightManager.isFlightNumberInProfile("N2"));
    EXPECT_TRUE(flightManager.isFlightNumberInProfile("N3"));
    EXPECT_EQ(profiles->modifiedMarks, 2);

    // Unchecking is a change too, so two marks become three, while N1 and N2 stay checked.
    clickOn(row("N3").getCheckBox());
    EXPECT_FALSE(flightManager.isFlightNumberInProfile("N3"));
    EXPECT_EQ(profiles->modifiedMarks, 3);
    EXPECT_EQ(list->getSelectAllBox().getState(), Gui::MultiCheckboxController::SOME);
}

TEST_F(FlightNumberListWindowTest, ARemovedNumberLeavesAtOnceAndALaterUpdateMakesANewRow) {
    putThree();
    numbers.erase("N2");
    frame();
    EXPECT_EQ(listed(), (Texts{"KV200", "kv300"}));
    EXPECT_FALSE(list->getEntries().contains("N2"));

    // The same key comes back as a new entry; the size of 3 shows that the old one left nothing
    // behind.
    putNumber("N2", "KV100", "LKPR", "EFHK");
    frame();
    EXPECT_EQ(listed(), (Texts{"KV100", "KV200", "kv300"}));
    EXPECT_EQ(list->getEntries().size(), 3u);
}

TEST_F(FlightNumberListWindowTest, ANumberWithoutItsEntryOrPlanGetsNoRow) {
    // X1_A has a plan but no entry, X2_B an entry but no plan. With no row to act on, the
    // select-all box is disabled.
    numbers.put("X1_A", false, true);
    numbers.put("X2_B", true, false);
    frame();
    EXPECT_TRUE(list->getEntries().empty());
    EXPECT_FALSE(list->getSelectAllBox().getBox().isEnabled());
}

TEST_F(FlightNumberListWindowTest, RowsShowTheNumberAndItsAirports) {
    putThree();
    Gui::FlightNumberWindow& shown = row("N1");
    EXPECT_EQ(shown.getNumberLabel().getText(), "kv300");
    EXPECT_EQ(shown.getDepartureLabel().getText(), "EFHK");
    EXPECT_EQ(shown.getArrivalLabel().getText(), "ESSA");
    // One text line with the margin above and below it. The comparisons that follow keep the three
    // columns from touching.
    EXPECT_EQ(shown.height(), shown.getNumberLabel().getLineHeight() + 2 * shown.getMargin());
    EXPECT_LT(shown.getNumberLabel().getRightInParent(), shown.getDepartureLabel().getPosition().x);
    EXPECT_LT(shown.getDepartureLabel().getRightInParent(), shown.getArrivalLabel().getPosition().x);
}

/// Three numbers ordered by flight number, one in the default profile.
TEST_F(FlightNumberListWindowTest, RendersTheRows) {
    putThree();
    flightManager.setFlightNumberInProfile("N2", true);
    frame();
    kivtest::expectRendering(target(), "flight-number-list", {4, 0.002});
}

}  // namespace
}  // namespace flightnumberlistwindowtest
