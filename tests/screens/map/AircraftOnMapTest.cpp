#include "Zava/Graphics/Drawer/FrameKeeper.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/Layers/LayerAirplanes.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "framework/time/DateTimeText.h"
#include "screens/flightlists/FlightListWindow.h"
#include "screens/flightlists/FlightWindow.h"
#include "screens/map/MapWindow.h"
#include "screens/uplink/SendWeatherToOne.h"
#include "tests/Zava/Map/support/FakeMapServices.h"
#include "tests/Zava/Map/support/RecordingMapScreen.h"
#include "tests/screens/flightlists/FlightStoreFakes.h"
#include "tests/support/FakeTime.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace aircraftonmaptest {
namespace {

using Keys = std::set<std::string>;
using flightstorefakes::FakeFlights;
using flightstorefakes::FakeNumbers;
using flightstorefakes::FakeProfiles;

constexpr int WIDTH = 640;
constexpr int HEIGHT = 400;
/// The map window spans x 320..640 of the target, the flight list lies left of it.
constexpr int MAP_LEFT = 320;
constexpr int MAP_WIDTH = WIDTH - MAP_LEFT;
constexpr std::int64_t NOW = 1765533600;  // 2025-12-12 10:00:00 UTC
constexpr std::int64_t HOUR = 3600;
/// Half the side of the square around an aircraft's position that its symbol covers.
constexpr int PROBE = 4;

std::string isoTime(std::int64_t seconds) {
    std::string text = formatUtcDateTime(seconds);
    std::replace(text.begin(), text.end(), ' ', 'T');
    return text;
}

/// The flight store with positions: the flights and their reports are the
/// fake store's, the positions are set here; safe on any thread.
class PlacedFlights final : public flight::IAircraftsAndFlights {
public:
    explicit PlacedFlights(FakeFlights& flights) : mFlights(flights) {}

    void place(const std::string& key, double latitude, double longitude) {
        const std::lock_guard lock(mMutex);
        mPositions[key] = {latitude, longitude};
    }

    void addObserver(flight::AircraftsAndFlightsObserver* observer) override { mFlights.addObserver(observer); }
    void removeObserver(flight::AircraftsAndFlightsObserver* observer) override { mFlights.removeObserver(observer); }
    void getFlightKeys(std::vector<std::string>& keys) override { mFlights.getFlightKeys(keys); }
    bool getPosition(const std::string& key, std::int64_t, zuz::com::AircraftPosition& position,
                     bool& observed) override {
        const std::lock_guard lock(mMutex);
        const auto found = mPositions.find(key);
        if (found == mPositions.end()) {
            return false;
        }
        position.latitude = found->second.first;
        position.longitude = found->second.second;
        position.heading = 90;
        observed = true;
        return true;
    }
    std::int64_t getObservedPositionExpirationSec() override { return 0; }
    bool getAircraft(const std::string& key, FlightEntry& aircraft) override { return getFlight(key, aircraft); }
    bool getFlightPlan(const std::string& key, TFlightPlanElements& plan) override {
        return mFlights.getFlightPlan(key, plan);
    }
    bool getEfbStates(const std::string&, std::list<EfbStateEntry>&) override { return false; }
    bool getFlight(const std::string& key, FlightEntry& flight) override { return mFlights.getFlight(key, flight); }
    void getFlights(std::map<std::string, FlightEntry>& flights) override { mFlights.getFlights(flights); }
    void setActiveFlight(const std::string&) override {}
    std::string getActiveFlight(std::string& key) override { return key; }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    void requestFlights() override {}
    void processReceivedData(const zuz::com::Message&) override {}

private:
    FakeFlights& mFlights;
    std::mutex mMutex;
    std::map<std::string, std::pair<double, double>> mPositions;
};

/// The dispatcher's screen in small: the map window with the aircraft layer as
/// its whole stack and the flight list beside it, in one window manager that
/// keeps frame pictures, over the real flight manager (also the delegate's, which
/// the layer and the cards use) and fake stores. Frames run as the program runs
/// them: the manager's update (map window first, then the list, as on the
/// dispatcher's screen), then its draw.
class AircraftOnMapTest : public kivtest::GuiTest {
protected:
    AircraftOnMapTest() : GuiTest(WIDTH, HEIGHT) {}

    void SetUp() override {
        GuiTest::SetUp();
        flights.addObserver(&flightManager);
        numbers.addObserver(&flightManager);
        delegate.setFlightManager(&flightManager);

        screen.setMapWindow(MAP_LEFT, 0, MAP_WIDTH, HEIGHT);
        MapCollaborators collaborators;
        collaborators.screen = &screen;
        collaborators.mainView = &mainView;
        collaborators.airportLists = &airportLists;
        collaborators.buildLayers = [this](MapManager& manager) {
            layer = static_cast<LayerAirplanes*>(
                &manager.getMap().addLayer(std::make_unique<LayerAirplanes>(&manager, manager.getAircraftIndex())));
        };
        map = std::make_unique<MapManager>(collaborators);
        map->resize();
        map->setZoom(6.0);
        map->setCenter(47.0, 8.0);

        windows = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*windows);
        mapWindow = std::make_unique<Gui::MapWindow>();
        mapWindow->setMapManager(map.get());
        mapWindow->setPosition(MAP_LEFT, HEIGHT);
        mapWindow->setSize(MAP_WIDTH, HEIGHT);
        windows->addChild(mapWindow.get());
        list = std::make_unique<Gui::FlightListWindow>(
            Gui::FlightListServices{&flightManager, [this] { return profiles; }});
        list->setPosition(0, HEIGHT);
        list->setSize(std::min(mmToPx(80.0), MAP_LEFT), HEIGHT);
        windows->addChild(list.get());
        frame();
        frame();
    }

    void TearDown() override {
        list.reset();
        mapWindow.reset();
        driver.reset();
        windows.reset();
        map.reset();
        delegate.setFlightManager(nullptr);
        flights.removeObserver(&flightManager);
        numbers.removeObserver(&flightManager);
        GuiTest::TearDown();
    }

    void frame() { drawFrame(*windows, 0.15); }

    /// Still frames until neither the map nor the window manager draws anything
    /// afresh: the map puts back its picture and the manager its frame.
    void settle() {
        // Input asks for frames for a while; the idle program lets that lapse.
        clock.advanceSeconds(1.0);
        RedrawDemand::instance().expire();
        ASSERT_EQ(RedrawDemand::instance().getLevel(), 0);
        for (int i = 0; i < 10; ++i) {
            const std::uint64_t draws = layerDraws();
            const long long putBacks = windows->frameKeeper().putBacks();
            frame();
            if (layerDraws() == draws && windows->frameKeeper().putBacks() > putBacks) {
                return;
            }
        }
        FAIL() << "the map and the frame never settled";
    }

    std::uint64_t layerDraws() const { return map->getMap().getDrawCount(0); }

    /// A flight of the list's Active group (off blocks an hour ago, on blocks in
    /// an hour) at that pixel of the map window (origin bottom left), with its
    /// number in the store so that the profile and the lists know it.
    void put(const std::string& key, int x, int y, const std::string& tail = "OHABC") {
        numbers.put(numberOf(key));
        placeAt(key, x, y);
        FlightEntry entry;
        entry.tailNumber = tail;
        entry.flightPlan.key = key;
        entry.flightPlan.uniqueFlight.FlightID = key.substr(0, key.find('_'));
        TFlightPlanElements plan;
        plan.outTime = isoTime(NOW - HOUR);
        plan.inTime = isoTime(NOW + HOUR);
        plan.departureArrival.departureAirport.airportIcaoCode = "EFHK";
        plan.departureArrival.arrivalAirport.airportIcaoCode = "ESSA";
        plan.waypoints.resize(2);
        flights.put(key, entry, plan);
    }

    void placeAt(const std::string& key, int x, int y) {
        double latitude = 0.0;
        double longitude = 0.0;
        MapManager::screenToLatLon(x, y, latitude, longitude);
        store.place(key, latitude, longitude);
        pixels[key] = {x, y};
    }

    static std::string numberOf(const std::string& key) { return FlightManager::flightNumberOfKey(key); }

    /// Whether anything but the map's empty background is drawn around the aircraft's pixel.
    bool drawnAt(const std::pair<int, int>& at) {
        const std::array<std::uint8_t, 4> empty = pixel(MAP_LEFT + 2, 2);
        for (int dy = -PROBE; dy <= PROBE; ++dy) {
            for (int dx = -PROBE; dx <= PROBE; ++dx) {
                const std::array<std::uint8_t, 4> seen = pixel(MAP_LEFT + at.first + dx, at.second + dy);
                for (int c = 0; c < 3; ++c) {
                    if (std::abs(static_cast<int>(seen[c]) - static_cast<int>(empty[c])) > 24) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    /// The flights whose aircraft the last frame shows.
    Keys drawn() {
        Keys keys;
        for (const auto& [key, at] : pixels) {
            if (drawnAt(at)) {
                keys.insert(key);
            }
        }
        return keys;
    }

    /// The frames after a change until the aircraft shown are the expected ones, at most `allowed`.
    void expectShownWithin(int allowed, const Keys& expected, const std::string& what) {
        Keys seen;
        for (int i = 1; i <= allowed; ++i) {
            frame();
            seen = drawn();
            if (seen == expected) {
                return;
            }
        }
        ADD_FAILURE() << what << ": after " << allowed << " frame(s) the map shows " << describe(seen) << " instead of "
                      << describe(expected);
    }

    /// The same as a map that draws everything afresh shows it.
    void expectSameAsFreshMap(const std::string& what) {
        const std::vector<std::uint8_t> shown = mapPixels();
        map->invalidateMap();
        frame();
        EXPECT_TRUE(mapPixels() == shown) << what;
    }

    /// The map window's part of the last frame; the list beside it may still be scrolling.
    std::vector<std::uint8_t> mapPixels() {
        const std::vector<std::uint8_t> all = target().pixels();
        std::vector<std::uint8_t> part;
        for (int y = 0; y < HEIGHT; ++y) {
            const auto row = all.begin() + (static_cast<std::ptrdiff_t>(y) * WIDTH + MAP_LEFT) * 4;
            part.insert(part.end(), row, row + MAP_WIDTH * 4);
        }
        return part;
    }

    static std::string describe(const Keys& keys) {
        std::string text = "{";
        for (const std::string& key : keys) {
            text += " " + key;
        }
        return text + " }";
    }

    Gui::FlightWindow& card(const std::string& key) { return *list->getEntries().at(key).card; }

    void clickOn(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
    }

    kivtest::FakeTime time{NOW};
    flightstorefakes::StoreLock storeLock;
    FakeFlights flights{storeLock};
    FakeNumbers numbers{storeLock};
    PlacedFlights store{flights};
    std::shared_ptr<FakeProfiles> profiles = std::make_shared<FakeProfiles>();
    FlightManager flightManager{&store, &numbers,
                                FlightManager::Sources{[this] { return profiles; }, [] { return nullptr; }}};
    kivtest::RecordingMapScreen screen;
    kivtest::FakeMainView mainView;
    kivtest::RecordingAirportLists airportLists;
    std::unique_ptr<MapManager> map;
    LayerAirplanes* layer = nullptr;
    std::unique_ptr<Gui::WindowManager> windows;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::MapWindow> mapWindow;
    std::unique_ptr<Gui::FlightListWindow> list;
    /// Where each flight's aircraft stands, in pixels of the map window.
    std::map<std::string, std::pair<int, int>> pixels;
};

/// A change the flight manager reports and the aircraft the map shows after it.
struct Step {
    std::string what;
    std::function<void()> change;
    Keys shown;
};

// A change made on the GUI thread between frames reaches the layer in the
// next frame's update, which rebuilds the symbols and marks the map moved, so
// that the same frame regroups and draws them afresh: one frame.
TEST_F(AircraftOnMapTest, EachChangeOfTheFlightManagerIsDrawnInTheNextFrame) {
    put("KV1_EFHK_1", 60, 320);
    put("KV2_EFHK_1", 240, 320);
    put("KV3_EFHK_1", 150, 120);
    const std::string a = "KV1_EFHK_1";
    const std::string b = "KV2_EFHK_1";
    const std::string c = "KV3_EFHK_1";
    const std::vector<Step> steps = {
        {"all shown",
         [&] {
             for (const std::string& key : {a, b, c}) {
                 flightManager.setFlightVisible(key, true);
             }
         },
         {a, b, c}},
        {"one hidden", [&] { flightManager.setFlightVisible(b, false); }, {a, c}},
        {"shown again", [&] { flightManager.setFlightVisible(b, true); }, {a, b, c}},
        {"hidden and shown between two frames",
         [&] {
             flightManager.setFlightVisible(a, false);
             flightManager.setFlightVisible(a, true);
         },
         {a, b, c}},
        {"all hidden", [&] { flightManager.hideAllFlights(); }, {}},
        {"a hidden flight selected is shown", [&] { flightManager.selectFlight(b); }, {b}},
        {"the selection moves on", [&] { flightManager.selectFlight(c); }, {c}},
        {"the selection cleared", [&] { flightManager.selectFlight(""); }, {}},
        {"shown while selected stays",
         [&] {
             flightManager.selectFlight(a);
             flightManager.setFlightVisible(a, true);
             flightManager.selectFlight("");
         },
         {a}},
        {"moved by an update",
         [&] {
             put(a, 100, 200);
             // Probed from now on: nothing may stay behind there.
             pixels["KV1 before the move"] = {60, 320};
         },
         {a}},
        {"its number taken into the profile",
         [&] {
             flightManager.setFlightNumberInProfile(numberOf(c), true);
             flightManager.setFlightVisible(c, true);
         },
         {a, c}},
        {"re-added under a new key, then removed",
         [&] {
             put("KV3_EFHK_2", 200, 60);
             flights.erase(c);
         },
         {a, "KV3_EFHK_2"}},
        {"removed", [&] { flights.erase(a); }, {"KV3_EFHK_2"}},
    };
    for (const Step& step : steps) {
        settle();
        step.change();
        expectShownWithin(1, step.shown, step.what);
        expectSameAsFreshMap(step.what);
    }
}

// The declutter pass of the frame that applies a change regroups: an aircraft
// that leaves a group leaves its partner drawn alone, and one that joins forms the group again.
TEST_F(AircraftOnMapTest, CollidingAircraftRegroupInTheFrameThatAppliesAChange) {
    const std::string a = "KV1_EFHK_1";
    const std::string b = "KV2_EFHK_1";
    const std::string c = "KV3_EFHK_1";
    put(a, 150, 200);
    put(b, 154, 204);
    put(c, 60, 60);
    for (const std::string& key : {a, b, c}) {
        flightManager.setFlightVisible(key, true);
    }
    frame();
    ASSERT_EQ(layer->getGroups().size(), 1u);
    EXPECT_EQ(layer->getVisibleSingles().size(), 1u);
    const std::vector<std::uint8_t> grouped = mapPixels();

    struct Case {
        std::string what;
        std::function<void()> change;
        std::size_t groups;
        std::size_t singles;
    };
    const std::vector<Case> cases = {
        {"one of the pair hidden", [&] { flightManager.setFlightVisible(b, false); }, 0, 2},
        {"shown again", [&] { flightManager.setFlightVisible(b, true); }, 1, 1},
        {"one of the pair moved away", [&] { put(b, 260, 320); }, 0, 3},
        {"moved back", [&] { put(b, 154, 204); }, 1, 1},
        {"one of the pair removed", [&] { flights.erase(b); }, 0, 2},
        {"the other selected", [&] { flightManager.selectFlight(a); }, 0, 2},
        {"the pair hidden",
         [&] {
             flightManager.selectFlight("");
             flightManager.setFlightVisible(a, false);
         },
         0, 1},
    };
    for (const Case& step : cases) {
        settle();
        step.change();
        frame();
        EXPECT_EQ(layer->getGroups().size(), step.groups) << step.what;
        EXPECT_EQ(layer->getVisibleSingles().size(), step.singles) << step.what;
        expectSameAsFreshMap(step.what);
        if (step.what == "moved back") {
            EXPECT_TRUE(mapPixels() == grouped) << step.what;
        }
    }
    EXPECT_FALSE(drawnAt({150, 200}));
    EXPECT_TRUE(drawnAt({60, 60}));
}

// The flight store reports on its own thread: a report that comes between two
// frames is drawn in the next one, however the threads interleave.
TEST_F(AircraftOnMapTest, ReportsFromAnotherThreadBetweenFramesAreDrawnInTheNextFrame) {
    const std::string a = "KV1_EFHK_1";
    const std::string b = "KV2_EFHK_1";
    put(a, 60, 300);
    put(b, 240, 100);
    flightManager.setFlightNumberInProfile(numberOf(a), true);
    flightManager.setFlightVisible(a, true);
    settle();

    std::thread([&] { put(b, 240, 300); }).join();
    expectShownWithin(1, {a}, "an update of a hidden flight");
    std::thread([&] { flightManager.setFlightVisible(b, true); }).join();
    expectShownWithin(1, {a, b}, "shown on another thread");
    settle();
    // A flight of a number in the profile comes back under a new key before the old one goes.
    std::thread([&] {
        put("KV1_EFHK_2", 150, 200);
        flights.erase(a);
    }).join();
    expectShownWithin(1, {b, "KV1_EFHK_2"}, "re-added under a new key");
    expectSameAsFreshMap("re-added under a new key");
}

// While the store's thread keeps reporting, the GUI thread keeps drawing; once
// the reports stop, the next frame shows where they left the aircraft.
TEST_F(AircraftOnMapTest, AReportRacingTheFrameIsNotLost) {
    const std::string a = "KV1_EFHK_1";
    put(a, 60, 60);
    flightManager.setFlightVisible(a, true);
    settle();
    std::atomic<bool> stop{false};
    std::atomic<int> reports{0};
    std::thread reporter([&] {
        for (int i = 0; !stop.load() || i < 50; ++i) {
            put(a, 60 + i % 200, 60 + i % 200);
            reports.store(i + 1);
        }
    });
    int frames = 0;
    while (reports.load() < 50 || frames < 20) {
        frame();
        ++frames;
    }
    stop.store(true);
    reporter.join();
    const int last = reports.load() - 1;
    pixels = {{a, {60 + last % 200, 60 + last % 200}}};
    expectShownWithin(1, {a}, "after the last report");
    expectSameAsFreshMap("after the last report");
}

// The list's search only narrows the cards its boxes act on: what the boxes
// show with a search typed stays drawn when the search is cleared. Typing and
// clicks are events, handled before the frame's update: one frame.
TEST_F(AircraftOnMapTest, AircraftShownWhileTheListIsSearchedStayDrawnWhenTheSearchIsCleared) {
    const std::string a = "KV1_EFHK_1";
    const std::string b = "KV2_EFHK_1";
    const std::string c = "KV3_EFHK_1";
    put(a, 60, 320, "OHAAA");
    put(b, 240, 320, "OHBBB");
    put(c, 150, 120, "OHCCC");
    frame();
    ASSERT_EQ(drawn(), Keys{});
    // As the field reports typing; the list acts on the report alone.
    const auto search = [this](const std::string& text) {
        list->getSearchField().setText(text, true);
        frame();
    };
    const auto clickHideAllBox = [this] { clickOn(list->getHideAllBox().getBox()); };

    search("OHAAA");
    ASSERT_TRUE(list->getEntries().at(b).hiddenBySearch);
    settle();
    clickHideAllBox();
    expectShownWithin(1, {a}, "the listed flight shown by the box");
    settle();
    search("");
    expectShownWithin(1, {a}, "the search cleared");
    expectSameAsFreshMap("the search cleared");

    search("OHBBB");
    settle();
    clickHideAllBox();
    expectShownWithin(1, {a, b}, "the next listed flight shown by the box");
    settle();
    search("");
    expectShownWithin(1, {a, b}, "the search cleared again");
    settle();
    clickOn(*card(c).getHeader().getVisibilityToggle());
    expectShownWithin(1, {a, b, c}, "shown by its card's toggle");
    settle();
    clickHideAllBox();
    expectShownWithin(1, {}, "all hidden by the box");
    expectSameAsFreshMap("all hidden by the box");
}

// A search that hides the card of the selected flight clears the selection,
// which hides the aircraft that only the selection showed. The list does that in
// its own update, after the map window's in the same frame: two frames.
TEST_F(AircraftOnMapTest, ASearchThatHidesTheSelectedFlightsCardHidesItsAircraftWithinTwoFrames) {
    const std::string a = "KV1_EFHK_1";
    const std::string b = "KV2_EFHK_1";
    put(a, 60, 320, "OHAAA");
    put(b, 240, 320, "OHBBB");
    flightManager.setFlightVisible(a, true);
    frame();
    settle();
    flightManager.selectFlight(b);
    expectShownWithin(1, {a, b}, "the selected flight shown");
    frame();
    ASSERT_TRUE(card(b).isExpanded());
    settle();
    list->getSearchField().setText("OHAAA", true);
    expectShownWithin(2, {a}, "its card hidden by the search");
    EXPECT_EQ(flightManager.getSelectedFlight(), "");
    expectSameAsFreshMap("its card hidden by the search");
}

// The application hides the aircraft layer outside dispatcher mode and shows it
// again when the mode or the customization says so; what changed meanwhile is
// drawn in the frame after it is shown.
TEST_F(AircraftOnMapTest, AircraftChangedWhileTheLayerWasHiddenAreDrawnInTheFrameAfterItIsShown) {
    constexpr unsigned SHOW_AIRCRAFT = 14;
    constexpr unsigned HIDE_AIRCRAFT = 15;
    const std::string a = "KV1_EFHK_1";
    const std::string b = "KV2_EFHK_1";
    put(a, 60, 320);
    put(b, 240, 100);
    flightManager.setFlightVisible(a, true);
    frame();
    const std::vector<Step> whileHidden = {
        {"nothing changed", [] {}, {a}},
        {"another flight shown", [&] { flightManager.setFlightVisible(b, true); }, {a, b}},
        {"one moved", [&] { put(a, 150, 200); }, {a, b}},
        {"one hidden", [&] { flightManager.setFlightVisible(b, false); }, {a}},
    };
    for (const Step& step : whileHidden) {
        settle();
        map->setLayerState(HIDE_AIRCRAFT);
        expectShownWithin(1, {}, step.what + ": hidden");
        step.change();
        settle();
        EXPECT_EQ(drawn(), Keys{}) << step.what;
        map->setLayerState(SHOW_AIRCRAFT);
        expectShownWithin(1, step.shown, step.what + ": shown again");
        expectSameAsFreshMap(step.what);
    }
}

// The send-to-one dialog opens from a card's upload button over the screen and
// observes the flight manager while it is open. Reports that come on the store's
// thread while it opens, stands and closes reach the map all the same, and the
// frame after it closes shows the aircraft as they are.
TEST_F(AircraftOnMapTest, TheSendToOneDialogLeavesTheAircraftDrawnAsTheyAre) {
    const std::string a = "KV1_EFHK_1";
    const std::string b = "KV2_EFHK_1";
    put(a, 60, 320);
    put(b, 240, 100);
    flightManager.setFlightVisible(a, true);
    Gui::SendWeatherToOne dialog(nullptr, Gui::ProfileServices{[this] { return profiles; }, [] { return nullptr; }});
    windows->addModal(&dialog);
    frame();
    card(a).getHeader().setSendDialogSource([&dialog] { return &dialog; });
    settle();

    std::atomic<bool> stop{false};
    std::atomic<int> reports{0};
    std::thread reporter([&] {
        for (int i = 0; !stop.load(); ++i) {
            put(b, 240, 100);
            reports.store(i + 1);
        }
    });
    const auto framesWhileReporting = [&](int count) {
        const int before = reports.load();
        for (int i = 0; i < count || reports.load() < before + 3; ++i) {
            frame();
        }
    };
    clickOn(card(a).getHeader().getUploadButton());
    windows->showNextModal();
    framesWhileReporting(3);
    EXPECT_TRUE(dialog.isVisible());
    flightManager.setFlightVisible(b, true);
    framesWhileReporting(3);
    // The dialog covers the map: the layer has the aircraft all the same.
    EXPECT_EQ(layer->getSymbols().size(), 2u) << "under the open dialog";
    clickOn(dialog.getCancelButton());
    framesWhileReporting(3);
    EXPECT_FALSE(dialog.isVisible());
    stop.store(true);
    reporter.join();
    expectShownWithin(1, {a, b}, "the dialog closed");
    settle();
    EXPECT_EQ(drawn(), (Keys{a, b})) << "settled";
    expectSameAsFreshMap("the dialog closed");
    windows->removeChild(&dialog);
}

}  // namespace
}  // namespace aircraftonmaptest
