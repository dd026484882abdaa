/*
 * Exercises the factory functions that turn a row of the map's layer stack into a layer, given a
 * context of manager, map, collaborators and declutter indexes. The tests check that a factory
 * yields the expected class, that it yields null when something it depends on is absent, and that
 * two of the layers pick up later changes of position or selection. The last test compares the
 * stack's row table with the expected numbers and names, then lets a new manager build its layers
 * from its collaborators alone.
 */
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Layers/LayerAirplanes.h"
#include "Zava/Map/Layers/LayerHailLightning.h"
#include "Zava/Map/Layers/LayerMultipleTextProducts.h"
#include "Zava/Map/Layers/LayerNowcast.h"
#include "Zava/Map/Layers/LayerOwnship.h"
#include "Zava/Map/Layers/LayerPireps.h"
#include "Zava/Map/Layers/LayerRadarATPoints.h"
#include "Zava/Map/Layers/LayerSelectedNavPoint.h"
#include "Zava/Map/Layers/LayerSigmets.h"
#include "Zava/Map/MapLayerStack.h"
#include "Zava/Map/TextLayerRows.h"
#include "tests/Zava/Map/support/FakeFlights.h"
#include "tests/Zava/Map/support/FakeWeather.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class TextLayerRowsTest : public kivtest::MapFixture {
protected:
    // The recording flight manager is installed before the map is made; the airplanes check later
    // counts the observers registered with it.
    void SetUp() override {
        kivtest::MapFixture::SetUp();
        delegate.setFlightManager(&flights);
        makeMap(256, 256);
    }

    // Refills the shared collaborators member from the manager on each call, adds the fake
    // weather, and hands that member to the context. A test can therefore change the member
    // afterwards and the context already made sees it. Without indexes the three index pointers
    // keep their defaults, which the factories treat as absent.
    MapLayerContext context(bool withIndexes) {
        collaborators = manager->getCollaborators();
        collaborators.weather = &weather;
        MapLayerContext made{*manager, manager->getMap(), collaborators};
        if (withIndexes) {
            made.symbolIndex = &indexA;
            made.textProductIndex = &indexB;
            made.aircraftIndex = &indexC;
        }
        return made;
    }

    // Moves the layer into the map, which owns it from then on, and returns a borrowed pointer.
    // Null means either that the factory refused the row or that the layer is of another class, so
    // one check against null covers both.
    template <typename T>
    T* add(std::unique_ptr<Layer> layer) {
        return layer ? dynamic_cast<T*>(&manager->getMap().addLayer(std::move(layer))) : nullptr;
    }

    kivtest::FakeWxDataManager weather;
    MapCollaborators collaborators;
    DeclutterIndex indexA;
    DeclutterIndex indexB;
    DeclutterIndex indexC;
    kivtest::RecordingFlightManager flights;
};

TEST_F(TextLayerRowsTest, EachRowMakesItsLayerClassUnderItsName) {
    MapLayerContext made = context(true);
    EXPECT_NE(add<LayerNowcast>(TextLayerRows::nowcast(made, "Nowcast")), nullptr);
    EXPECT_NE(add<LayerHailLightning>(TextLayerRows::hailLightning(made, "Conrad_HailLightning")), nullptr);
    EXPECT_NE(add<LayerPireps>(TextLayerRows::pireps(made, "Pireps")), nullptr);
    EXPECT_NE(add<LayerSigmets>(TextLayerRows::sigmets(made, "Sigmets")), nullptr);
    EXPECT_NE(add<LayerRadarATPoints>(TextLayerRows::radarFlights(made, "ConRad Radar Flights")), nullptr);
    // Comes after the rows above because this factory returns null while its member layers are not
    // in the map yet.
    EXPECT_NE(add<LayerMultipleTextProducts>(TextLayerRows::multipleTextProducts(made, "Text products multiple")),
              nullptr);
    auto* airplanes = add<LayerAirplanes>(TextLayerRows::airplanes(made, "LayerAirplanes"));
    ASSERT_NE(airplanes, nullptr);
    EXPECT_EQ(airplanes->getName(), "LayerAirplanes");
    EXPECT_TRUE(airplanes->isVisible());
    // The count takes in the layers made so far, so a second registration would show up as 2.
    EXPECT_EQ(flights.observerCount(), 1u);
    EXPECT_NE(add<LayerSelectedNavPoint>(TextLayerRows::selectedNavPoint(made, "Selected NavPoint")), nullptr);
    EXPECT_NE(add<LayerOwnship>(TextLayerRows::ownship(made, "Ownship")), nullptr);
    for (const char* name : {"Nowcast", "Conrad_HailLightning", "Pireps", "Sigmets", "ConRad Radar Flights",
                             "Text products multiple", "Selected NavPoint", "Ownship"}) {
        EXPECT_NE(manager->findLayer(name), nullptr) << name;
    }
    // Without data the layers reload to nothing.
    for (const char* name : {"Nowcast", "Conrad_HailLightning", "Pireps", "Sigmets", "ConRad Radar Flights"}) {
        manager->findLayer(name)->reloadData();
    }
    EXPECT_TRUE(dynamic_cast<LayerPireps*>(manager->findLayer("Pireps"))->getItems().empty());
}

TEST_F(TextLayerRowsTest, RowsWithoutTheirIndexOrMembersAreLeftOut) {
    MapLayerContext made = context(false);
    EXPECT_EQ(TextLayerRows::hailLightning(made, "Conrad_HailLightning"), nullptr);
    EXPECT_EQ(TextLayerRows::pireps(made, "Pireps"), nullptr);
    EXPECT_EQ(TextLayerRows::sigmets(made, "Sigmets"), nullptr);
    EXPECT_EQ(TextLayerRows::radarFlights(made, "ConRad Radar Flights"), nullptr);
    EXPECT_EQ(TextLayerRows::airplanes(made, "LayerAirplanes"), nullptr);
    EXPECT_EQ(TextLayerRows::selectedNavPoint(made, "Selected NavPoint"), nullptr);
    EXPECT_NE(TextLayerRows::nowcast(made, "Nowcast"), nullptr);
    EXPECT_NE(TextLayerRows::ownship(made, "Ownship"), nullptr);
    // The context made above sees these two changes. Nowcast and ownship need no index, but they
    // are refused without the weather source and the main view respectively.
    collaborators.weather = nullptr;
    collaborators.mainView = nullptr;
    EXPECT_EQ(TextLayerRows::nowcast(made, "Nowcast"), nullptr);
    EXPECT_EQ(TextLayerRows::ownship(made, "Ownship"), nullptr);

    // Asking for a new context also restores the weather and main view cleared above. The indexes
    // are present this time and the layers made earlier were dropped without being added to the
    // map, so the missing members are what is left to cause the refusal.
    MapLayerContext indexed = context(true);
    EXPECT_EQ(TextLayerRows::multipleTextProducts(indexed, "Text products multiple"), nullptr)
        << "its members come first";
}

TEST_F(TextLayerRowsTest, TheOwnShipFollowsTheMainViewsOwnPosition) {
    MapLayerContext made = context(false);
    auto* layer = add<LayerOwnship>(TextLayerRows::ownship(made, "Ownship"));
    ASSERT_NE(layer, nullptr);
    // Set after the layer exists, so the position has to arrive through update and not at
    // construction.
    mainView.ownPosition = LatLon(10.0, 20.0);
    layer->update(0.05);
    EXPECT_EQ(layer->getPosition().latitude, 10.0);
    EXPECT_EQ(layer->getPosition().longitude, 20.0);
}

TEST_F(TextLayerRowsTest, TheSelectedPointComesFromTheManagerAndOpensItsInformationWindow) {
    MapLayerContext made = context(true);
    auto* layer = add<LayerSelectedNavPoint>(TextLayerRows::selectedNavPoint(made, "Selected NavPoint"));
    ASSERT_NE(layer, nullptr);
    // The code and the number 1 given here return as the arguments of the recorded window call
    // below.
    manager->selectNavPoint("OKL", LatLon(50.0, 14.0), 1, false);
    layer->setVisible(true);
    layer->reloadData();
    EXPECT_EQ(layer->getLabel().copyTextMember(), "OKL");
    EXPECT_EQ(layer->getFocusImage(), "NavaidFocus.png");
    // Held as a reference, so the search at the end of the test also covers calls recorded after
    // the second selection.
    const auto& calls = screen.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "initializeAiracWindow(OKL, 1)"), calls.end());

    // The airport is known to the main view before it is selected; the layer then has to report an
    // airport and open the METAR window.
    AirportInfo prague;
    prague.code = "LKPR";
    mainView.airports["LKPR"] = prague;
    manager->selectNavPoint("LKPR", LatLon(50.1, 14.26), 0, false);
    layer->setVisible(true);
    layer->reloadData();
    EXPECT_TRUE(layer->isAirport());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "initializeMetarWindow"), calls.end());
}

TEST_F(TextLayerRowsTest, TheStackHoldsTheRowsInTheirPlaces) {
    const std::vector<std::pair<int, std::string>> wanted{
        {16, "Nowcast"}, {18, "Conrad_HailLightning"}, {32, "Pireps"}, {33, "Sigmets"},
        {34, "ConRad Radar Flights"}, {35, "Text products multiple"}, {38, "LayerAirplanes"},
        {39, "Selected NavPoint"}, {44, "Ownship"}};
    for (const auto& [number, name] : wanted) {
        const auto rows = MapLayerStack::rows();
        // Rows are looked up by their number and not by their index in the list, since the two
        // need not agree.
        const auto found = std::find_if(rows.begin(), rows.end(), [number](const MapLayerRow& row) {
            return row.number == number;
        });
        ASSERT_NE(found, rows.end()) << number;
        EXPECT_EQ(found->name, name);
        // This flag belongs to the row, not to the layer: the airplanes layer straight from its
        // factory reports itself visible, though its row says false.
        EXPECT_FALSE(found->shownAtCreation) << name;
    }
    const auto rows = MapLayerStack::rows();
    // With a strict comparison two equal numbers next to each other would still pass; the check
    // covers order, not uniqueness.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                               [](const MapLayerRow& a, const MapLayerRow& b) { return a.number < b.number; }));

    // Built by the manager, the rows that need no declutter index are there.
    manager.reset();
    MapCollaborators given;
    given.screen = &screen;
    given.mainView = &mainView;
    // The fixture's context adds the weather by hand; here the manager receives it at
    // construction, as the nowcast row is refused without it.
    given.weather = &weather;
    manager = std::make_unique<MapManager>(given);
    EXPECT_NE(dynamic_cast<LayerNowcast*>(manager->findLayer("Nowcast")), nullptr);
    EXPECT_NE(dynamic_cast<LayerOwnship*>(manager->findLayer("Ownship")), nullptr);
}

}  // namespace
