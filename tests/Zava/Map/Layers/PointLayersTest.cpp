/*
 * Exercises the map layers for navigation points, airports and favourite airports: which symbols
 * they show at a zoom, how they compete for room, and what a click selects. A test builds layers
 * through the fixture's helpers, calls reloadData to pull points from a loader callback, and then
 * usually runs pass, which updates the shared declutter index before it draws. Click callbacks
 * append to one list, so a test can check both the result of hitTest and what was selected. Layers
 * registered later in the index are placed first, so the order in which a test creates them
 * decides which one loses its room.
 */
#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Layers/LayerFavoriteAirports.h"
#include "Zava/Map/Layers/LayerMetars.h"
#include "Zava/Map/Layers/LayerSymbolUniformZoomChanging.h"
#include "Zava/Map/MapViewState.h"
#include "tests/Zava/Map/Declutter/DeclutterView.h"
#include "tests/Zava/Map/support/FakeNavData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pointlayerstest {
namespace {

using NavType = ApplicationDelegate::NavPointType;

// One selection reported by a layer's click callback. Navigation layers store their point type as
// a number (a navaid gives 1) and airport layers store 0, so the default of -1 stands apart from
// both.
struct Click {
    std::string ident;
    LatLon position;
    int type = -1;
};

// Positions are given as pixel offsets from the view's centre, which is pixel (500, 500): a point
// at offset (200, 0) is clicked at (700, 500). The layers are locals of the tests and so are
// destroyed before the fixture's members. That order matters because their callbacks capture the
// fixture and they are built on its index.
class PointLayersTest : public kivtest::DeclutterView {
protected:
    // The projection is set globally rather than passed to the layers, so it has to be in place
    // before a test lays one out. A null font is a fatal failure here, and GoogleTest then skips
    // the test body, so no layer is built with it.
    void SetUp() override {
        kivtest::DeclutterView::SetUp();
        Zava::setMapProjection(&MapViewState::instance());
        font = getFontByMillimetres(4.43);
        ASSERT_NE(font, nullptr);
    }

    // Sets the identifier and position and leaves the other fields at their defaults. The offsets
    // go through the base fixture's conversion, so tests can reason in pixels instead of degrees.
    nav::NavPointInfo point(const std::string& ident, double dx, double dy) const {
        nav::NavPointInfo info;
        info.ident = ident;
        info.position = at(dx, dy);
        return info;
    }

    // With its default arguments this is a report the layers accept for a METAR symbol. A cover of
    // "Mostly cloudy", a category of "MVFR" or a set outdated flag turns the airport into a plain
    // one.
    static MetarInfo report(const std::string& station, std::string cover = "Few", std::string conditions = "VMC") {
        MetarInfo info;
        info.valid = true;
        info.icao = station;
        info.cloudCover = std::move(cover);
        info.flightCategory = std::move(conditions);
        info.windSpeed = 10;
        info.windDirection = 270;
        return info;
    }

    // The dot zoom comes before the icon zoom, while airportLayer takes them the other way round;
    // both are doubles, so a swap still compiles. With 7 and 9 the layer shows nothing below a
    // rounded zoom of 7, dots at 7 and 8, and icons from 9.
    std::unique_ptr<LayerSymbolUniformZoomChanging> navLayer(const std::string& name, double dotZoom, double iconZoom,
                                                             std::vector<nav::NavPointInfo> points,
                                                             NavType type = NavType::Waypoint) {
        // The loader holds its own copy of the points, so a later change to the caller's vector
        // does not reach a reload. A test that needs the list to shrink has to build its layer
        // with a loader that captures by reference.
        auto query = [points](int, std::vector<nav::NavPointInfo>& out) { out = points; };
        auto clicked = [this](const std::string& ident, const LatLon& position, NavType t) {
            clicks.push_back({ident, position, static_cast<int>(t)});
        };
        return std::make_unique<LayerSymbolUniformZoomChanging>(
            name, font, 0.0, dotZoom, LayerSymbolUniformZoomChanging::IconSpec{iconZoom, "waypt.png"}, query,
            clicked, 1, type, index);
    }

    // Takes the icon zoom first and the dot zoom second. With 6 and 4, a rounded zoom of 4 or 5
    // gives dots and 6 gives full icons. The airport list is copied into the loader, as in
    // navLayer.
    std::unique_ptr<LayerMetars> airportLayer(const std::string& name, double iconZoom, double dotZoom,
                                              LayerMetars::Airports airports) {
        auto load = [airports](int, LayerMetars::Airports& out) { out = airports; };
        // Both switches are callbacks that read the fixture's fields when the layer asks, so their
        // values are not fixed at construction.
        return std::make_unique<LayerMetars>(name, font, 0.0, iconZoom, dotZoom, load, selectAirport(),
                                             [this] { return weatherOn; }, [this] { return airportsShown; }, 1,
                                             index);
    }

    LayerMetars::AirportClicked selectAirport() {
        return [this](const std::string& ident, const LatLon& position) { clicks.push_back({ident, position, 0}); };
    }

    // Identifiers come from favorites, positions from navData and weather from reports, so a test
    // fills these before it calls reloadData. The airportsShown switch is not handed over, which
    // leaves this layer independent of it.
    std::unique_ptr<LayerFavoriteAirports> favoritesLayer() {
        // A missing report is signalled by the return value alone; info is then left as the caller
        // passed it.
        auto read = [this](const std::string& ident, MetarInfo& info) {
            const auto found = reports.find(ident);
            if (found == reports.end()) {
                return false;
            }
            info = found->second;
            return true;
        };
        return std::make_unique<LayerFavoriteAirports>(
            "Favorite airports", font, &navData, read, [this](std::vector<std::string>& out) { out = favorites; },
            selectAirport(), [this] { return weatherOn; }, index);
    }

    /// One declutter pass over the whole view, then a frame that lays the layer out.
    void pass(Layer& layer) {
        // The placement has to come first, because it settles which symbols and labels the
        // following draw can show. It covers the other layers registered in the index too, such as
        // the blockers, although only the given layer is drawn.
        index.update(view());
        layer.onMapMoved();
        layer.draw(view(), MapViewport{0, 1000, 0, 1000});
    }

    /// A pixel inside the placed label of the first labelled item, clear of its symbol.
    static std::pair<double, double> insideFirstLabel(const LabelledPoints& points) {
        // Both front calls need at least one labelled item, so callers assert that before they
        // come here. Offsets are matched to labelled items by their place in the list. For a
        // symbol at (500, 500) and an offset of (12, 8), the result is (515, 511).
        const int item = points.labelledItems().front();
        const auto screen = points.screenPosition(item);
        const auto offset = points.labelOffsets().front();
        return {screen.first + offset.first + 3, screen.second + offset.second + 3};
    }

    /// Ten points far apart.
    std::vector<nav::NavPointInfo> ten() const {
        std::vector<nav::NavPointInfo> points;
        for (int i = 0; i < 10; ++i) {
            // Gives two rows of five: x runs from -200 to 200 in steps of 100, and y is -100 for
            // P0 to P4 and 100 for P5 to P9. On screen they lie between (300, 400) and (700, 600),
            // far from the view's origin.
            points.push_back(point("P" + std::to_string(i), (i % 5) * 100 - 200, (i / 5) * 200 - 100));
        }
        return points;
    }

    /// Registered after the layer under test, so placed first: a dot in each of the four label
    /// places around each of the ten points, which keeps every label of a symbol half `half` wide out.
    std::unique_ptr<LayerSymbolUniformZoomChanging> labelBlockers(double half) {
        std::vector<nav::NavPointInfo> dots;
        for (const nav::NavPointInfo& p : ten()) {
            // Dividing by k undoes the scaling from pixels to degrees, so the symbol's half width,
            // which is in pixels, can be added to the result.
            const double x = p.position.longitude / k;
            const double y = p.position.latitude / k;
            for (const double sx : {-1.0, 1.0}) {
                for (const double sy : {-1.0, 1.0}) {
                    // For a half width of 10 and a point at (0, 0), the dots land at x = -16 and
                    // 16 combined with y = -15 and 15. The ten points give forty dots, and the
                    // empty identifier leaves them without label text.
                    dots.push_back(point("", x + sx * (half + 6), y + sy * (half + 5)));
                }
            }
        }
        // Zoom 5 lies between the dot zoom of 0 and the icon zoom of 12, so these points take part
        // as dots. The tests keep the returned layer in a local until their checks are done, so it
        // is still there when the pass runs.
        auto blockers = navLayer("Blockers", 0, 12, dots);
        blockers->setVisible(true);
        blockers->setZoom(5.0);
        blockers->reloadData();
        return blockers;
    }

    BitmapFont* font = nullptr;
    // Shared by the layers of a test, and therefore the place where they take room from one
    // another.
    DeclutterIndex index;
    kivtest::FakeNavData navData;
    std::map<std::string, MetarInfo> reports;
    std::vector<std::string> favorites;
    // Grows across the whole test and is not cleared between clicks, so an expected size counts
    // the earlier hits as well.
    std::vector<Click> clicks;
    // The layers read this through a callback. A test may flip it after construction, but needs
    // another pass before the symbols follow.
    bool weatherOn = false;
    bool airportsShown = true;
};

// ---------------------------------------------------------------------------
// Waypoints and navaids.
// ---------------------------------------------------------------------------

TEST_F(PointLayersTest, TheNavigationLayersSwitchBetweenIconsDotsAndNothingByTheRoundedZoom) {
    const struct {
        const char* name;
        double iconZoom;
        double dotZoom;
        bool iconsAt85;
    } rows[] = {
        {"WaypointsLevel2", 11, 9, false}, {"WaypointsLevel1", 9, 7, true}, {"NavaidsLevel3", 11, 9, false},
        {"NavaidsLevel2", 9, 7, true},     {"NavaidsLevel1", 7, 5, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto layer = navLayer(row.name, row.dotZoom, row.iconZoom, {point("A", 0, 0)});
        layer->setVisible(true);
        layer->setZoom(8.5);
        EXPECT_TRUE(layer->areSymbolsShown());
        EXPECT_EQ(layer->isClickable(), row.iconsAt85);
        EXPECT_EQ(layer->getBatchImage(), row.iconsAt85 ? "waypt.png" : "WhiteDot.png");
        layer->setZoom(4.4);
        EXPECT_FALSE(layer->areSymbolsShown());
        EXPECT_FALSE(layer->isClickable());
    }
}

// Zoom 8 falls between the dot zoom of 7 and the icon zoom of 9. The dot is placed and visible but
// gets no label, and a click at its exact centre is refused.
TEST_F(PointLayersTest, ADotTakesNoClickBetweenTheDotAndIconZooms) {
    auto layer = navLayer("WaypointsLevel1", 7, 9, {point("DOT", 0, 0)});
    layer->setVisible(true);
    layer->setZoom(8.0);
    layer->reloadData();
    pass(*layer);
    ASSERT_EQ(layer->getPoints().visibleItems().size(), 1u);
    EXPECT_TRUE(layer->getPoints().labelledItems().empty());
    EXPECT_FALSE(layer->hitTest(500, 500));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointLayersTest, AClickOnAnIconOrOnItsLabelSelectsThePointWithItsType) {
    auto layer = navLayer("NavaidsLevel1", 5, 7, {point("OKL", 0, 0)}, NavType::Navaid);
    layer->setVisible(true);
    layer->setZoom(7.0);
    layer->reloadData();
    pass(*layer);
    ASSERT_EQ(layer->getPoints().labelledItems().size(), 1u);

    const auto [x, y] = insideFirstLabel(layer->getPoints());
    // The icon is as high as it is wide for hit testing, so half the scaled width describes its
    // box in both directions.
    const double half = layer->getBatch().GetScaledWidth() / 2;
    // Makes sure the chosen pixel lies beside the icon; otherwise the hit below could come from
    // the icon and would prove nothing about the label.
    ASSERT_GT(std::abs(x - 500), half);
    ASSERT_TRUE(layer->hitTest(x, y));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].ident, "OKL");
    EXPECT_EQ(clicks[0].type, 1);
    EXPECT_TRUE(clicks[0].position.isNear(at(0, 0), 1e-9));

    // The icon's box, edges included.
    EXPECT_TRUE(layer->hitTest(500 + half, 500 - half));
    EXPECT_FALSE(layer->hitTest(500 + half + 1, 500 - half - 1));
    // Two clicks are the label and the icon's corner. The miss one pixel beyond the corner must
    // not add a third.
    EXPECT_EQ(clicks.size(), 2u);
}

// The pass runs while the layer is still visible, so a placed icon exists at the centre. Hiding
// the layer leaves isClickable true, because the zoom is still in the icon range, and hitTest has
// to refuse the click on visibility.
TEST_F(PointLayersTest, AHiddenNavigationLayerTakesNoClick) {
    auto layer = navLayer("NavaidsLevel1", 5, 7, {point("OKL", 0, 0)}, NavType::Navaid);
    layer->setVisible(true);
    layer->setZoom(7.0);
    layer->reloadData();
    pass(*layer);
    layer->setVisible(false);
    EXPECT_TRUE(layer->isClickable());
    EXPECT_FALSE(layer->hitTest(500, 500));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointLayersTest, HidingALayerFreesTheRoomItsPointsTookFromAnotherLayer) {
    // Both points sit on the same spot and both layers show icons at zoom 9. The upper layer is
    // created second, so it is placed first and leaves no room for the lower one.
    auto lower = navLayer("WaypointsLevel1", 7, 9, {point("LOW", 0, 0)});
    auto upper = navLayer("NavaidsLevel1", 5, 7, {point("UP", 0, 0)}, NavType::Navaid);
    for (auto* layer : {lower.get(), upper.get()}) {
        layer->setVisible(true);
        layer->setZoom(9.0);
        layer->reloadData();
    }
    index.update(view());
    EXPECT_EQ(upper->getPoints().labelledItems().size(), 1u);
    EXPECT_TRUE(lower->getPoints().visibleItems().empty());

    upper->setVisible(false);
    // Hiding a layer does not rearrange the others by itself; the freed room is handed out by this
    // next update.
    index.update(view());
    EXPECT_EQ(lower->getPoints().visibleItems().size(), 1u);
    EXPECT_EQ(lower->getPoints().labelledItems().size(), 1u);
}

// A point without a placed label has no label box. If an unset label position were read as zero, a
// click near (0, 0) would select a point. The symbols are hundreds of pixels away, so a hit there
// could not come from an icon.
TEST_F(PointLayersTest, AClickAtTheViewOriginSelectsNoUnlabelledNavigationPoint) {
    auto layer = navLayer("WaypointsLevel1", 7, 9, ten());
    layer->setVisible(true);
    layer->setZoom(9.0);
    layer->reloadData();
    // Must be created after the layer under test, so that the dots claim the label places first,
    // and before the pass that places both.
    auto blockers = labelBlockers(layer->getBatch().GetScaledWidth() / 2);
    pass(*layer);
    const LabelledPoints& points = layer->getPoints();
    ASSERT_EQ(points.visibleItems().size(), 10u);
    ASSERT_TRUE(points.labelledItems().empty());
    EXPECT_FALSE(layer->hitTest(0, 0));
    EXPECT_FALSE(layer->hitTest(1, 1));
    EXPECT_TRUE(clicks.empty());
}

// ---------------------------------------------------------------------------
// Airports.
// ---------------------------------------------------------------------------

TEST_F(PointLayersTest, AirportLevelsSwitchBetweenIconsDotsAndNothingByTheRoundedZoom) {
    const struct {
        const char* name;
        double iconZoom;
        double dotZoom;
        bool symbols;
        bool full;
    } rows[] = {
        {"AirportsLevel5", 10, 8, false, false}, {"AirportsLevel4", 10, 8, false, false},
        {"AirportsLevel3", 8, 6, false, false},  {"AirportsLevel2", 6, 4, true, false},
        {"AirportsLevel1", 4, 0, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto layer = airportLayer(row.name, row.iconZoom, row.dotZoom, {});
        layer->setVisible(true);
        layer->setZoom(5.4);
        EXPECT_EQ(layer->areSymbolsShown(), row.symbols);
        EXPECT_EQ(layer->areFullSymbolsShown(), row.full);
    }
}

// Airports with a usable report are kept in two sets: one for METAR symbols and one for plain
// icons. With the weather off, the second is the one that shows. The set of airports without a
// usable report stays empty here.
TEST_F(PointLayersTest, WithAirportWeatherOffAnAirportWithAGoodReportIsAClickablePlainIcon) {
    auto layer = airportLayer("AirportsLevel1", 4, 0, {{point("LKPR", 0, 0), report("LKPR")}});
    layer->setVisible(true);
    layer->setZoom(5.0);
    layer->reloadData();
    pass(*layer);
    EXPECT_TRUE(layer->getReportAirports().points().visibleItems().empty());
    EXPECT_TRUE(layer->getPlainAirports().visibleItems().empty());
    ASSERT_EQ(layer->getPlainReportAirports().visibleItems().size(), 1u);
    EXPECT_FALSE(layer->getIconBatch().getVertices().empty());
    EXPECT_TRUE(layer->getDotBatch().getVertices().empty());

    ASSERT_TRUE(layer->hitTest(500, 500));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].ident, "LKPR");
}

TEST_F(PointLayersTest, WithAirportWeatherOnAndAirportsHiddenOnlyUsableReportsAreDrawnAsMetarSymbols) {
    weatherOn = true;
    airportsShown = false;
    MetarInfo outdated = report("LKVO");
    outdated.outdated = true;
    auto layer = airportLayer("AirportsLevel1", 4, 0,
                              {{point("LKPR", 0, 0), report("LKPR")},
                               {point("LKTB", 200, 0), MetarInfo{}},
                               {point("LKMT", -200, 0), report("LKMT", "Mostly cloudy")},
                               {point("LKKV", 0, 200), report("LKKV", "Few", "MVFR")},
                               {point("LKVO", 0, -200), outdated}});
    layer->setVisible(true);
    layer->setZoom(5.0);
    layer->reloadData();
    pass(*layer);
    // Only LKPR passes. The others fail for separate reasons: LKTB has no valid report, LKMT has
    // an unaccepted cover, LKKV an unaccepted category, and LKVO is outdated.
    ASSERT_EQ(layer->getReportAirports().size(), 1u);
    EXPECT_EQ(layer->getReportAirports().points().visibleItems(), std::vector<int>{0});
    // Missing, outdated and unknown reports make plain airports, which are hidden with the airports.
    ASSERT_EQ(layer->getPlainAirports().size(), 4u);
    // Indices count within a set, not within the loaded list: LKMT was loaded third but is second
    // among the plain airports, after LKTB.
    EXPECT_EQ(layer->getPlainAirports().labelText(1), "LKMT");
    EXPECT_TRUE(layer->getPlainAirports().visibleItems().empty());
    EXPECT_TRUE(layer->getPlainReportAirports().visibleItems().empty());
    EXPECT_TRUE(layer->getIconBatch().getVertices().empty());
}

// Zoom 4 is in the dot range of this level, since its icon zoom is 6. LKPR still gets a METAR
// symbol, which takes clicks, while LKTB has no report and becomes a dot at pixel (700, 500),
// which does not.
TEST_F(PointLayersTest, AMetarSymbolTakesClicksAtDotZoomsWhilePlainDotsDoNot) {
    weatherOn = true;
    auto layer = airportLayer("AirportsLevel2", 6, 4,
                              {{point("LKPR", 0, 0), report("LKPR")}, {point("LKTB", 200, 0), MetarInfo{}}});
    layer->setVisible(true);
    layer->setZoom(4.0);
    layer->reloadData();
    pass(*layer);
    ASSERT_TRUE(layer->areSymbolsShown());
    ASSERT_FALSE(layer->areFullSymbolsShown());
    EXPECT_EQ(layer->getPlainAirports().visibleItems(), std::vector<int>{0});
    EXPECT_FALSE(layer->getDotBatch().getVertices().empty());
    EXPECT_FALSE(layer->hitTest(700, 500));
    EXPECT_TRUE(clicks.empty());
    ASSERT_TRUE(layer->hitTest(500, 500));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].ident, "LKPR");
}

TEST_F(PointLayersTest, AClickAtTheViewOriginSelectsNoUnlabelledAirport) {
    LayerMetars::Airports airports;
    for (const nav::NavPointInfo& p : ten()) {
        airports.push_back({p, MetarInfo{}});
    }
    auto layer = airportLayer("AirportsLevel1", 4, 0, airports);
    layer->setVisible(true);
    layer->setZoom(5.0);
    layer->reloadData();
    auto blockers = labelBlockers(layer->getIconBatch().GetScaledWidth() / 2);
    pass(*layer);
    ASSERT_EQ(layer->getPlainAirports().visibleItems().size(), 10u);
    ASSERT_TRUE(layer->getPlainAirports().labelledItems().empty());
    EXPECT_FALSE(layer->hitTest(0, 0));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointLayersTest, AClickAtTheViewOriginSelectsNoUnlabelledMetarSymbol) {
    weatherOn = true;
    LayerMetars::Airports airports;
    for (const nav::NavPointInfo& p : ten()) {
        // Only the wind is set to zero; cover and category stay usable, so the ten airports still
        // become METAR symbols rather than plain icons.
        MetarInfo calm = report(p.ident);
        calm.windSpeed = 0;
        calm.windDirection = 0;
        airports.push_back({p, calm});
    }
    auto layer = airportLayer("AirportsLevel1", 4, 0, airports);
    layer->setVisible(true);
    layer->setZoom(5.0);
    layer->reloadData();
    auto blockers = labelBlockers(layer->getIconBatch().GetScaledWidth() / 2);
    pass(*layer);
    const LabelledPoints& points = layer->getReportAirports().points();
    ASSERT_EQ(points.visibleItems().size(), 10u);
    ASSERT_TRUE(points.labelledItems().empty());
    EXPECT_FALSE(layer->hitTest(0, 0));
    EXPECT_TRUE(clicks.empty());
}

// ---------------------------------------------------------------------------
// Favourite airports.
// ---------------------------------------------------------------------------

TEST_F(PointLayersTest, TheFavouritesLayerIsShownExactlyWhileThereIsAFavourite) {
    navData.airports["LKPR"] = point("LKPR", 0, 0);
    favorites = {"LKPR"};
    auto layer = favoritesLayer();
    EXPECT_FALSE(layer->isVisible());
    layer->reloadData();
    EXPECT_TRUE(layer->isVisible());
    favorites.clear();
    layer->reloadData();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getAirports().size(), 0u);
    favorites = {"LKPR", "XXXX"};
    layer->reloadData();
    EXPECT_TRUE(layer->isVisible());
    // The unknown identifier is skipped.
    EXPECT_EQ(layer->getAirports().size(), 1u);
}

TEST_F(PointLayersTest, AFavouriteWithAGoodReportIsOnlyItsMetarSymbolWhileAirportWeatherIsOn) {
    navData.airports["LKPR"] = point("LKPR", 0, 0);
    reports["LKPR"] = report("LKPR");
    favorites = {"LKPR"};
    weatherOn = true;
    auto layer = favoritesLayer();
    layer->reloadData();
    pass(*layer);
    EXPECT_EQ(layer->getReportAirports().points().visibleItems(), std::vector<int>{0});
    EXPECT_TRUE(layer->getAirports().visibleItems().empty());
    EXPECT_TRUE(layer->getIconBatch().getVertices().empty());

    // The map tells the layer of the switch at once; the next pass lays it out anew.
    weatherOn = false;
    layer->onMapMoved();
    pass(*layer);
    EXPECT_TRUE(layer->getReportAirports().points().visibleItems().empty());
    EXPECT_EQ(layer->getAirports().visibleItems(), std::vector<int>{0});
    EXPECT_FALSE(layer->getIconBatch().getVertices().empty());
}

// No zoom threshold applies to favourites: the loop runs from 0 to 12 and expects the same visible
// item each time. There is no report for LKPR, so it is a plain icon, and the label of the last
// pass is the one clicked.
TEST_F(PointLayersTest, FavouritesAreDrawnAtEveryZoomAndTheirLabelSelects) {
    navData.airports["LKPR"] = point("LKPR", 0, 0);
    favorites = {"LKPR"};
    airportsShown = false;
    auto layer = favoritesLayer();
    layer->reloadData();
    for (int zoom = 0; zoom <= 12; ++zoom) {
        SCOPED_TRACE(zoom);
        layer->setZoom(zoom);
        pass(*layer);
        EXPECT_EQ(layer->getAirports().visibleItems(), std::vector<int>{0});
    }
    ASSERT_EQ(layer->getAirports().labelledItems().size(), 1u);
    const auto [x, y] = insideFirstLabel(layer->getAirports());
    ASSERT_TRUE(layer->hitTest(x, y));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].ident, "LKPR");
}

TEST_F(PointLayersTest, AClickAtTheViewOriginSelectsNoUnlabelledFavourite) {
    for (const nav::NavPointInfo& p : ten()) {
        navData.airports[p.ident] = p;
        favorites.push_back(p.ident);
    }
    auto layer = favoritesLayer();
    layer->reloadData();
    auto blockers = labelBlockers(layer->getIconBatch().GetScaledWidth() / 2);
    pass(*layer);
    ASSERT_EQ(layer->getAirports().visibleItems().size(), 10u);
    ASSERT_TRUE(layer->getAirports().labelledItems().empty());
    EXPECT_FALSE(layer->hitTest(0, 0));
    EXPECT_TRUE(clicks.empty());
}

// ---------------------------------------------------------------------------
// Reloads between declutter passes.
// ---------------------------------------------------------------------------

TEST_F(PointLayersTest, AReloadWithFewerPointsForgetsWhereTheOldOnesWereShown) {
    std::vector<nav::NavPointInfo> navPoints = ten();
    // Captures by reference, unlike the loader in navLayer, so that shrinking navPoints below
    // changes what the next reload delivers.
    auto query = [&navPoints](int, std::vector<nav::NavPointInfo>& out) { out = navPoints; };
    LayerSymbolUniformZoomChanging waypoints(
        "WaypointsLevel1", font, 9.0, 7, LayerSymbolUniformZoomChanging::IconSpec{9, "waypt.png"}, query,
        [this](const std::string& ident, const LatLon& position, NavType) { clicks.push_back({ident, position, 2}); },
        1, NavType::Waypoint, index);
    waypoints.setVisible(true);

    LayerMetars::Airports airports;
    for (const nav::NavPointInfo& p : ten()) {
        // Airports are shifted by 50 pixels one way and favourites by 50 the other way, so the
        // thirty symbols do not push each other out and the counts of ten can hold.
        airports.push_back({point(p.ident, p.position.longitude / k, p.position.latitude / k + 50), MetarInfo{}});
    }
    auto airportLoader = [&airports](int, LayerMetars::Airports& out) { out = airports; };
    LayerMetars plain("AirportsLevel1", font, 5.0, 4, 0, airportLoader, selectAirport(), [] { return false; },
                      [] { return true; }, 1, index);
    plain.setVisible(true);

    for (const nav::NavPointInfo& p : ten()) {
        navData.airports[p.ident] = point(p.ident, p.position.longitude / k, p.position.latitude / k - 50);
        favorites.push_back(p.ident);
    }
    auto favourites = favoritesLayer();

    std::vector<Layer*> layers{&waypoints, &plain, favourites.get()};
    for (Layer* layer : layers) {
        layer->reloadData();
    }
    index.update(view());
    ASSERT_EQ(waypoints.getPoints().visibleItems().size(), 10u);
    ASSERT_EQ(plain.getPlainAirports().visibleItems().size(), 10u);
    ASSERT_EQ(favourites->getAirports().visibleItems().size(), 10u);

    navPoints.resize(1);
    airports.resize(1);
    favorites.resize(1);
    for (Layer* layer : layers) {
        // The reload and draw run without an index update in between, so the placement from before
        // the lists shrank is the last one made. Item numbers 1 to 9 from that placement no longer
        // exist in the layers and must not be used.
        layer->reloadData();
        layer->draw(view(), MapViewport{0, 1000, 0, 1000});
    }
    // This is the old place of P9, at offset (200, 100); its airport and favourite stood 50 pixels
    // to either side. The one point each layer keeps, P0, is 400 pixels further left, so a hit
    // here could only come from forgotten data.
    const double x = 500 + 200;
    const double y = 500 + 100;
    for (Layer* layer : layers) {
        EXPECT_FALSE(layer->hitTest(x, y)) << layer->getName();
        EXPECT_FALSE(layer->hitTest(x, y + 50)) << layer->getName();
        EXPECT_FALSE(layer->hitTest(x, y - 50)) << layer->getName();
    }
    EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace pointlayerstest
