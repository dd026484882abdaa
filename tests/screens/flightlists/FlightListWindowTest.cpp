/*
 * Tests the flight list window as a dispatcher uses it: which group a flight is filed in, how
 * cards are ordered, searched, hidden, opened and re-keyed, and that a refresh leaves the view
 * still. put() writes a flight to the fake store, whose report passes through the flight manager
 * to the list, and the list takes it in during frame(). Two clocks matter: the fake time decides
 * which group a flight belongs to, while the seconds given to frame() bring on the pass that files
 * flights anew. Tests of classifyFlight() and of the panel around the lists come last.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "framework/time/DateTimeText.h"
#include "screens/flightlists/FlightListWindow.h"
#include "screens/flightlists/FlightListsContainer.h"
#include "tests/screens/flightlists/FlightStoreFakes.h"
#include "tests/support/FakeTime.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace flightlistwindowtest {
namespace {

using flightstorefakes::FakeFlights;
using flightstorefakes::FakeNumbers;
using flightstorefakes::FakeProfiles;
using Keys = std::vector<std::string>;

constexpr std::int64_t kNow = 1765533600;  // 2025-12-12 10:00:00 UTC
constexpr std::int64_t kHour = 3600;

std::string isoTime(std::int64_t seconds) {
    std::string text = formatUtcDateTime(seconds);
    // The plan's times have a T between date and time, as in 2025-12-12T10:00:00, where the
    // formatter writes a space.
    std::replace(text.begin(), text.end(), ' ', 'T');
    return text;
}

/// A flight's record and plan, its block times relative to the fake now.
struct Flight {
    std::string key;
    // Seconds from kNow. Zero means that the time is missing, so put() stores an empty text and a
    // flight due exactly now cannot be written this way.
    std::int64_t out = 0;
    std::int64_t in = 0;
    std::string departure = "EFHK";
    std::string arrival = "ESSA";
    // The tail goes into the flight's entry and the registration into its plan, which lets the
    // search test tell the two apart.
    std::string tail = "OHABC";
    std::string registration = "OH-ABC";
};

/// The flight list as the panel shows it, 80 mm wide, over the real flight
/// manager (also the delegate's, which the cards use) and fake stores.
class FlightListWindowTest : public kivtest::GuiTest {
protected:
    /// The panel's "Display All A/C" and "Select All A/C" take a row each at this width: the list keeps
    /// room for an open card and the one below it.
    static constexpr int LIST_HEIGHT = 640;

    FlightListWindowTest() : GuiTest(320, LIST_HEIGHT) {}

    void SetUp() override {
        GuiTest::SetUp();
        flights.addObserver(&flightManager);
        numbers.addObserver(&flightManager);
        delegate.setFlightManager(&flightManager);
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        list = std::make_unique<Gui::FlightListWindow>(
            Gui::FlightListServices{&flightManager, [this] { return profiles; }});
        // y grows upwards, so this puts the list's top edge at the top of the target.
        list->setPosition(0, LIST_HEIGHT);
        list->setSize(mmToPx(80.0), LIST_HEIGHT);
        // The window manager gets a plain pointer and the fixture stays the owner, so TearDown()
        // destroys the list first.
        manager->addChild(list.get());
        frame();
    }

    void TearDown() override {
        list.reset();
        driver.reset();
        manager.reset();
        delegate.setFlightManager(nullptr);
        flights.removeObserver(&flightManager);
        numbers.removeObserver(&flightManager);
        GuiTest::TearDown();
    }

    // The seconds drive the list's own timing, such as the wait for the next filing pass; a test
    // that wants the clock moved calls time.advance() as well.
    void frame(double seconds = 1.0 / 60.0) { drawFrame(*manager, seconds); }

    void clickOn(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        // The centre is worked out from the bounds at this moment, so a list that is still
        // scrolling must settle before the click.
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    void put(const Flight& flight) {
        FlightEntry entry;
        entry.tailNumber = flight.tail;
        entry.flightPlan.key = flight.key;
        // The id is the part before the first underscore: KIV100_EFHK_1 gives KIV100. A key
        // without one is taken whole.
        entry.flightPlan.uniqueFlight.FlightID = flight.key.substr(0, flight.key.find('_'));
        TFlightPlanElements plan;
        plan.outTime = flight.out == 0 ? std::string() : isoTime(kNow + flight.out);
        plan.inTime = flight.in == 0 ? std::string() : isoTime(kNow + flight.in);
        plan.departureArrival.departureAirport.airportIcaoCode = flight.departure;
        plan.departureArrival.arrivalAirport.airportIcaoCode = flight.arrival;
        plan.aircraft.aircraftRegistration = flight.registration;
        flights.put(flight.key, entry, plan);
    }

    /// The listed flight keys of a group, top to bottom.
    Keys listed(int group) {
        Keys keys;
        for (Gui::ScrollWindow* item : list->getGroup(group).getItems()) {
            // The cast holds as long as a group contains nothing but flight cards.
            keys.push_back(static_cast<Gui::FlightWindow*>(item)->getFlightKey());
        }
        return keys;
    }

    int groupOf(const std::string& key) { return list->getEntries().at(key).group; }
    Gui::FlightWindow& card(const std::string& key) { return *list->getEntries().at(key).card; }

    void chooseOrder(const std::string& text) {
        Gui::ComboBox& combo = list->getOrderSelector().getComboBox();
        const std::vector<std::string> items = combo.getList().getItems();
        combo.setSelectedIndex(static_cast<int>(std::find(items.begin(), items.end(), text) - items.begin()), true);
        frame();
    }

    /// Frames until the list has filed its flights anew.
    void passReclassification() {
        // One second over the interval is enough for one pass. The second frame takes in reports
        // that the pass itself caused, such as a flight it hid or showed.
        frame(Gui::FlightListWindow::RECLASSIFY_SECONDS + 1.0);
        frame();
    }

    kivtest::FakeTime time{kNow};
    flightstorefakes::StoreLock storeLock;
    FakeFlights flights{storeLock};
    FakeNumbers numbers{storeLock};
    std::shared_ptr<FakeProfiles> profiles = std::make_shared<FakeProfiles>();
    FlightManager flightManager{&flights, &numbers,
                                FlightManager::Sources{[this] { return profiles; }, [] { return nullptr; }}};
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::FlightListWindow> list;
};

TEST_F(FlightListWindowTest, AFlightThreeHoursAheadIsNotListedOneSecondLessIsFuture) {
    // The limit ahead is exclusive and measured on block out: 3 h is out of range, 3 h less a
    // second is Future. The limit behind is inclusive and measured on block in: 3 h ago is Past,
    // one second more is out of range.
    put({"AT_EFHK_1", 3 * kHour, 5 * kHour});
    put({"BELOW_EFHK_1", 3 * kHour - 1, 5 * kHour});
    put({"PAST_EFHK_1", -6 * kHour, -3 * kHour});
    put({"GONE_EFHK_1", -6 * kHour, -3 * kHour - 1});
    put({"NOW_EFHK_1", 0, 0});
    frame();
    EXPECT_EQ(groupOf("AT_EFHK_1"), Gui::OUT_OF_RANGE);
    EXPECT_EQ(groupOf("BELOW_EFHK_1"), Gui::FUTURE);
    EXPECT_EQ(groupOf("PAST_EFHK_1"), Gui::PAST);
    EXPECT_EQ(groupOf("GONE_EFHK_1"), Gui::OUT_OF_RANGE);
    // Times that are missing count as 0, long ago.
    EXPECT_EQ(groupOf("NOW_EFHK_1"), Gui::OUT_OF_RANGE);
    EXPECT_TRUE(log.contains("fpln.outTime or fpln.inTime set to 0 => flight won't be visible in list."));
    EXPECT_EQ(listed(Gui::FUTURE), Keys{"BELOW_EFHK_1"});
    EXPECT_EQ(listed(Gui::PAST), Keys{"PAST_EFHK_1"});
    EXPECT_TRUE(listed(Gui::ACTIVE).empty());
}

TEST_F(FlightListWindowTest, TimeOrdersFutureByBlockOutAndTheOthersByBlockIn) {
    // In each group the two times disagree, so sorting by the wrong one fails: F1 leaves after F2
    // but arrives before it, A1 leaves before A2 but arrives after it, and P1 leaves before P2 but
    // arrives after it.
    put({"F1_X_1", 2 * kHour, 3 * kHour});
    put({"F2_X_1", 1 * kHour, 4 * kHour});
    put({"A1_X_1", -2 * kHour, 2 * kHour});
    put({"A2_X_1", -1 * kHour, 1 * kHour});
    put({"P1_X_1", -5 * kHour, -1 * kHour});
    put({"P2_X_1", -3 * kHour, -2 * kHour});
    frame();
    ASSERT_EQ(list->getOrderSelector().getOrder(), Gui::OrderSelector::TIME);
    EXPECT_EQ(listed(Gui::FUTURE), (Keys{"F2_X_1", "F1_X_1"}));
    EXPECT_EQ(listed(Gui::ACTIVE), (Keys{"A2_X_1", "A1_X_1"}));
    EXPECT_EQ(listed(Gui::PAST), (Keys{"P2_X_1", "P1_X_1"}));

    chooseOrder("Flight Number");
    EXPECT_EQ(listed(Gui::FUTURE), (Keys{"F1_X_1", "F2_X_1"}));
}

TEST_F(FlightListWindowTest, SearchMatchesTailIdRegistrationOrAirportsExactly) {
    // One flight per searched field holds LK: departure, arrival, tail, registration and flight
    // id, in this order; KV6 has it nowhere.
    put({"KV1_X_1", kHour, 2 * kHour, "LKPR", "EFHK", "OHAAA", "OH-AAA"});
    put({"KV2_X_1", kHour, 2 * kHour, "EFHK", "LKMT", "OHBBB", "OH-BBB"});
    put({"KV3_X_1", kHour, 2 * kHour, "EFHK", "ESSA", "OKLKA", "OH-CCC"});
    put({"KV4_X_1", kHour, 2 * kHour, "EFHK", "ESSA", "OHDDD", "OK-LKD"});
    put({"LK5_X_1", kHour, 2 * kHour, "EFHK", "ESSA", "OHEEE", "OH-EEE"});
    put({"KV6_X_1", kHour, 2 * kHour, "EFHK", "ESSA", "OHFFF", "OH-FFF"});
    frame();
    struct Case {
        std::string text;
        Keys listed;
    };
    // lk finds nothing because case counts, and .* finds nothing because the text is taken
    // literally, not as a pattern. An empty search lists the whole group.
    for (const Case& c : std::vector<Case>{{"LK", {"KV1_X_1", "KV2_X_1", "KV3_X_1", "KV4_X_1", "LK5_X_1"}},
                                           {"lk", {}},
                                           {".*", {}},
                                           {"", {"KV1_X_1", "KV2_X_1", "KV3_X_1", "KV4_X_1", "LK5_X_1", "KV6_X_1"}}}) {
        list->getSearchField().setText(c.text, true);
        frame();
        Keys shown = listed(Gui::FUTURE);
        // The flights share their block times, so their order is left out of the comparison.
        std::sort(shown.begin(), shown.end());
        Keys expected = c.listed;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << "search '" << c.text << "'";
    }
}

TEST_F(FlightListWindowTest, WithHiddenAircraftLeftOutAHiddenFlightLeavesAndIsDeselected) {
    put({"A1_X_1", -kHour, kHour});
    put({"A2_X_1", -kHour, 2 * kHour});
    frame();
    // A2 is shown explicitly so that it stays listed once hidden aircraft are left out; A1 needs
    // no such call because it is selected.
    flightManager.setFlightVisible("A2_X_1", true);
    flightManager.selectFlight("A1_X_1");
    frame();
    frame();
    ASSERT_TRUE(card("A1_X_1").isExpanded());

    // The box starts checked, so this click clears it.
    clickOn(list->getDisplayHiddenBox().getBox());
    EXPECT_EQ(list->getDisplayHiddenBox().getState(), Gui::MultiCheckboxController::NONE);
    // Selected, A1 is shown on the map for as long as it stays selected.
    EXPECT_EQ(listed(Gui::ACTIVE), (Keys{"A1_X_1", "A2_X_1"}));

    // Hiding the selected flight by hand outweighs its selection: the list drops the card from the
    // group and clears the selection, and a frame later the card, still kept in the entries, is
    // closed.
    flightManager.setFlightVisible("A1_X_1", false);
    frame();
    frame();
    EXPECT_EQ(listed(Gui::ACTIVE), Keys{"A2_X_1"});
    EXPECT_EQ(flightManager.getSelectedFlight(), "");
    frame();
    EXPECT_FALSE(card("A1_X_1").isExpanded());
}

TEST_F(FlightListWindowTest, TheListHidesWhatItFilesOutOfRangeAndShowsItAgainWhenItComesNear) {
    // Block out is four hours ahead, so the list files the flight out of range and hides it,
    // noting in hiddenByList that the hiding was its own.
    put({"F1_X_1", 4 * kHour, 6 * kHour});
    frame();
    ASSERT_EQ(groupOf("F1_X_1"), Gui::OUT_OF_RANGE);
    EXPECT_FALSE(flightManager.isFlightVisible("F1_X_1"));
    EXPECT_TRUE(list->getEntries().at("F1_X_1").hiddenByList);
    // Shown by the dispatcher meanwhile: the next passes leave it as it is.
    flightManager.setFlightVisible("F1_X_1", true);
    passReclassification();
    EXPECT_TRUE(flightManager.isFlightVisible("F1_X_1"));

    // The note still counts although the dispatcher has shown and hidden the flight since. Two
    // hours on, block out is two hours ahead, so the list files the flight as Future and shows it
    // again.
    flightManager.setFlightVisible("F1_X_1", false);
    time.advance(2 * kHour);
    passReclassification();
    EXPECT_EQ(groupOf("F1_X_1"), Gui::FUTURE);
    EXPECT_TRUE(flightManager.isFlightVisible("F1_X_1"));
    EXPECT_EQ(listed(Gui::FUTURE), Keys{"F1_X_1"});

    // That showing used up the note. Hidden now by the dispatcher alone, the flight stays hidden
    // when it becomes Active, with block out exactly at the present time.
    flightManager.setFlightVisible("F1_X_1", false);
    time.advance(2 * kHour);
    passReclassification();
    EXPECT_EQ(groupOf("F1_X_1"), Gui::ACTIVE);
    EXPECT_FALSE(flightManager.isFlightVisible("F1_X_1"));
    EXPECT_EQ(listed(Gui::ACTIVE), Keys{"F1_X_1"});
}

TEST_F(FlightListWindowTest, CardsMoveGroupsOnlyAtTheMinutePass) {
    put({"F1_X_1", kHour, 3 * kHour});
    frame();
    time.advance(2 * kHour);
    // By the clock the flight is Active already, an hour past block out, but 30 s of frames do not
    // reach the minute; the 31 s that follow do.
    frame(30.0);
    EXPECT_EQ(listed(Gui::FUTURE), Keys{"F1_X_1"});
    frame(31.0);
    frame();
    EXPECT_EQ(listed(Gui::ACTIVE), Keys{"F1_X_1"});
    EXPECT_TRUE(listed(Gui::FUTURE).empty());
}

TEST_F(FlightListWindowTest, APastFlightStaysVisibleOnlyInTheDefaultProfile) {
    // The profile holds flight numbers, and KEEP is the id that put() takes from the first key.
    // The two flights differ in nothing else, so the profile alone decides which one the list
    // hides.
    numbers.put("KEEP");
    flightManager.setFlightNumberInProfile("KEEP", true);
    put({"KEEP_EFHK_1", -5 * kHour, -kHour});
    put({"DROP_EFHK_1", -5 * kHour, -kHour});
    frame();
    EXPECT_TRUE(flightManager.isFlightVisible("KEEP_EFHK_1"));
    EXPECT_FALSE(list->getEntries().at("KEEP_EFHK_1").hiddenByList);
    EXPECT_TRUE(list->getEntries().at("DROP_EFHK_1").hiddenByList);

    // Shown again by the dispatcher: the list hid it once and leaves it now.
    flightManager.setFlightVisible("DROP_EFHK_1", true);
    passReclassification();
    EXPECT_TRUE(flightManager.isFlightVisible("KEEP_EFHK_1"));
    EXPECT_TRUE(flightManager.isFlightVisible("DROP_EFHK_1"));
}

TEST_F(FlightListWindowTest, WithoutFlightsTheGroupBoxesAreDisabledAndTheFirstVisibleCardEnablesThem) {
    Gui::FramedLabeledCheckbox& hideAll = list->getHideAllBox();
    EXPECT_FALSE(list->getSelectAllBox().getBox().isEnabled());
    EXPECT_FALSE(hideAll.getBox().isEnabled());
    EXPECT_EQ(hideAll.getLabel().getText(), "Display All A/C");
    EXPECT_TRUE(list->getDisplayHiddenBox().getBox().isEnabled());
    EXPECT_TRUE(list->getDisplayHiddenBox().getBox().isChecked());

    numbers.put("A1");
    // Being in the profile makes the flight visible when it arrives, which gives the box something
    // to hide and turns its label to "Hide All A/C".
    flightManager.setFlightNumberInProfile("A1", true);
    put({"A1_X_1", -kHour, kHour});
    frame();
    ASSERT_TRUE(flightManager.isFlightVisible("A1_X_1"));
    EXPECT_TRUE(hideAll.getBox().isEnabled());
    EXPECT_TRUE(list->getSelectAllBox().getBox().isEnabled());
    EXPECT_EQ(hideAll.getLabel().getText(), "Hide All A/C");

    clickOn(hideAll.getBox());
    EXPECT_FALSE(flightManager.isFlightVisible("A1_X_1"));
    EXPECT_EQ(hideAll.getLabel().getText(), "Display All A/C");
}

TEST_F(FlightListWindowTest, SelectingAFlightExpandsItsCardAloneAndClickingACardSelectsIt) {
    // A minute apart, so F21 is the last card in Future and lies below the visible part until the
    // list scrolls to it.
    for (int i = 0; i < 12; ++i) {
        put({"F" + std::to_string(10 + i) + "_X_1", kHour + i * 60, 2 * kHour});
    }
    frame();
    flightManager.selectFlight("F21_X_1");
    frame();
    frame();
    EXPECT_TRUE(card("F21_X_1").isExpanded());
    // The bound of 120 frames, two seconds, ends the loop even if the scrolling does not stop.
    for (int i = 0; i < 120 && list->getList().isScrolling(); ++i) {
        frame();
    }
    EXPECT_GT(list->getList().getScrollOffset(), 0);
    EXPECT_GE(card("F21_X_1").bottom(), list->getList().bottom());

    flightManager.selectFlight("F10_X_1");
    frame();
    frame();
    EXPECT_TRUE(card("F10_X_1").isExpanded());
    EXPECT_FALSE(card("F21_X_1").isExpanded());

    for (int i = 0; i < 120 && list->getList().isScrolling(); ++i) {
        frame();
    }
    clickOn(card("F10_X_1").getHeader());
    frame();
    EXPECT_EQ(flightManager.getSelectedFlight(), "");
    EXPECT_FALSE(card("F10_X_1").isExpanded());
}

// Moved block times give a flight a new key; the store drops the old one before
// or after it reports the new one, in one refresh or over two.
TEST_F(FlightListWindowTest, AnOpenCardStaysOpenWhenItsFlightIsReKeyed) {
    struct Case {
        const char* name;
        bool removeFirst;
        bool frameBetween;
    };
    const std::vector<Case> cases = {
        {"new key reported, then old removed, one refresh", false, false},
        {"old removed, then new key reported, one refresh", true, false},
        {"old removed, new key reported a refresh later", true, true},
        {"new key reported, old removed a refresh later", false, true},
    };
    // The keys differ in the minute alone. KIV090 and KIV200 stand by as neighbours that must not
    // open in its place.
    const std::string oldKey = "KIV100_EFHK_2025-12-12_10:30";
    const std::string newKey = "KIV100_EFHK_2025-12-12_10:31";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& key : flights.keys()) {
            flights.erase(key);
        }
        flightManager.selectFlight("");
        put({"KIV090_EFHK_2025-12-12_10:20", kHour, 3 * kHour});
        put({oldKey, kHour, 3 * kHour});
        put({"KIV200_EFHK_2025-12-12_10:30", kHour, 3 * kHour});
        frame();
        frame();
        clickOn(card(oldKey).getHeader());
        frame();
        ASSERT_TRUE(card(oldKey).isExpanded());

        // Makes one of the two reports. Called with removeFirst and then its opposite, it makes
        // both, in the order that the case asks for.
        const auto rekey = [&](bool remove) {
            if (remove) {
                flights.erase(oldKey);
            } else {
                put({newKey, kHour + 60, 3 * kHour + 60});
            }
            if (c.frameBetween) {
                frame();
            }
        };
        rekey(c.removeFirst);
        rekey(!c.removeFirst);
        frame();
        frame();

        EXPECT_EQ(flightManager.getSelectedFlight(), newKey);
        EXPECT_FALSE(list->getEntries().contains(oldKey));
        EXPECT_TRUE(card(newKey).isExpanded());
        EXPECT_FALSE(card("KIV090_EFHK_2025-12-12_10:20").isExpanded());
        EXPECT_FALSE(card("KIV200_EFHK_2025-12-12_10:30").isExpanded());
    }
}

/// Counts what the flight manager tells its observers about the selection.
class SelectionCounter final : public FlightManagerObserver {
public:
    // Not called when a selected flight merely gets a new key, as the flight manager does not
    // report that as a change.
    void selectedFlightChanged(const std::string&) override { ++changes; }
    int changes = 0;
};

// The ground service lists every flight anew each minute; a flight whose
// departure time moved comes under a new key. With a card open, the list, the
// card and the row under the pointer stay where the dispatcher left them.
TEST_F(FlightListWindowTest, ARefreshWithACardOpenMovesNeitherTheListNorTheRowsNorTheSelection) {
    const auto keyOf = [](int i, std::int64_t shift) {
        // The last part counts minutes of shift: 0 gives 1000, 60 gives 1001 and 120 gives 1002.
        return "KIV" + std::to_string(100 + i) + "_EFHK_2025-12-12_" + std::to_string(1000 + shift / 60);
    };
    // Six flights in each group, every block time shifted by `shift` seconds.
    const auto putAll = [&](std::int64_t shift) {
        for (int i = 0; i < 18; ++i) {
            // With block in three hours after block out, flights 0 to 5 are Active, 6 to 11 Future
            // and 12 to 17 Past. i * 60 spaces them a minute apart, which fixes their order within
            // a group.
            const std::int64_t out = (i < 6 ? -kHour : i < 12 ? kHour : -4 * kHour) + i * 60 + shift;
            put({keyOf(i, shift), out, out + 3 * kHour});
        }
    };
    const auto eraseAll = [&](std::int64_t shift) {
        for (int i = 0; i < 18; ++i) {
            flights.erase(keyOf(i, shift));
        }
    };
    const auto settle = [&] {
        // Three frames at least, because scrolling may not have begun when the loop starts.
        for (int i = 0; i < 240 && (i < 3 || list->getList().isScrolling()); ++i) {
            frame();
        }
    };
    putAll(0);
    settle();
    ASSERT_EQ(listed(Gui::PAST).size(), 6U);
    // The dispatcher opens a card down in the list; the list scrolls to it.
    flightManager.selectFlight(keyOf(9, 0));
    settle();
    ASSERT_TRUE(card(keyOf(9, 0)).isExpanded());
    const int offset = list->getList().getScrollOffset();
    ASSERT_GT(offset, 0);
    // The pointer rests on the header of the card below the open one, inside the list.
    const int pointed = 10;
    const Gui::Bounds header = card(keyOf(pointed, 0)).getHeader().getBounds();
    const Gui::Bounds open = card(keyOf(9, 0)).getBounds();
    const int x = (header.left + header.right) / 2;
    const int y = (header.top + header.bottom) / 2;
    // Guards the set-up: the header must lie inside the list and under the open card, or the
    // pointer would rest on something else.
    ASSERT_GT(y, 0);
    ASSERT_LT(y, std::min(open.top, open.bottom));
    driver->move(x, y);
    frame();

    SelectionCounter counter;
    // Joined after the card was opened, so that selection is not counted.
    flightManager.addObserver(&counter);
    for (const bool removeFirst : {false, true}) {
        SCOPED_TRACE(removeFirst ? "old keys removed first" : "new keys reported first");
        // The second round starts from the keys the first one left: shift 0 to 60, then 60 to 120,
        // which is why the checks after the loop use 120.
        const std::int64_t before = removeFirst ? 60 : 0;
        const std::int64_t after = before + 60;
        // The clock moves with the block times, so no flight changes its group.
        time.advance(60);
        if (removeFirst) {
            eraseAll(before);
            putAll(after);
        } else {
            putAll(after);
            eraseAll(before);
        }
        frame(Gui::FlightListWindow::RECLASSIFY_SECONDS);
        settle();

        EXPECT_EQ(counter.changes, 0) << "the same flight stays selected";
        EXPECT_EQ(flightManager.getSelectedFlight(), keyOf(9, after));
        EXPECT_TRUE(flightManager.isSameSelection(keyOf(9, 0), keyOf(9, after))) << "the map stays where it is";
        EXPECT_TRUE(card(keyOf(9, after)).isExpanded());
        EXPECT_EQ(list->getList().getScrollOffset(), offset);
    }
    flightManager.removeObserver(&counter);

    // A click where the pointer rested opens the card that was under it.
    driver->click(x, y);
    frame();
    frame();
    EXPECT_EQ(flightManager.getSelectedFlight(), keyOf(pointed, 120));
    EXPECT_TRUE(card(keyOf(pointed, 120)).isExpanded());
    EXPECT_FALSE(card(keyOf(9, 120)).isExpanded());
    // A flight the dispatcher chooses is a new selection, not one followed.
    EXPECT_FALSE(flightManager.isSameSelection(keyOf(9, 120), keyOf(pointed, 120)));
}

TEST_F(FlightListWindowTest, ANewFlightOfAnotherNumberDoesNotTakeAnOpenCardsSelection) {
    put({"KIV100_EFHK_2025-12-12_10:30", kHour, 3 * kHour});
    frame();
    clickOn(card("KIV100_EFHK_2025-12-12_10:30").getHeader());
    frame();
    // Neither newcomer shares both the number and the second part of the key with the open flight,
    // so the selection stays with the removed key instead of moving to one of them.
    flights.erase("KIV100_EFHK_2025-12-12_10:30");
    put({"KIV101_EFHK_2025-12-12_10:30", kHour, 3 * kHour});
    put({"KIV100_ESSA_2025-12-12_10:30", kHour, 3 * kHour});
    frame();
    frame();

    EXPECT_EQ(flightManager.getSelectedFlight(), "KIV100_EFHK_2025-12-12_10:30");
    EXPECT_FALSE(card("KIV101_EFHK_2025-12-12_10:30").isExpanded());
    EXPECT_FALSE(card("KIV100_ESSA_2025-12-12_10:30").isExpanded());
}

TEST_F(FlightListWindowTest, ARemovedFlightLeavesItsGroup) {
    put({"A1_X_1", -kHour, kHour});
    put({"A2_X_1", -kHour, kHour});
    frame();
    flights.erase("A1_X_1");
    frame();
    EXPECT_EQ(listed(Gui::ACTIVE), Keys{"A2_X_1"});
    EXPECT_FALSE(list->getEntries().contains("A1_X_1"));
    // Removed and reported again within one pass: one live card.
    flights.erase("A2_X_1");
    put({"A2_X_1", -kHour, kHour});
    frame();
    EXPECT_EQ(listed(Gui::ACTIVE), Keys{"A2_X_1"});
}

/// Two flights in each group, the search empty, the second Active card expanded.
TEST_F(FlightListWindowTest, RendersTheThreeGroups) {
    put({"KV101_EFHK_1", -2 * kHour, kHour, "EFHK", "ESSA"});
    put({"KV102_LKPR_1", -kHour, 2 * kHour, "LKPR", "EFHK"});
    put({"KV201_ESSA_1", kHour, 3 * kHour, "ESSA", "EFHK"});
    put({"KV202_EFHK_1", 2 * kHour, 4 * kHour, "EFHK", "LKPR"});
    put({"KV301_EFHK_1", -5 * kHour, -kHour, "EFHK", "EKCH"});
    put({"KV302_EKCH_1", -4 * kHour, -2 * kHour, "EKCH", "EFHK"});
    frame();
    flightManager.selectFlight("KV102_LKPR_1");
    // The picture is compared once scrolling has ended; before that it would depend on the frame
    // reached.
    for (int i = 0; i < 120 && (i < 3 || list->getList().isScrolling()); ++i) {
        frame();
    }
    kivtest::expectRendering(target(), "flight-list-three-groups", {4, 0.002});
}

TEST(FlightClassificationTest, UnreadableTimesCountAsZeroAndNeverThrow) {
    struct Case {
        std::string out;
        std::string in;
        int group;
    };
    // With the present at 10:00:00, 12:59:59 is inside the three hours ahead and 13:00:00 is not;
    // 07:00:00 is inside the three hours behind and 06:59:59 is not. An unreadable text is treated
    // like a missing one, and the percent signs have no effect.
    const std::vector<Case> cases{
        {"", "", Gui::OUT_OF_RANGE},
        {"yesterday", "tomorrow", Gui::OUT_OF_RANGE},
        {"2025-12-12T10:00:00Z", "", Gui::OUT_OF_RANGE},
        {"2025-12-12T10:00:00", "2025-12-12T10:00:00", Gui::ACTIVE},
        {"2025-12-12T12:59:59", "2025-12-12T15:00:00", Gui::FUTURE},
        {"2025-12-12T13:00:00", "2025-12-12T15:00:00", Gui::OUT_OF_RANGE},
        {"2025-12-12T05:00:00", "2025-12-12T07:00:00", Gui::PAST},
        {"2025-12-12T05:00:00", "2025-12-12T06:59:59", Gui::OUT_OF_RANGE},
        {std::string(4096, '9'), "%s%n%x", Gui::OUT_OF_RANGE},
    };
    for (const Case& c : cases) {
        TFlightPlanElements plan;
        plan.outTime = c.out;
        plan.inTime = c.in;
        // The block out is cut to 40 characters in the message because the last case has 4096.
        EXPECT_EQ(Gui::classifyFlight(plan, kNow), c.group) << c.out.substr(0, 40) << " / " << c.in;
    }
}

using FlightListsContainerTest = FlightListWindowTest;

TEST_F(FlightListsContainerTest, ShowsOneListAtATimeAlwaysEightyMillimetresWide) {
    Gui::FlightListsContainer panel;
    EXPECT_EQ(panel.getShownList(), &panel.getFlightListWindow());
    EXPECT_TRUE(panel.getFlightListWindow().isVisible());
    EXPECT_FALSE(panel.getFlightNumberListWindow().isVisible());
    panel.showList(1);
    EXPECT_EQ(panel.getShownList(), &panel.getFlightNumberListWindow());
    EXPECT_FALSE(panel.getFlightListWindow().isVisible());
    // 1 and 2 both show the flight number list, so going from one to the other keeps the same
    // window.
    panel.showList(2);
    EXPECT_EQ(panel.getShownList(), &panel.getFlightNumberListWindow());
    EXPECT_TRUE(panel.getFlightNumberListWindow().isVisible());
    panel.showList(0);
    EXPECT_TRUE(panel.getFlightListWindow().isVisible());
    EXPECT_FALSE(panel.getFlightNumberListWindow().isVisible());

    // The panel does not take the narrower width: asked for 50 mm, it stays at 80 mm.
    panel.setSize(mmToPx(50.0), 300);
    EXPECT_EQ(panel.width(), mmToPx(80.0));
}

}  // namespace
}  // namespace flightlistwindowtest
