/*
 * Feeds flights to LayerAirplanes through a recording flight manager and checks which flights it
 * holds, which symbols and groups it builds, what clicks select and how it bears notifications
 * from other threads. A notification does not change the layer at once: it is applied when the
 * next frame() runs the layer's update, the declutter pass over the shared index and then the
 * draw. The tests therefore fill the store, notify, run a frame and only then look at the result.
 * The layer has to be destroyed before the index and the flight manager it works with.
 */
#include "Zava/Graphics/Drawer/Symbols/AircraftSymbol.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Layers/LayerAirplanes.h"
#include "Zava/Map/MapViewState.h"
#include "tests/Zava/Map/Declutter/DeclutterView.h"
#include "tests/Zava/Map/support/FakeFlights.h"
#include "tests/support/FrameGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class LayerAirplanesTest : public kivtest::DeclutterView {
protected:
    // The flight manager is handed to the delegate before the layer is built. When SetUp ends the
    // layer is already its one observer, which ADestroyedLayerIsNoLongerNotified relies on.
    void SetUp() override {
        kivtest::DeclutterView::SetUp();
        Zava::setMapProjection(&MapViewState::instance());
        delegate.setFlightManager(&flights);
        layer = std::make_unique<LayerAirplanes>(nullptr, index);
    }

    // The layer goes first because its destruction takes it off the observer list, which needs the
    // flight manager and the base fixture still in place.
    void TearDown() override {
        layer.reset();
        kivtest::DeclutterView::TearDown();
    }

    /// A visible flight with a fresh position at that pixel offset from the centre.
    void addFlight(const std::string& key, double dx, double dy, bool expired = false) {
        // The 3 is the flight's state and the label is "ID" plus the key, so "A1" is later
        // expected as "IDA1" with state 3. Store and position are filled before showFlight, so the
        // data is there when the layer reacts.
        flights.store.putFlight(key, "ID" + key, expired, 3);
        const LatLon where = at(dx, dy);
        flights.store.positions[key] = {where.latitude, where.longitude, 90};
        flights.showFlight(key);
    }

    /// One frame: the layer applies what it was told, the declutter pass runs, the layer draws.
    void frame() {
        // The order matters: update turns the pending notifications into items, the index pass
        // decides which of them are shown singly or grouped, and draw uses that decision.
        layer->update(0.05);
        index.update(view());
        layer->draw(view(), MapViewport{0, 1000, 0, 1000});
    }

    // Null means either that the layer does not hold the key or that the flight is held but has no
    // symbol, so a test that cares must look at getFlights() as well.
    const Zava::AircraftSymbol* symbolOf(const std::string& key) const {
        const auto found = layer->getFlights().find(key);
        return found != layer->getFlights().end() ? found->second.symbol : nullptr;
    }

    // Flights and index are declared before the layer so that they outlive it, as members are
    // destroyed in reverse order.
    kivtest::RecordingFlightManager flights;
    DeclutterIndex index;
    std::unique_ptr<LayerAirplanes> layer;
};

TEST_F(LayerAirplanesTest, AVisibleFlightIsShownTurnedLabelledAndMarked) {
    flights.inDefaultProfile.insert("A1");
    addFlight("A1", 0, 0);
    EXPECT_TRUE(layer->getFlights().empty()) << "applied only at the next frame";
    frame();
    ASSERT_EQ(layer->getSymbols().size(), 1u);
    const Zava::AircraftSymbol* symbol = symbolOf("A1");
    ASSERT_NE(symbol, nullptr);
    // The rotation is the third value of the position that addFlight stored, 90.
    EXPECT_DOUBLE_EQ(symbol->getRotation(), 90.0);
    const Zava::AircraftEntry& entry = symbol->getEntries().at("A1");
    EXPECT_EQ(entry.label, "IDA1");
    EXPECT_EQ(entry.state, 3);
    EXPECT_TRUE(entry.current);
    EXPECT_FALSE(entry.selected);
    EXPECT_EQ(layer->getItems().size(), 1u);
    EXPECT_EQ(layer->getVisibleSingles(), std::vector<std::int32_t>{0});
}

TEST_F(LayerAirplanesTest, AnUpdateWithAnEmptyKeyIsIgnored) {
    layer->flightUpdated("");
    frame();
    EXPECT_TRUE(layer->getFlights().empty());
    EXPECT_TRUE(layer->getSymbols().empty());
}

// Within one frame a removal beats an update whichever came first. The removal is not remembered
// beyond that frame, so a single update in the next one brings the flight and its symbol back.
TEST_F(LayerAirplanesTest, ARemovalAndAnUpdateBetweenTwoFramesLeaveTheFlightAbsentInEitherOrder) {
    for (const bool removeFirst : {true, false}) {
        addFlight("A1", 0, 0);
        frame();
        ASSERT_EQ(layer->getFlights().count("A1"), 1u);
        if (removeFirst) {
            layer->flightRemoved("A1");
            layer->flightUpdated("A1");
        } else {
            layer->flightUpdated("A1");
            layer->flightRemoved("A1");
        }
        frame();
        EXPECT_EQ(layer->getFlights().count("A1"), 0u) << removeFirst;
        EXPECT_TRUE(layer->getSymbols().empty()) << removeFirst;

        layer->flightUpdated("A1");
        frame();
        EXPECT_EQ(layer->getFlights().count("A1"), 1u) << removeFirst;
        EXPECT_EQ(layer->getSymbols().size(), 1u) << removeFirst;
        // Leaves the layer without A1, so that the second pass of the loop starts from the same
        // state as the first.
        layer->flightRemoved("A1");
        frame();
    }
}

TEST_F(LayerAirplanesTest, StateChangesOfFlightsTheLayerDoesNotHoldAreIgnored) {
    layer->flightStateChanged("B1");
    layer->selectedFlightChanged("B2");
    layer->flightRemoved("B3");
    frame();
    EXPECT_TRUE(layer->getFlights().empty());
}

// A flight without a position is still held and still counts as one declutter item; it merely has
// no symbol. Once the store knows a position, a state change is enough to make the layer look it
// up again.
TEST_F(LayerAirplanesTest, AVisibleFlightWithoutPositionIsLoggedAndGetsNoSymbolUntilOneIsKnown) {
    flights.store.putFlight("A1", "IDA1");
    flights.showFlight("A1");
    frame();
    EXPECT_TRUE(log.contains("LayerAirplanes::updateAircraftSymbol getPosition(A1) - position not found."));
    ASSERT_EQ(layer->getFlights().count("A1"), 1u);
    EXPECT_FALSE(layer->getFlights().at("A1").hasPosition);
    EXPECT_EQ(layer->getFlights().at("A1").symbol, nullptr);
    EXPECT_TRUE(layer->getSymbols().empty());
    EXPECT_EQ(layer->getItems().size(), 1u);

    flights.store.positions["A1"] = {0.0, 0.0, 10};
    layer->flightStateChanged("A1");
    frame();
    EXPECT_EQ(layer->getSymbols().size(), 1u);
}

// Here the position is known but the flight record is not, the reverse of the test before. The
// flight is kept, with its position marked as not current.
TEST_F(LayerAirplanesTest, AFlightTheStoreDoesNotHoldIsLoggedAndPredicted) {
    flights.store.positions["A1"] = {0.0, 0.0, 10};
    flights.showFlight("A1");
    frame();
    EXPECT_TRUE(log.contains("LayerAirplanes::updateFlight() flight \"A1\" not found."));
    EXPECT_FALSE(layer->getFlights().at("A1").positionCurrent);
    EXPECT_TRUE(log.contains("LayerAirplanes::updateAircraftSymbol getPosition(A1) - error fpln."));
}

TEST_F(LayerAirplanesTest, AnExpiredPositionDrawsThePredictedImage) {
    addFlight("A1", 0, 0, true);
    // 300 pixels apart the two aircraft do not collide, so each keeps a symbol of its own whose
    // texture can be compared.
    addFlight("A2", 300, 0);
    frame();
    ASSERT_NE(symbolOf("A1"), nullptr);
    ASSERT_NE(symbolOf("A2"), nullptr);
    EXPECT_EQ(symbolOf("A1")->getTexture(),
              SymbolManager::instance().getSymbol("Dispatcher/AirplanePredicted.png").texture);
    EXPECT_EQ(symbolOf("A2")->getTexture(),
              SymbolManager::instance().getSymbol("Dispatcher/Airplane.png").texture);
    // Guards the two checks above, which would also pass if both image names led to one and the
    // same texture.
    EXPECT_NE(symbolOf("A1")->getTexture(), symbolOf("A2")->getTexture());
}

TEST_F(LayerAirplanesTest, ClickingSelectsAnAircraftAndClickingItAgainClearsTheSelection) {
    addFlight("A1", 0, 0);
    addFlight("A2", 300, 0);
    frame();
    // Clicks at the symbol's own screen position, so a frame must have laid the symbol out first.
    // The key must have a symbol, since the pointer is not checked.
    const auto click = [this](const std::string& key) {
        const auto [x, y] = symbolOf(key)->getScreenPosition();
        return layer->hitTest(x, y);
    };
    EXPECT_TRUE(click("A1"));
    EXPECT_EQ(flights.selected, "A1");
    EXPECT_TRUE(log.contains("Aircraft clicked: A1"));
    frame();
    EXPECT_TRUE(symbolOf("A1")->getEntries().at("A1").selected);

    EXPECT_TRUE(click("A2"));
    EXPECT_EQ(flights.selected, "A2");
    frame();
    EXPECT_FALSE(symbolOf("A1")->getEntries().at("A1").selected);
    EXPECT_TRUE(symbolOf("A2")->getEntries().at("A2").selected);

    // Clicking the selected aircraft selects the empty key, which stands for no selection. The
    // entry's selected flag follows in the next frame, hence the frame() before each look at it.
    EXPECT_TRUE(click("A2"));
    EXPECT_EQ(flights.selected, "");
    EXPECT_EQ(flights.selections, (std::vector<std::string>{"A1", "A2", ""}));
    frame();
    EXPECT_FALSE(symbolOf("A2")->getEntries().at("A2").selected);
}

TEST_F(LayerAirplanesTest, CollidingAircraftFormOneGroupSymbolWhoseLinesSelect) {
    addFlight("A1", 0, 0);
    // An offset of 5 pixels makes the symbols overlap, so the declutter pass merges them and no
    // single remains visible.
    addFlight("A2", 5, 5);
    frame();
    ASSERT_EQ(layer->getGroups().size(), 1u);
    EXPECT_TRUE(layer->getVisibleSingles().empty());
    const auto* group = dynamic_cast<const Zava::AircraftSymbol*>(layer->getGroups()[0].symbol.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getEntries().size(), 2u);
    EXPECT_EQ(group->getEntries().count("A1"), 1u);
    EXPECT_EQ(group->getEntries().count("A2"), 1u);

    // A group lists one row per aircraft. Hitting the middle of A2's row selects A2 itself, not
    // the group as a whole or its first entry.
    const Bounds row = group->getEntries().at("A2").rowBox;
    EXPECT_TRUE(layer->hitTest((row.left + row.right) / 2, (row.bottom + row.top) / 2));
    EXPECT_EQ(flights.selected, "A2");
    EXPECT_TRUE(log.contains("Aircraft clicked: A2"));
}

TEST_F(LayerAirplanesTest, ADestroyedLayerIsNoLongerNotified) {
    EXPECT_EQ(flights.observerCount(), 1u);
    layer.reset();
    EXPECT_EQ(flights.observerCount(), 0u);
    flights.showFlight("A1");  // would reach freed memory were the layer still registered
}

TEST_F(LayerAirplanesTest, NotificationsFromServiceThreadsWhileTheGuiThreadDraws) {
    addFlight("A1", 0, 0);
    addFlight("A2", 300, 0);
    frame();
    constexpr int COUNT = 10000;
    // Starts at 2 before either thread exists, so the drawing loop cannot end before both have
    // counted themselves down.
    std::atomic<int> running{2};
    // Each thread fires its first half once the GUI loop has begun drawing and its second
    // half after another frame has begun, so that some draws overlap the notifications.
    kivtest::FrameGate gate;
    const auto fire = [this, &running, &gate](const std::string& key) {
        gate.awaitFrameAfter(0);
        for (int i = 0; i < COUNT; ++i) {
            if (i == COUNT / 2) {
                gate.awaitNextFrame();
            }
            // Of the 10000 rounds 3334 update, 3333 remove and 3333 change the selection. The last
            // round, 9999, is an update, but the removal two rounds earlier may fall into the same
            // frame, so the flight's presence after the loop is open.
            flights.notify([&key, i](FlightManagerObserver& observer) {
                switch (i % 3) {
                    case 0: observer.flightUpdated(key); break;
                    case 1: observer.flightRemoved(key); break;
                    default: observer.selectedFlightChanged(key); break;
                }
            });
        }
        --running;
    };
    std::thread first(fire, "A1");
    std::thread second(fire, "A2");
    int frames = 0;
    // Frames go on until both threads are done, which also releases a thread waiting at the gate
    // halfway through.
    while (running.load() > 0) {
        gate.beginFrame();
        frame();
        ++frames;
    }
    // Both threads use running, gate and the fixture by reference, so they must end before the
    // test leaves this scope.
    first.join();
    second.join();
    // A removal and an update within one frame leave a flight absent; one more update brings both back.
    frame();
    layer->flightUpdated("A1");
    layer->flightUpdated("A2");
    frame();
    // Each thread waits for a first frame and then for another one, so fewer than two frames would
    // mean the gate did not hold them back.
    EXPECT_GE(frames, 2);
    EXPECT_EQ(layer->getFlights().size(), 2u);
    EXPECT_EQ(layer->getSymbols().size(), 2u);
}

}  // namespace
