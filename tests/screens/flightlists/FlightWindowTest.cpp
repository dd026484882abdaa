/*
 * Tests the flight card: its header, its body with the briefing button, and the panel that pages
 * through the EFBs. The fixture fixes the clock, puts one flight and its number into fake stores
 * watched by a real flight manager, and shows cards in a scrolling list. A test builds flight
 * data, hands it to a card with addCard or setFlight, draws a frame and reads labels, rows and
 * icons, or clicks and then looks at the manager, the group boxes or the delegate's call log.
 * Static line builders are tested without a window, and two derived fixtures draw cards for
 * comparison with stored renderings.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ScrollWindow.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "screens/flightlists/FlightWindow.h"
#include "screens/flightlists/MultiCheckboxController.h"
#include "screens/uplink/SendWeatherToOne.h"
#include "flightplan/parsers/a633/A633Parser.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "services/briefing/IPreflightBriefingManager.h"
#include "services/briefing/PreflightBriefingManager.h"
#include "tests/screens/flightlists/FlightStoreFakes.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"
#include "tests/weather/download/MemoryConfig.h"
#include "tools/groundsim/lib/DispatcherFlights.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace flightwindowtest {
namespace {

using Strings = std::vector<std::string>;

constexpr std::int64_t kNow = 1700000000;  // 2023-11-14 22:13:20 UTC
// The flight's key begins with the number's key below. The tests of the profile box need the pair:
// ticking the flight's box also has to put kNumber into the profile.
const std::string kKey = "KV101_EDDF_2023-11-14_2300";
const std::string kNumber = "KV101_EDDF";

EfbStateEntry efb(const std::string& user, std::int32_t status) {
    EfbStateEntry entry;
    entry.username = user;
    entry.profileStatus = status;
    // One minute old, well within the 300 seconds for which a completed state is still shown in
    // the header.
    entry.profileUpdatedAt = kNow - 60;
    entry.profileText = "Europe Radar";
    return entry;
}

/// A valid plan from EDDF to LFPG with a known position and one EFB.
Gui::FlightData makeFlight() {
    Gui::FlightData data;
    FlightEntry& flight = data.flight;
    flight.flightPlan.uniqueFlight = {"KV101", "2023-11-14", "23:00", "EDDF"};
    // 21:13:20, the issue time that an EFB's plan is compared with.
    flight.flightPlan.timestamp = kNow - 3600;
    // 21:43:20, the time a stored briefing must carry to count as this flight's latest.
    flight.preflight = kNow - 1800;
    flight.assignedProfileText = "Europe Radar";
    // Shown in degrees and minutes: 50.5 becomes 50 degrees 30.0 north, 8.25 becomes 8 degrees
    // 15.0 east.
    flight.position.latitude = 50.5;
    flight.position.longitude = 8.25;
    flight.position.altitude = 35240;
    // One second short of a minute, so the age reads 0 min ago and turns to 1 min ago as soon as
    // the clock moves on and the text is renewed.
    flight.position.reportTime = kNow - 59;
    flight.position.setExpiration(600);
    flight.efbStates = {efb("pilot.one", 3)};

    TFlightPlanElements& plan = data.flightPlan;
    plan.valid = true;
    plan.aircraft.aircraftRegistration = "D-AKIV";
    // Scheduled and estimated times differ by five minutes at both ends, so a card that mixed them
    // up would show it.
    plan.departureArrival.scheduledTimeOfDeparture = "2023-11-14 23:00:00";
    plan.departureArrival.departureAirport.airportIcaoCode = "EDDF";
    plan.departureArrival.arrivalAirport.airportIcaoCode = "LFPG";
    plan.summaryTimes.estimatedOutTime = "2023-11-14 23:05:00";
    plan.summaryTimes.scheduledTimeOfArrival = "2023-11-15 00:15:00";
    plan.summaryTimes.estimatedInTime = "2023-11-15 00:20:00";
    data.profileText = "Europe Radar";
    return data;
}

unsigned int symbol(const std::string& key) {
    return static_cast<unsigned int>(SymbolManager::instance().getSymbol(key).texture);
}

/// A list's group box that the test only reads.
class Group final : public Gui::MultiCheckboxController {
public:
    // The tests read the group's state and have no box that would need enabling.
    void updateEnabled() override {}
};

/// Stored briefings: one document answered for every flight, in a folder of the test's.
class FakeBriefings final : public preflight::IPreflightBriefingManager {
public:
    void setFlag(bool) override {}
    void requestPreflightBriefing(const zuz::com::UniqueFlight&) override {}
    void setPath(const std::string& path) override { folder = path; }
    std::string getPath() const override { return folder; }
    preflight::PreflightBriefingFile findLatestBriefing(const zuz::com::UniqueFlight&) override { return stored; }
    void deleteAllBriefings() override {}
    void activate(const zuz::ServiceProperties*) override {}
    void deactivate() override {}
    void setCustomizationManager(zuz::ICustomizationManager*) override {}
    void setEfbClient(zuz::com::IEfbClient*) override {}
    void setNotificationManager(zuz::INotificationManager*) override {}
    void unsetCustomizationManager() override {}
    void unsetEfbClient() override {}
    void unsetNotificationManager() override {}

    std::string folder;
    // Left at its default it stands for no stored briefing.
    preflight::PreflightBriefingFile stored;
};

/// Product ages of the EFB panel: radar and lightning warn after 30 min and expire after 2 h.
WxProductTimeHelper radarAndLightningAges() {
    WxProductSettings radar;
    radar.productId = 10;
    radar.isActive = true;
    radar.sampleValidity = 120;
    radar.expirationWarningInterval = 30;
    // Copied once the radar's fields are set, so that lightning shares its limits and differs in
    // the product id alone.
    WxProductSettings lightning = radar;
    lightning.productId = 4;
    wxdltest::MemoryConfig config;
    config.writeWxProducts({radar, lightning});
    WxProductTimeHelper helper;
    helper.loadIntervals(config);
    return helper;
}

/// Cards in a list 10 px inside the screen (420 x 620 unless told), over the
/// application's flight manager on fake stores that hold the flight.
class FlightWindowTest : public kivtest::GuiTest {
protected:
    // The size is a parameter because the rendering fixtures below use smaller screens.
    FlightWindowTest(int width = 420, int height = 620) : GuiTest(width, height) {}

    void SetUp() override {
        GuiTest::SetUp();
        // The delegate belongs to the base fixture but points at this fixture's flight manager, so
        // TearDown sets it back to null.
        delegate.setFlightManager(&flights);
        // Registered before the puts below, as the fake stores do not repeat earlier changes to a
        // new observer.
        flightStore.addObserver(&flights);
        numberStore.addObserver(&flights);
        numberStore.put(kNumber);
        Gui::FlightData data = makeFlight();
        // This is the one flight the manager learns of. A card made for another key shows its
        // data, but the manager does not know its flight.
        flightStore.put(kKey, data.flight, data.flightPlan);
        briefings.folder = briefingDir.path().string();
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        list = std::make_unique<Gui::ScrollWindow>();
        // The position is the top left corner with y growing upwards: on the 420 x 620 screen the
        // list starts at (10, 610) and measures 400 x 600.
        list->setPosition(10, targetHeight() - 10);
        list->setSize(targetWidth() - 20, targetHeight() - 20);
        manager->addChild(list.get());
    }

    void TearDown() override {
        // The list holds raw pointers to the cards, so it lets go of them before they are
        // destroyed. The check covers a SetUp that stopped before the list was made.
        if (list) {
            list->clearItems();
        }
        cards.clear();
        list.reset();
        driver.reset();
        manager.reset();
        delegate.setFlightManager(nullptr);
        GuiTest::TearDown();
    }

    /// A card made and filled as the flight list does it; the toggle request is granted.
    Gui::FlightWindow& addCard(const Gui::FlightData& data, const std::string& key = kKey) {
        // The cards are held by pointer, so a reference returned by an earlier call stays valid
        // when the vector grows.
        cards.push_back(std::make_unique<Gui::FlightWindow>(key, &ages));
        Gui::FlightWindow* card = cards.back().get();
        card->getHeader().setProfileServices(profileServices());
        card->getBody().setBriefingSource([this] { return &briefings; });
        // The card asks for the change and the callback carries it out, so a click has no effect
        // on the size unless setExpanded is called here. The request is noted first, for tests
        // that count toggles.
        card->setToggleCallback([this, card](const std::string& flightKey, bool expand) {
            toggles.push_back(flightKey + (expand ? " expand" : " collapse"));
            card->setExpanded(expand);
        });
        card->setFlight(data);
        // Attached once the card holds its data, and then refreshed, so that both boxes start from
        // the flight manager's state.
        card->attachProfileController(&profileGroup);
        card->attachVisibilityController(&visibilityGroup);
        card->refreshProfileCheck();
        card->refreshVisibilityCheck();
        list->addItem(card);
        frame();
        return *card;
    }

    // Each call gives access to the same profiles object, so modifiedMarks adds up over the cards
    // of a test. The second source has nothing to offer.
    Gui::ProfileServices profileServices() {
        return Gui::ProfileServices{[this] { return std::shared_ptr<dispatcher::IProfilesManager>(profiles); },
                                    [] { return nullptr; }};
    }

    // The seconds are the time the frame is told has passed. They do not move the fake clock,
    // which a test advances separately.
    void frame(double seconds = 1.0 / 60.0) { drawFrame(*manager, seconds); }

    // Clicks the middle of the bounds from the last layout, then draws a frame so that the result
    // can be read.
    void click(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        driver->click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        frame();
    }

    /// A point of the header's background, left of the flight number.
    void clickHeader(Gui::FlightWindow& card) {
        const Gui::Bounds b = card.getHeader().getBounds();
        // The top has the larger y, so top - 2 lies two pixels inside the header. One margin in
        // from the left is clear of its labels and buttons, which would take the click themselves.
        driver->click(b.left + card.getHeader().getMargin(), b.top - 2);
        frame();
    }

    // Picks the briefing calls out of the delegate's log in their order, so that other calls made
    // by the same click do not disturb the comparison.
    Strings briefingCalls() const {
        Strings result;
        for (const std::string& call : delegate.calls()) {
            if (call.starts_with("OpenDPF") || call.starts_with("RequestPdfBriefing")) {
                result.push_back(call);
            }
        }
        return result;
    }

    // Declared first, so the clock stands at kNow before the other members are built and until
    // they are gone.
    kivtest::FakeTime time{kNow};
    kivtest::TempDir briefingDir;
    FakeBriefings briefings;
    // The cards keep a pointer to this, so it is declared ahead of them and outlives them.
    WxProductTimeHelper ages = radarAndLightningAges();
    flightstorefakes::StoreLock storeLock;
    flightstorefakes::FakeFlights flightStore{storeLock};
    flightstorefakes::FakeNumbers numberStore{storeLock};
    std::shared_ptr<flightstorefakes::FakeProfiles> profiles = std::make_shared<flightstorefakes::FakeProfiles>();
    // Built without a source of profiles, so the modified marks counted in these tests come
    // through the header's profile services and not through the manager.
    FlightManager flights{&flightStore, &numberStore,
                          FlightManager::Sources{[] { return nullptr; }, [] { return nullptr; }}};
    Group profileGroup;
    Group visibilityGroup;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::ScrollWindow> list;
    std::vector<std::unique_ptr<Gui::FlightWindow>> cards;
    Strings toggles;
};

TEST_F(FlightWindowTest, TheCardShowsTheFlightInHeaderAndBody) {
    Gui::FlightWindow& card = addCard(makeFlight());
    Gui::FlightWindowHeader& header = card.getHeader();
    EXPECT_EQ(header.getFlightNumberLabel().getText(), "KV101");
    EXPECT_EQ(header.getOriginLabel().getText(), "EDDF");
    EXPECT_EQ(header.getDestinationLabel().getText(), "LFPG");
    EXPECT_EQ(header.getEtdLabel().getText(), "ETD 23:05z");
    EXPECT_EQ(header.getEtaLabel().getText(), "ETA 00:20z");
    EXPECT_EQ(header.getProfileLabel().getText(), "Europe Radar");

    const Gui::FlightWindowBody& body = card.getBody();
    // A row is a label, a middle text and a value; an empty label continues the row above. Other
    // tests use the same indices: 0 departure date, 4 estimated departure, 7 scheduled arrival, 8
    // and 9 observation, 12 flight level. The space after \xB0 ends the hex escape, which would
    // otherwise take in following hex digits.
    const std::vector<Gui::FlightWindowBody::Row> expected{{"Departure Date:", "", "2023-11-14"},
                                                           {"Flight Number:", "", "KV101"},
                                                           {"A/C Registration:", "", "D-AKIV"},
                                                           {"Briefing:", "", ""},
                                                           {"Origin:", "EDDF", "ETD: 23:05z"},
                                                           {"", "", "STD: 23:00z"},
                                                           {"Destination:", "LFPG", "ETA: 00:20z"},
                                                           {"", "", "STA: 00:15z"},
                                                           {"Position on the Map:", "", "Observed"},
                                                           {"Last Observed:", "", "0 min ago"},
                                                           {"", "", "50\xB0 30.0N"},
                                                           {"", "", "008\xB0 15.0E"},
                                                           {"", "", "FL350"}};
    // The table needs one entry for each of the ROW_COUNT rows, or the subscript would run past
    // its end.
    for (int row = 0; row < Gui::FlightWindowBody::ROW_COUNT; ++row) {
        EXPECT_EQ(body.getRow(row), expected[static_cast<std::size_t>(row)]) << "row " << row;
    }
}

// The dispatcher demo's flights, as the demo ground service lists them, fill every time of the card.
TEST_F(FlightWindowTest, ADemoFlightsCardShowsItsDepartureDateAndScheduledTimes) {
    // The flight takes the way of a real one: the reply is decoded into a flight list and the
    // first record's raw plan is parsed. The card is then filled from the parsed plan, so a gap at
    // any of these steps shows as N/A.
    const groundsim::DispatcherFlights day(kNow);
    zuz::com::FlightList list;
    ASSERT_TRUE(zuz::com::DecodeFlightList(day.flightsReply(), list));
    ASSERT_FALSE(list.flights.empty());
    const zuz::com::FlightRecord& listed = list.flights.front();
    Gui::FlightData data;
    data.flight.flightPlan.uniqueFlight = listed.flightPlan.uniqueFlight;
    zuz::fplparser::A633Parser parser;
    // The test demands -1 from the parser before it uses the plan; another result ends the test
    // here.
    ASSERT_EQ(parser.ParseText(listed.flightPlan.raw, data.flightPlan), -1);
    Gui::FlightWindow& card = addCard(data);

    const zuz::com::UniqueFlight& flight = listed.flightPlan.uniqueFlight;
    // The departure time has no colon in this list: 2300 is cut into 23 and 00 and becomes 23:00z.
    // The estimated and the scheduled row must both show it.
    const std::string departure = flight.DepartureTime.substr(0, 2) + ":" + flight.DepartureTime.substr(2, 2) + "z";
    const Gui::FlightWindowBody& body = card.getBody();
    EXPECT_EQ(body.getRow(0).value, flight.DepartureDate);
    EXPECT_EQ(body.getRow(4).value, "ETD: " + departure);
    EXPECT_EQ(body.getRow(5).value, "STD: " + departure);
    // No arrival time is given to compare with, so the text after the ETA label is taken as the
    // reference. It must be a time, and the scheduled arrival must equal it.
    const std::string arrival = body.getRow(6).value.substr(std::string("ETA: ").size());
    EXPECT_NE(arrival, "N/A");
    EXPECT_EQ(body.getRow(7).value, "STA: " + arrival);
}

TEST_F(FlightWindowTest, TimeTextsTheCardCannotReadShowNotAvailable) {
    struct Case {
        std::string estimatedDeparture;
        std::string header;
        std::string body;
    };
    // Sixteen characters, up to the minutes, are enough to read a time and fifteen are not.
    // Letters in place of digits and an hour of 27 are refused as well, and header and body must
    // agree on it.
    const std::vector<Case> cases{
        {"2023-11-14 23:0", "ETD N/A", "ETD: N/A"},  // exactly 15 characters
        {"2023-11-14 23:05", "ETD 23:05z", "ETD: 23:05z"},
        {"", "ETD N/A", "ETD: N/A"},
        {"-1", "ETD N/A", "ETD: N/A"},
        {"2023-11-14 ab:cd:ef", "ETD N/A", "ETD: N/A"},
        {"2023-11-14 27:05:00", "ETD N/A", "ETD: N/A"},
    };
    // One card is refilled for the cases, so a time left over from the case before would show up
    // as an error.
    Gui::FlightWindow& card = addCard(makeFlight());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.estimatedDeparture);
        Gui::FlightData data = makeFlight();
        data.flightPlan.summaryTimes.estimatedOutTime = c.estimatedDeparture;
        card.setFlight(data);
        frame();
        EXPECT_EQ(card.getHeader().getEtdLabel().getText(), c.header);
        EXPECT_EQ(card.getBody().getRow(4).value, c.body);
    }
}

TEST_F(FlightWindowTest, AFlightWithoutParsedPlanOrPositionShowsNotAvailable) {
    // The flight's identifier keeps its date and EDDF, yet the date and origin rows read N/A: the
    // card does not fall back to them when the plan is missing.
    Gui::FlightData data = makeFlight();
    data.flightPlan = {};
    data.flight.flightPlan.uniqueFlight.FlightID.clear();
    data.flight.position = {};
    Gui::FlightWindow& card = addCard(data);
    EXPECT_EQ(card.getHeader().getFlightNumberLabel().getText(), "N/A");
    EXPECT_EQ(card.getHeader().getOriginLabel().getText(), "N/A");
    EXPECT_EQ(card.getHeader().getEtaLabel().getText(), "ETA N/A");
    const Gui::FlightWindowBody& body = card.getBody();
    EXPECT_EQ(body.getRow(0).value, "N/A");
    EXPECT_EQ(body.getRow(4).middle, "N/A");
    EXPECT_EQ(body.getRow(7).value, "STA: N/A");
    // Without an observed position the map position counts as predicted, and the age and the level
    // have nothing to show.
    EXPECT_EQ(body.getRow(8).value, "Predicted");
    EXPECT_EQ(body.getRow(9).value, "N/A");
    EXPECT_EQ(body.getRow(12).value, "N/A");
}

TEST_F(FlightWindowTest, TheFlightLevelIsTheAltitudeRoundedTo500Feet) {
    // 249 lies below half of 500 and rounds to 0, 250 rounds up to 500 feet, FL5. 35240 becomes
    // 35000, FL350. The largest 32-bit value becomes 2147483500, FL21474835, so the rounding must
    // not overflow on the way. Zero and negative altitudes count as unknown.
    const std::vector<std::pair<std::int32_t, std::string>> cases{
        {249, "FL0"}, {250, "FL5"}, {-1, "FL N/A"}, {0, "FL N/A"}, {35240, "FL350"}, {2147483647, "FL21474835"}};
    for (const auto& [altitude, text] : cases) {
        EXPECT_EQ(Gui::FlightWindowBody::flightLevelText(altitude), text) << altitude;
    }
    Gui::FlightData data = makeFlight();
    data.flight.position.altitude = 250;
    EXPECT_EQ(addCard(data).getBody().getRow(12).value, "FL5");
}

TEST_F(FlightWindowTest, TheStateIconFollowsTheHighestEfbState) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::int32_t, std::int64_t>> states;  // code, age of the entry
        int code;
        std::string icon;
    };
    // An error with code 7 outranks a completed 1. Completed is shown for up to 300 seconds after
    // the newest such entry: ages of 900 and 200 still give the icon, 301 alone gives code 0. Code
    // 8 is kept as the state but has no icon.
    const std::vector<Case> cases{
        {"completed and error", {{1, 10}, {7, 10}}, 7, "Dispatcher/state_error.png"},
        {"pending", {{3, 10}}, 3, "Dispatcher/state_pending.png"},
        {"completed 300 s ago", {{1, 300}}, 1, "Dispatcher/state_completed.png"},
        {"completed 301 s ago", {{1, 301}}, 0, ""},
        {"newest completed counts", {{1, 900}, {1, 200}}, 1, "Dispatcher/state_completed.png"},
        {"nothing reported", {{8, 10}}, 8, ""},
        {"no EFB", {}, 0, ""},
    };
    Gui::FlightWindow& card = addCard(makeFlight());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::FlightData data = makeFlight();
        data.flight.efbStates.clear();
        for (const auto& [code, age] : c.states) {
            EfbStateEntry entry = efb("pilot", code);
            entry.profileUpdatedAt = kNow - age;
            data.flight.efbStates.push_back(entry);
        }
        card.setFlight(data);
        frame();
        EXPECT_EQ(card.getHeader().getStateCode(), c.code);
        const Gui::Icon* icon = card.getHeader().getStateIcon();
        if (c.icon.empty()) {
            EXPECT_EQ(icon, nullptr);
        } else {
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getTexture(), symbol(c.icon));
            // Without this check the comparison above would also hold if neither side had a
            // texture.
            EXPECT_NE(icon->getTexture(), 0u);
        }
    }
}

TEST_F(FlightWindowTest, ThePositionAgeIsRefreshedAfter30SecondsOfFrames) {
    Gui::FlightWindow& card = addCard(makeFlight());
    clickHeader(card);
    ASSERT_TRUE(card.isExpanded());
    EXPECT_EQ(card.getBody().getRow(9).value, "0 min ago");

    // The position is now 59 + 31 = 90 seconds old, which makes 1 min ago, but the text waits for
    // frame time and not for the clock. 29 seconds of frames are too few; the next 2 pass the
    // limit of 30.
    time.advance(31);
    frame(29.0);
    EXPECT_EQ(card.getBody().getRow(9).value, "0 min ago");
    frame(2.0);
    EXPECT_EQ(card.getBody().getRow(9).value, "1 min ago");
}

TEST_F(FlightWindowTest, ClickingTheHeaderExpandsAndCollapsesTheCardAndTheListFollows) {
    Gui::FlightWindow& first = addCard(makeFlight());
    Gui::FlightWindow& second = addCard(makeFlight(), "KV202_EDDF_2023-11-14_2300");
    const int headerHeight = mmToPx(Gui::FlightWindowHeader::HEIGHT_MM);
    // Collapsed, the card is as high as its header, and the next card starts where it ends. The
    // body is taken out of the card, not just hidden, which its null parent shows.
    EXPECT_EQ(first.getPreferredHeight(), headerHeight);
    EXPECT_EQ(second.top(), first.bottom());
    EXPECT_EQ(first.getBody().getParent(), nullptr);

    clickHeader(first);
    frame();
    EXPECT_EQ(toggles, (Strings{kKey + " expand"}));
    ASSERT_TRUE(first.isExpanded());
    EXPECT_EQ(first.getBody().getParent(), &first);
    EXPECT_TRUE(first.getBody().isVisible(true));
    EXPECT_GT(first.getBody().height(), 0);
    // The body shares one pixel row with the header, so the card is one pixel lower than the sum
    // of the two.
    EXPECT_EQ(first.getPreferredHeight(), headerHeight + first.getBody().height() - 1);
    EXPECT_EQ(first.height(), first.getPreferredHeight());
    EXPECT_EQ(second.top(), first.bottom());

    clickHeader(first);
    frame();
    EXPECT_EQ(toggles, (Strings{kKey + " expand", kKey + " collapse"}));
    EXPECT_FALSE(first.isExpanded());
    EXPECT_EQ(first.getBody().getParent(), nullptr);
    EXPECT_EQ(first.height(), headerHeight);
    EXPECT_EQ(second.top(), first.bottom());
}

// The box and the eye lie within the header but take their clicks themselves, so no toggle request
// may come from them.
TEST_F(FlightWindowTest, ClickingAControlOfTheHeaderDoesNotToggleTheCard) {
    Gui::FlightWindow& card = addCard(makeFlight());
    click(*card.getHeader().getProfileBox());
    click(*card.getHeader().getVisibilityToggle());
    EXPECT_TRUE(toggles.empty());
    EXPECT_FALSE(card.isExpanded());
}

TEST_F(FlightWindowTest, TheEyeShowsAndHidesTheFlightOnTheMap) {
    Gui::FlightWindow& card = addCard(makeFlight());
    auto& eye = *card.getHeader().getVisibilityToggle();
    ASSERT_FALSE(flights.isFlightVisible(kKey));
    EXPECT_FALSE(eye.isChecked());
    // The group has this one card as its client, so its state goes straight from NONE to ALL
    // without passing SOME.
    EXPECT_EQ(visibilityGroup.getState(), Gui::MultiCheckboxController::NONE);

    click(eye);
    EXPECT_TRUE(flights.isFlightVisible(kKey));
    EXPECT_TRUE(eye.isChecked());
    EXPECT_EQ(visibilityGroup.getState(), Gui::MultiCheckboxController::ALL);

    click(eye);
    EXPECT_FALSE(flights.isFlightVisible(kKey));
    EXPECT_FALSE(eye.isChecked());
}

TEST_F(FlightWindowTest, TickingTheDefaultProfileBoxMarksTheProfileModifiedOnce) {
    Gui::FlightWindow& card = addCard(makeFlight());
    auto& box = *card.getHeader().getProfileBox();
    ASSERT_FALSE(flights.isInDefaultProfile(kKey));

    click(box);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(profiles->modifiedMarks, 1);
    EXPECT_TRUE(flights.isInDefaultProfile(kKey));
    // The tick is carried over to the flight's number, not just kept for the single flight.
    EXPECT_TRUE(flights.isFlightNumberInProfile(kNumber));
    EXPECT_EQ(profileGroup.getState(), Gui::MultiCheckboxController::ALL);

    // The list's refresh after the change shows the flag without acting again.
    card.refreshProfileCheck();
    EXPECT_EQ(profiles->modifiedMarks, 1);
}

TEST_F(FlightWindowTest, AnUnlistedCardTakesNoPartInTheGroupBoxes) {
    Gui::FlightWindow& listed = addCard(makeFlight());
    Gui::FlightWindow& unlisted = addCard(makeFlight(), "KV202_EDDF_2023-11-14_2300");
    // One of two cards is ticked, which makes SOME. With the ticked card unlisted, the unticked
    // one is the group's sole member and the state falls to NONE.
    unlisted.getHeader().getProfileBox()->setChecked(true, false);
    EXPECT_EQ(profileGroup.getState(), Gui::MultiCheckboxController::SOME);
    unlisted.setListed(false);
    // The state is read after the group has been told to look at its clients again.
    profileGroup.clientChanged();
    EXPECT_EQ(profileGroup.getState(), Gui::MultiCheckboxController::NONE);
    listed.setListed(true);
}

TEST_F(FlightWindowTest, TheUploadButtonOpensTheSendDialogForTheFlight) {
    // The dialog lives on the stack and is added by pointer, so it is taken out of the manager
    // before the test ends.
    Gui::SendWeatherToOne dialog(nullptr, profileServices());
    manager->addModal(&dialog);
    // This key was not put into the store, so the flight manager cannot name a flight to send to,
    // although the card itself is filled with complete data.
    Gui::FlightWindow& unknown = addCard(makeFlight(), "KV404_EDDF_2023-11-14_2300");
    Gui::FlightWindow& card = addCard(makeFlight());
    for (Gui::FlightWindow* each : {&unknown, &card}) {
        each->getHeader().setSendDialogSource([&dialog] { return &dialog; });
    }

    // A flight the flight manager does not know has no identifier to send to.
    click(unknown.getHeader().getUploadButton());
    // Shows the next queued dialog, if there is one; that the dialog stays hidden proves that the
    // first click queued nothing.
    manager->showNextModal();
    EXPECT_FALSE(dialog.isVisible());

    click(card.getHeader().getUploadButton());
    // The program's window manager shows the queued dialog in its frame.
    manager->showNextModal();
    frame();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.getTitle(), "Send to KV101");
    EXPECT_EQ(dialog.getTarget(), "KV101");
    // The upload button lies in the header too, but its clicks must not expand the cards.
    EXPECT_TRUE(toggles.empty());
    dialog.hide();
    manager->removeChild(&dialog);
}

TEST_F(FlightWindowTest, OpenOpensTheStoredBriefingOnlyWhenItIsTheFlightsOwn) {
    const std::string document = (briefingDir.path() / "KV101.pdf").string();
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before a click looks for it.
    std::ofstream(document) << "%PDF";
    kivtest::TempDir elsewhere;
    const std::string outside = (elsewhere.path() / "KV101.pdf").string();
    std::ofstream(outside) << "%PDF";
    const std::string stamp = "2023-11-14 21:43:20";  // the flight's preflight stamp
    const std::string request = R"(RequestPdfBriefing("KV101", "2023-11-14", "23:00", "EDDF"))";

    struct Case {
        std::string name;
        std::string airport;
        preflight::PreflightBriefingFile stored;
        Strings calls;
    };
    // The stored file is opened when it exists as a file inside the briefing folder and its first
    // time matches the flight's preflight stamp; otherwise the briefing is requested. An older
    // time, a missing file, a file elsewhere and the folder itself each lead to the request.
    // Without a departure airport the click does neither, even with a matching file.
    const std::vector<Case> cases{
        {"no departure airport", "", {document, stamp, stamp}, {}},
        {"the flight's briefing", "EDDF", {document, stamp, stamp}, {"OpenDPF(\"" + document + "\")"}},
        {"an older briefing", "EDDF", {document, "2023-11-14 20:00:00", stamp}, {request}},
        {"a briefing whose file is gone", "EDDF", {document + ".gone", stamp, stamp}, {request}},
        {"a file outside the briefing folder", "EDDF", {outside, stamp, stamp}, {request}},
        {"the folder itself", "EDDF", {briefingDir.path().string(), stamp, stamp}, {request}},
        {"no stored briefing", "EDDF", {}, {request}},
    };
    Gui::FlightWindow& card = addCard(makeFlight());
    clickHeader(card);
    ASSERT_TRUE(card.isExpanded());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::FlightData data = makeFlight();
        data.flight.flightPlan.uniqueFlight.DepartureAirport = c.airport;
        card.setFlight(data);
        briefings.stored = c.stored;
        frame();
        // Cleared right before the click, so that calls from earlier cases or from the refill are
        // not counted.
        delegate.clear();
        click(card.getBody().getOpenButton());
        EXPECT_EQ(briefingCalls(), c.calls);
    }
}

TEST_F(FlightWindowTest, OpenWithADamagedBriefingRecordAsksForTheBriefingAgain) {
    // The real manager replaces the fake here, since the point is how it reads a damaged record
    // from disk.
    preflight::PreflightBriefingManager stored;
    stored.setPath(briefingDir.path().string());
    const std::string document = (briefingDir.path() / "KV101_EDDF_2023-11-14.pdf").string();
    std::ofstream(document) << "%PDF";
    Gui::FlightWindow& card = addCard(makeFlight());
    card.getBody().setBriefingSource([&stored] { return &stored; });
    clickHeader(card);
    ASSERT_TRUE(card.isExpanded());
    // An empty record, one cut off in the middle of a string, and valid JSON that is an array and
    // not an object. None may throw, and none yields times to compare.
    for (const char* record : {"", R"({"issueTime":"2026-12-13T07)", "[1]"}) {
        SCOPED_TRACE(record);
        // The record lies beside the document under its full name plus .meta. Truncating drops
        // what the case before wrote.
        std::ofstream(document + ".meta", std::ios::trunc) << record;
        delegate.clear();
        ASSERT_NO_THROW(click(card.getBody().getOpenButton()));
        // Without its times the stored briefing is not known to be the flight's latest.
        EXPECT_EQ(briefingCalls(), Strings{R"(RequestPdfBriefing("KV101", "2023-11-14", "23:00", "EDDF"))"});
    }
}

TEST_F(FlightWindowTest, ACardWithoutParentOnlyLogsItsSizeChanges) {
    Gui::FlightWindow card(kKey, nullptr);
    card.setFlight(makeFlight());
    // The collapsed card's body has no parent, so the body itself logs that it cannot pass on its
    // new size.
    EXPECT_TRUE(log.contains("FlightWindowBody::informParentWindowSizeChanged null parent"));
    card.setExpanded(true);
    // Expanding an expanded card must change nothing.
    card.setExpanded(true);
    EXPECT_TRUE(card.isExpanded());
    card.setFlight(makeFlight());
    // The body now has the card as its parent and reports to it; this time the card has nobody to
    // tell.
    EXPECT_TRUE(log.contains("FlightWindow::childChangedSize null parent"));
    card.setExpanded(false);
    EXPECT_FALSE(card.isExpanded());
    EXPECT_EQ(card.getBody().getParent(), nullptr);
}

// The dispatched-EFB panel.

Gui::FlightData twoEfbs() {
    Gui::FlightData data = makeFlight();
    EfbStateEntry first = efb("pilot.one", 1);
    // 10 and 45 minutes old: the first is current, the second is past the warning age of 30
    // minutes but not yet expired.
    first.wxIssueTimes = {{"Europe", kNow - 600}, {"Lightning", kNow - 2700}};
    EfbStateEntry second = efb("pilot.two", 7);
    data.flight.efbStates = {first, second};
    return data;
}

TEST_F(FlightWindowTest, ThePanelPagesThroughTheEfbsAndKeepsTheShownOneAcrossFills) {
    Gui::FlightWindow& card = addCard(twoEfbs());
    clickHeader(card);
    Gui::FlightWindowStatus& status = card.getBody().getStatus();
    EXPECT_EQ(status.getShownIndex(), 0);
    EXPECT_EQ(status.getUserLabel().getText(), "pilot.one");
    // Paging does not wrap around: the previous button is off at the first EFB and the next button
    // at the last.
    EXPECT_FALSE(status.getPreviousButton().isEnabled());
    EXPECT_TRUE(status.getNextButton().isEnabled());

    click(status.getNextButton());
    EXPECT_EQ(status.getShownIndex(), 1);
    EXPECT_EQ(status.getUserLabel().getText(), "pilot.two");
    EXPECT_TRUE(status.getPreviousButton().isEnabled());
    EXPECT_FALSE(status.getNextButton().isEnabled());

    // A refill keeps the shown EFB, wherever it now stands.
    Gui::FlightData reordered = twoEfbs();
    // The list now starts with pilot.two, so the shown EFB moves from index 1 to 0 while its name
    // stays.
    reordered.flight.efbStates.reverse();
    card.setFlight(reordered);
    frame();
    EXPECT_EQ(status.getShownIndex(), 0);
    EXPECT_EQ(status.getUserLabel().getText(), "pilot.two");

    // In the new order the next EFB is pilot.one, which shows that the buttons follow the refilled
    // list.
    click(status.getNextButton());
    EXPECT_EQ(status.getUserLabel().getText(), "pilot.one");
    click(status.getPreviousButton());
    EXPECT_EQ(status.getUserLabel().getText(), "pilot.two");
}

TEST_F(FlightWindowTest, WhenTheOtherEfbDisappearsTheRemainingOneIsShownWithoutPaging) {
    Gui::FlightWindow& card = addCard(twoEfbs());
    clickHeader(card);
    Gui::FlightWindowStatus& status = card.getBody().getStatus();
    click(status.getNextButton());
    ASSERT_EQ(status.getUserLabel().getText(), "pilot.two");

    Gui::FlightData data = twoEfbs();
    // Takes pilot.one away. The shown pilot.two slides to index 0 and, being alone, has nothing to
    // page to.
    data.flight.efbStates.pop_front();
    card.setFlight(data);
    frame();
    EXPECT_EQ(status.getShownIndex(), 0);
    EXPECT_EQ(status.getUserLabel().getText(), "pilot.two");
    EXPECT_FALSE(status.getPreviousButton().isEnabled());
    EXPECT_FALSE(status.getNextButton().isEnabled());

    const int withEfb = status.getPreferredHeight();
    data.flight.efbStates.clear();
    card.setFlight(data);
    frame();
    // -1 stands for no EFB. The subwindow with the lines is then taken out of the panel, which
    // makes the panel lower, and the card's height has to follow.
    EXPECT_EQ(status.getShownIndex(), -1);
    EXPECT_EQ(status.getUserLabel().getText(), "No EFB connected");
    EXPECT_EQ(status.getSubwindow().getParent(), nullptr);
    EXPECT_FALSE(status.getNextButton().isEnabled());
    EXPECT_LT(status.getPreferredHeight(), withEfb);
    EXPECT_EQ(card.height(), card.getPreferredHeight());
}

TEST_F(FlightWindowTest, TheStatusLinesTellWhetherTheEfbHasTheFlightsPlanAndBriefing) {
    using Line = Gui::EfbStatusLine;
    struct Case {
        std::string name;
        std::string planFlight;
        std::int32_t source;
        std::int64_t planTime;
        Line expected;
    };
    const Gui::FlightData data = makeFlight();
    const std::int64_t planTime = data.flight.flightPlan.timestamp;
    // The plan must first belong to this flight, or the line reads N/A. Source 0 marks a plan of
    // the EFB's own, shown as Custom even with the same issue time. With source 1 the times
    // decide, and a minute earlier is Outdated.
    const std::vector<Case> planCases{
        {"the flight's plan", "KV101", 1, planTime, {"Flight Plan:", "Identical", Line::TEXT}},
        {"an older plan", "KV101", 1, planTime - 60, {"Flight Plan:", "Outdated", Line::AMBER}},
        {"a plan of the EFB's own", "KV101", 0, planTime, {"Flight Plan:", "Custom", Line::AMBER}},
        {"another flight's plan", "KV999", 1, planTime, {"Flight Plan:", "N/A", Line::TEXT}},
    };
    for (const Case& c : planCases) {
        SCOPED_TRACE(c.name);
        EfbStateEntry entry = efb("pilot", 1);
        entry.fplanFlight = c.planFlight;
        entry.flightplanSource = c.source;
        entry.fplanIssueTime = c.planTime;
        // The status lines have fixed places: 0 profile on the EFB, 1 profile assigned, 2 uplink
        // state, 3 flight plan, 4 briefing.
        EXPECT_EQ(Gui::FlightWindowStatus::buildEfbLines(entry, data, &ages).status.at(3), c.expected);
    }

    struct BriefingCase {
        std::map<std::string, std::int64_t> briefings;
        Line expected;
    };
    // The EFB's briefing times are looked up by flight number. One second before the flight's
    // preflight time is already Outdated, and another flight's briefing does not count.
    const std::vector<BriefingCase> briefingCases{
        {{{"KV101", data.flight.preflight}}, {"Briefing:", "Identical", Line::TEXT}},
        {{{"KV101", data.flight.preflight - 1}}, {"Briefing:", "Outdated", Line::AMBER}},
        {{{"KV999", data.flight.preflight}}, {"Briefing:", "N/A", Line::TEXT}},
    };
    for (const BriefingCase& c : briefingCases) {
        EfbStateEntry entry = efb("pilot", 1);
        entry.preflightIssueTimes = c.briefings;
        EXPECT_EQ(Gui::FlightWindowStatus::buildEfbLines(entry, data, &ages).status.at(4), c.expected);
    }
}

TEST_F(FlightWindowTest, TheUplinkStateIsNamedAndColoured) {
    using Line = Gui::EfbStatusLine;
    const std::vector<std::pair<std::int32_t, Line>> cases{
        {0, {"Data Received Status:", "----", Line::TEXT}},
        {1, {"Data Received Status:", "Completed", Line::GREEN}},
        {2, {"Data Received Status:", "Downloading", Line::AMBER}},
        {4, {"Data Received Status:", "Pending", Line::AMBER}},
        {5, {"Data Received Status:", "Pilot modified", Line::RED}},
        {7, {"Data Received Status:", "Uplink Error", Line::RED}},
        {8, {"Data Received Status:", "", Line::TEXT}},
    };
    const Gui::FlightData data = makeFlight();
    for (const auto& [code, expected] : cases) {
        const Gui::EfbLines lines = Gui::FlightWindowStatus::buildEfbLines(efb("pilot", code), data, &ages);
        // Asserted, not just expected, because the subscripts below rely on the five lines.
        ASSERT_EQ(lines.status.size(), 5u);
        EXPECT_EQ(lines.status[0], (Line{"Profile on EFB:", "Europe Radar", Line::TEXT}));
        EXPECT_EQ(lines.status[1], (Line{"Profile Assigned:", "Europe Radar", Line::TEXT}));
        EXPECT_EQ(lines.status[2], expected) << code;
    }
}

TEST_F(FlightWindowTest, WeatherLinesFollowTheFixedOrderWithoutExpiredOrRepeatedProducts) {
    using Line = Gui::EfbStatusLine;
    const Gui::FlightData data = makeFlight();
    EfbStateEntry entry = efb("pilot", 1);
    // Without issue times there are no weather lines at all, not even placeholders.
    EXPECT_TRUE(Gui::FlightWindowStatus::buildEfbLines(entry, data, &ages).weather.empty());

    entry.wxIssueTimes = {
        {"Lightning", kNow - 2700},  // past the warning age
        {"Europe", kNow - 600},      // current
        {"Australia", kNow - 7200},  // expired
        {"Metarsi", kNow - 600},     // airport weather, by the group's name
        {"DATISTi", kNow - 600},     // repeats the airport weather
        {"Tafsi", kNow - 600},       // repeats the airport weather
        {"MetRadar", 0},             // no issue time
        {"Unheard", kNow - 600},     // no product of the catalogue
    };
    // The order is the panel's own, with the radar ahead of lightning. 22:13:20 less 600 seconds
    // gives 22:03z; less 2700 it gives 21:28z, which is 45 minutes old and so amber. At 7200
    // seconds a product has reached its two hours and is left out. Three airport products merge
    // into one line.
    const std::vector<Line> expected{
        {"Radar EUR", "22:03z", Line::TEXT},
        {"Lightning", "21:28z", Line::AMBER},
        {"Airport Wx", "22:03z", Line::TEXT},
    };
    EXPECT_EQ(Gui::FlightWindowStatus::buildEfbLines(entry, data, &ages).weather, expected);
}

class CollapsedCardsRenderTest : public FlightWindowTest {
protected:
    // The list takes the screen less 10 pixels on each side, here 300 x 160, for three collapsed
    // cards.
    CollapsedCardsRenderTest() : FlightWindowTest(320, 180) {}
};

class ExpandedCardRenderTest : public FlightWindowTest {
protected:
    // Higher than the other rendering, as the expanded body and the EFB panel have to fit.
    ExpandedCardRenderTest() : FlightWindowTest(320, 500) {}
};

/// A card between two others, all collapsed: the middle one shown on the map
/// and in the default profile, the first with an error and a profile text too
/// long for the header, the last completed without a parsed plan.
TEST_F(CollapsedCardsRenderTest, RendersCollapsedCards) {
    Gui::FlightData other = makeFlight();
    other.flight.flightPlan.uniqueFlight.FlightID = "KV7";
    other.flight.efbStates = {efb("pilot", 7)};
    other.profileText = "Various Profiles, a name too long to fit beside the times of the flight";
    addCard(other, "KV7_EDDF_2023-11-14_2300");
    Gui::FlightWindow& card = addCard(makeFlight());
    card.getHeader().getProfileBox()->setChecked(true, false);
    card.getHeader().getVisibilityToggle()->setChecked(true, false);
    Gui::FlightData completed = makeFlight();
    // The plan's fields stay filled, but the flag marks it as not parsed.
    completed.flightPlan.valid = false;
    completed.flight.flightPlan.uniqueFlight.FlightID = "KV9";
    completed.flight.efbStates = {efb("pilot", 1)};
    addCard(completed, "KV9_EDDF_2023-11-14_2300");
    frame();
    kivtest::expectRendering(target(), "flight-card-collapsed", {});
}

/// An expanded card: 13 rows and the panel of the first of two EFBs with two
/// weather lines, the older one in amber.
TEST_F(ExpandedCardRenderTest, RendersAnExpandedCard) {
    Gui::FlightData data = twoEfbs();
    data.flight.efbStates.front().fplanFlight = "KV101";
    // The EFB holds a plan of its own for this flight, while the briefing time below equals the
    // flight's and so reads Identical.
    data.flight.efbStates.front().flightplanSource = 0;
    data.flight.efbStates.front().preflightIssueTimes = {{"KV101", data.flight.preflight}};
    Gui::FlightWindow& card = addCard(data);
    clickHeader(card);
    frame();
    kivtest::expectRendering(target(), "flight-card-expanded", {});
}

}  // namespace
}  // namespace flightwindowtest
