/*
 * Checks the rows of the layer stack that create the navigation, airport, favourite and wind
 * layers: their numbers and names, the data they request, and the selection they report to the map
 * manager. The fixture builds a manager from fake collaborators and a buildLayers callback that
 * adds nothing, so a test makes the row it wants by number. It then reloads the layer, usually
 * runs a declutter pass, and clicks the view's centre. A second fixture swaps in generated
 * navigation data before the manager is built and runs the same rows over it.
 */
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Layers/LayerFavoriteAirports.h"
#include "Zava/Map/Layers/LayerMetars.h"
#include "Zava/Map/Layers/LayerSymbolUniformZoomChanging.h"
#include "Zava/Map/Layers/LayerWind.h"
#include "Zava/Map/MapLayerStack.h"
#include "Zava/Map/ProductFlags.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "tests/Zava/Map/support/FakeNavData.h"
#include "tests/Zava/Map/support/FakeWeather.h"
#include "tests/Zava/Map/support/GeneratedNavData.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// The point and wind rows of the layer stack, each made on its own over the
/// map manager with fake navigation data, main view, airport lists and weather.
class PointRowsTest : public kivtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // The window is 1000 by 500 pixels, which is why the tests click at (500, 250) and draw
        // with a viewport of that size.
        screen.setMapWindow(0, 0, 1000, 500);
        MapCollaborators collaborators;
        collaborators.screen = &screen;
        collaborators.mainView = &mainView;
        collaborators.airportLists = &airportLists;
        // Takes the pointer as it stands at this moment. A derived fixture that wants other
        // navigation data has to change airac before it calls this set-up.
        collaborators.airac = airac;
        collaborators.weather = &weather;
        // Adds no layers, so the manager's own stack does not compete with the single layer a test
        // makes.
        collaborators.buildLayers = [](MapManager&) {};
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
    }

    // Looks the row up by its number field rather than by its place in the list, and returns null
    // when no row has that number.
    static const MapLayerRow* row(int number) {
        for (const MapLayerRow& candidate : MapLayerStack::rows()) {
            if (candidate.number == number) {
                return &candidate;
            }
        }
        return nullptr;
    }

    std::unique_ptr<Layer> make(int number, DeclutterIndex* symbolIndex) {
        const MapLayerRow* found = row(number);
        // GoogleTest's ASSERT macros need a function returning void, so the failure is recorded
        // with EXPECT and the null row is handled by hand. The caller then gets a null layer.
        EXPECT_NE(found, nullptr) << number;
        if (found == nullptr) {
            return nullptr;
        }
        MapLayerContext context{*manager, manager->getMap(), manager->getCollaborators()};
        // May be null. The wind row still yields a layer then, while the point rows return none.
        context.symbolIndex = symbolIndex;
        return found->make(context, found->name);
    }

    /// The view's centre and its pixel.
    static nav::NavPointInfo atCentre(const std::string& ident) {
        nav::NavPointInfo info;
        info.ident = ident;
        // Reads the position back from the manager's current view, so it must be called after
        // SetUp has built and resized the manager.
        MapManager::screenToLatLon(500, 250, info.position.latitude, info.position.longitude);
        return info;
    }

    /// One declutter pass over the view, then a frame that lays the layer out.
    void pass(Layer& layer) {
        // Symbols have to be placed before the draw can show them, and hitTest in the tests relies
        // on that placement.
        index.update(MapManager::getVisibleBox());
        layer.onMapMoved();
        layer.draw(MapManager::getVisibleBox(), MapViewport{0, 1000, 0, 500});
    }

    kivtest::FakeNavData navData;
    // Points at the fake data by default and is the one thing a derived fixture replaces.
    nav::IAiracDataManager* airac = &navData;
    kivtest::FakeWxDataManager weather;
    DeclutterIndex index;
};

TEST_F(PointRowsTest, TheRowsKeepTheirPlaceAndNames) {
    const struct {
        int number;
        const char* name;
    } rows[] = {{15, "Wind_Symbols"},   {22, "WaypointsLevel2"}, {23, "WaypointsLevel1"}, {24, "NavaidsLevel3"},
                {25, "NavaidsLevel2"},  {26, "NavaidsLevel1"},   {27, "AirportsLevel5"},  {28, "AirportsLevel4"},
                {29, "AirportsLevel3"}, {30, "AirportsLevel2"},  {31, "AirportsLevel1"},  {36, "Favorite airports"}};
    for (const auto& expected : rows) {
        const MapLayerRow* found = row(expected.number);
        ASSERT_NE(found, nullptr) << expected.number;
        EXPECT_EQ(found->name, expected.name);
        EXPECT_FALSE(found->shownAtCreation) << expected.name;
        auto layer = make(expected.number, &index);
        ASSERT_NE(layer, nullptr) << expected.name;
        EXPECT_EQ(layer->getName(), expected.name);
        EXPECT_FALSE(layer->isVisible()) << expected.name;
        // Row 15 is the exception because wind barbs do not depend on the symbol index; the other
        // eleven rows must refuse to make a layer without it.
        if (expected.number != 15) {
            EXPECT_EQ(make(expected.number, nullptr), nullptr) << "no layer without the symbol index";
        }
    }
}

TEST_F(PointRowsTest, NavigationRowsLoadTheirLevelAndKindAndSwitchAtTheirZooms) {
    const struct {
        int number;
        int level;
        int kind;
        double dotZoom;
        double iconZoom;
        const char* icon;
    } rows[] = {{22, 2, nav::kWaypoint, 9, 11, "waypt.png"}, {23, 1, nav::kWaypoint, 7, 9, "waypt.png"},
                {24, 3, nav::kNavaid, 9, 11, "navaid.png"},  {25, 2, nav::kNavaid, 7, 9, "navaid.png"},
                {26, 1, nav::kNavaid, 5, 7, "navaid.png"}};
    for (const auto& expected : rows) {
        SCOPED_TRACE(expected.number);
        // Cleared before the layer is made, so the single load expected below also shows that
        // making the row requests nothing on its own.
        navData.loads.clear();
        auto made = make(expected.number, &index);
        auto* layer = dynamic_cast<LayerSymbolUniformZoomChanging*>(made.get());
        ASSERT_NE(layer, nullptr);
        layer->reloadData();
        ASSERT_EQ(navData.loads.size(), 1u);
        EXPECT_EQ(navData.loads[0].first, expected.level);
        EXPECT_EQ(navData.loads[0].second, std::vector<int>{expected.kind});
        layer->setVisible(true);
        // Zooms round to whole numbers with halves going up. For row 22, 10.5 becomes 11 and shows
        // icons, 10.4 becomes 10 and shows dots, and 8.4 becomes 8, which is under the dot zoom of
        // 9 and shows nothing.
        layer->setZoom(expected.iconZoom - 0.5);
        EXPECT_EQ(layer->getBatchImage(), expected.icon);
        EXPECT_TRUE(layer->isClickable());
        layer->setZoom(expected.iconZoom - 0.6);
        EXPECT_EQ(layer->getBatchImage(), "WhiteDot.png");
        layer->setZoom(expected.dotZoom - 0.6);
        EXPECT_FALSE(layer->areSymbolsShown());
    }
}

TEST_F(PointRowsTest, AClickOnANavaidSelectsItInTheMapManagerWithItsType) {
    // The fake is keyed by level and kind, so the point is found only if row 26 asks for level 1
    // navaids.
    navData.points[{1, nav::kNavaid}] = {atCentre("OKL")};
    auto made = make(26, &index);
    auto* layer = dynamic_cast<LayerSymbolUniformZoomChanging*>(made.get());
    ASSERT_NE(layer, nullptr);
    layer->setVisible(true);
    // Row 26 switches to icons at zoom 7. At 8 the navaid is an icon and takes clicks, which a dot
    // would not.
    layer->setZoom(8);
    layer->reloadData();
    pass(*layer);
    ASSERT_TRUE(layer->hitTest(500, 250));
    EXPECT_EQ(manager->getSelectedNavPointName(), "OKL");
    EXPECT_EQ(manager->getSelectedNavPointType(), 1);
}

TEST_F(PointRowsTest, AClickOnAWaypointSelectsItAsAWaypoint) {
    navData.points[{1, nav::kWaypoint}] = {atCentre("ARTOV")};
    auto made = make(23, &index);
    auto* layer = dynamic_cast<LayerSymbolUniformZoomChanging*>(made.get());
    ASSERT_NE(layer, nullptr);
    layer->setVisible(true);
    // Waypoints of level 1 become icons at 9, so this test needs a higher zoom than the navaid
    // one. The type expected below is 2 for a waypoint, against 1 for a navaid and 0 for an
    // airport.
    layer->setZoom(10);
    layer->reloadData();
    pass(*layer);
    ASSERT_TRUE(layer->hitTest(500, 250));
    EXPECT_EQ(manager->getSelectedNavPointName(), "ARTOV");
    EXPECT_EQ(manager->getSelectedNavPointType(), 2);
}

TEST_F(PointRowsTest, AirportRowsReadTheMainViewAndTheSwitchesAndSelectAsAnAirport) {
    MetarInfo good;
    good.valid = true;
    good.icao = "LKPR";
    good.cloudCover = "Few";
    good.flightCategory = "VMC";
    // The airports and their reports come from the main view by level, not from the navigation
    // data. Row 31 reads level 1.
    mainView.airportsByLevel[1] = {{atCentre("LKPR"), good}};
    ProductFlags::set(PRODUCT_AIRPORT_WEATHER, true);
    auto made = make(31, &index);
    auto* layer = dynamic_cast<LayerMetars*>(made.get());
    ASSERT_NE(layer, nullptr);
    layer->setVisible(true);
    layer->setZoom(5);
    layer->reloadData();
    pass(*layer);
    ASSERT_EQ(layer->getReportAirports().points().visibleItems(), std::vector<int>{0});
    ASSERT_TRUE(layer->hitTest(500, 250));
    EXPECT_EQ(manager->getSelectedNavPointName(), "LKPR");
    EXPECT_EQ(manager->getSelectedNavPointType(), 0);

    // Airport weather off with the airports group shown: the same airport as a plain icon.
    ProductFlags::set(PRODUCT_AIRPORT_WEATHER, false);
    ProductFlags::setGroup(GROUP_AIRPORTS_SHOWN, true);
    layer->setVisible(true);
    pass(*layer);
    EXPECT_TRUE(layer->getReportAirports().points().visibleItems().empty());
    EXPECT_EQ(layer->getPlainReportAirports().visibleItems(), std::vector<int>{0});
}

TEST_F(PointRowsTest, TheFavouritesRowFindsTheFavouritesAmongTheAirports) {
    navData.airports["LKPR"] = atCentre("LKPR");
    // EDDF is missing from the fake airports, so it is skipped and one favourite remains. The
    // layer needs no setVisible call, because the reload shows it.
    airportLists.favorites = {"LKPR", "EDDF"};
    auto made = make(36, &index);
    auto* layer = dynamic_cast<LayerFavoriteAirports*>(made.get());
    ASSERT_NE(layer, nullptr);
    layer->reloadData();
    EXPECT_TRUE(layer->isVisible());
    ASSERT_EQ(layer->getAirports().size(), 1u);
    pass(*layer);
    ASSERT_TRUE(layer->hitTest(500, 250));
    EXPECT_EQ(manager->getSelectedNavPointName(), "LKPR");
}

// Barbs must stay empty in two states: with no weather product at all, and after the winds entry
// is added to the fake and the layer reloaded, since that entry alone yields no barbs.
TEST_F(PointRowsTest, TheWindRowNeedsTheWeatherAndDrawsNothingWithoutAWindProduct) {
    auto made = make(15, nullptr);
    auto* layer = dynamic_cast<LayerWind*>(made.get());
    ASSERT_NE(layer, nullptr);
    layer->setVisible(true);
    layer->draw(MapManager::getVisibleBox(), MapViewport{0, 1000, 0, 500});
    EXPECT_TRUE(layer->getBarbs().empty());
    weather.add(PRODUCT_WINDS);
    layer->reloadData();
    layer->draw(MapManager::getVisibleBox(), MapViewport{0, 1000, 0, 500});
    EXPECT_TRUE(layer->getBarbs().empty());
}

/// The same rows over the navigation data of the generator's sample database.
class PointRowsOnGeneratedDataTest : public PointRowsTest {
protected:
    void SetUp() override {
        // Has to come before the base set-up, which copies the pointer into the manager's
        // collaborators. Set afterwards, it would leave the manager on the fake data.
        airac = &generated;
        PointRowsTest::SetUp();
    }

    kivtest::GeneratedNavData generated;
};

// Asks the database directly for a level and kind, then compares the result with what the row
// loaded. Identifiers and positions must agree item by item, so the order counts as well.
TEST_F(PointRowsOnGeneratedDataTest, EachNavigationRowShowsThePointsOfItsLevelAndKind) {
    const struct {
        int number;
        int level;
        int kind;
    } rows[] = {{22, 2, nav::kWaypoint}, {23, 1, nav::kWaypoint}, {24, 3, nav::kNavaid}, {25, 2, nav::kNavaid},
                {26, 1, nav::kNavaid}};
    std::size_t shown = 0;
    for (const auto& expected : rows) {
        SCOPED_TRACE(expected.number);
        std::vector<nav::NavPointInfo> points;
        generated.getCachedNavPoints(expected.level, points, {expected.kind});
        auto made = make(expected.number, &index);
        auto* layer = dynamic_cast<LayerSymbolUniformZoomChanging*>(made.get());
        ASSERT_NE(layer, nullptr);
        layer->reloadData();
        const LabelledPoints& loaded = layer->getPoints();
        // Fatal on purpose: with different sizes, the loop below could index past the end of the
        // loaded points.
        ASSERT_EQ(loaded.size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(loaded.labelText(static_cast<int>(i)), points[i].ident);
            EXPECT_EQ(loaded.position(static_cast<int>(i)), points[i].position);
        }
        shown += points.size();
    }
    // Guards against an empty database, with which the comparisons above would hold without
    // checking a single point.
    EXPECT_GT(shown, 0u) << "the sample database has points on the levels";
}

// Both identifiers are first shown to exist, one as an airport and one as a navaid. LON is
// therefore left out because of its kind and not because it is unknown. It also stands first in
// the list, yet EGLL takes index 0, so a skipped favourite leaves no gap.
TEST_F(PointRowsOnGeneratedDataTest, AFavouriteIsFoundAmongTheAirportsOnly) {
    nav::NavPointInfo airport;
    ASSERT_TRUE(generated.findNavPoint("EGLL", airport, {nav::kAirport}));
    nav::NavPointInfo navaid;
    ASSERT_TRUE(generated.findNavPoint("LON", navaid, {nav::kNavaid}));
    airportLists.favorites = {"LON", "EGLL"};
    auto made = make(36, &index);
    auto* layer = dynamic_cast<LayerFavoriteAirports*>(made.get());
    ASSERT_NE(layer, nullptr);
    layer->reloadData();
    ASSERT_EQ(layer->getAirports().size(), 1u);
    EXPECT_EQ(layer->getAirports().labelText(0), "EGLL");
    EXPECT_EQ(layer->getAirports().position(0), airport.position);
}

}  // namespace
