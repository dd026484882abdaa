/*
 * Tests two layers that each mark a single place on the map. LayerOwnship polls a position source
 * in update() and turns its symbol to the direction of travel; LayerSelectedNavPoint fetches a
 * selection in reloadData() and shows symbols with a label. Both work through callbacks bound to
 * fixture members, so a test sets the members and then triggers the layer. The own ship's symbol
 * is placed at the next draw, while the selection places its symbols at once and its label only at
 * a draw that follows a declutter pass. Tests that read pixels draw with TARGET, the others with
 * WHOLE.
 */
#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Layers/LayerOwnship.h"
#include "Zava/Map/Layers/LayerSelectedNavPoint.h"
#include "Zava/Map/Layers/LayerSymbolUniformZoomChanging.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/MapViewState.h"
#include "tests/Zava/Map/Declutter/DeclutterView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ownshipandselectedpointtest {
namespace {

using NavType = ApplicationDelegate::NavPointType;

const MapViewport WHOLE{0, 1000, 0, 1000};

// Gives the expected anchor of a symbol by the map's own conversion. The result holds for the view
// at the time of the call, so it has to be computed again after the centre moves.
std::pair<double, double> screenOf(const LatLon& position) {
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(position.latitude, position.longitude, x, y);
    return {x, y};
}

/// The part of the view the 160 x 120 target shows, pixel for pixel.
const MapViewport TARGET{0, 160, 0, 120};

// The inverse of screenOf: picks the position that lies under a given pixel of the current view,
// so that a symbol placed there is sure to fall inside the small target.
LatLon onTarget(double x, double y) {
    double latitude = 0.0;
    double longitude = 0.0;
    MapManager::screenToLatLon(x, y, latitude, longitude);
    return LatLon(latitude, longitude);
}

// ---------------------------------------------------------------------------
// The own ship.
// ---------------------------------------------------------------------------

class OwnshipLayerTest : public kivtest::DeclutterView {
protected:
    // The source reads `fix` anew at each update. While it is empty the source leaves `where` as
    // it was handed over, which is how the layer is told that there is no position yet.
    void SetUp() override {
        kivtest::DeclutterView::SetUp();
        layer = std::make_unique<LayerOwnship>("Ownship", [this](LatLon& where) {
            if (fix) {
                where = *fix;
            }
        });
        layer->setVisible(true);
    }

    // Runs one update and no draw, so position, heading and the dirty mark change while the symbol
    // stays where it was last placed.
    void moveTo(const LatLon& where) {
        fix = where;
        layer->update(0.05);
    }

    std::optional<LatLon> fix;
    std::unique_ptr<LayerOwnship> layer;
};

TEST_F(OwnshipLayerTest, StartsAtTheNullPositionHeadingNorthAtAThirdOfTheImageSize) {
    EXPECT_EQ(layer->getPosition().latitude, 0.0);
    EXPECT_EQ(layer->getPosition().longitude, 0.0);
    EXPECT_EQ(layer->getHeading(), 0.0);
    // Being shown is not a change: the layer is dirty only once a position has arrived or the view
    // has changed.
    EXPECT_FALSE(layer->isDirty());
    EXPECT_DOUBLE_EQ(layer->getSymbol().getScale(), 0.3);
    EXPECT_TRUE(layer->getSymbol().isCentred());
    EXPECT_NE(layer->getSymbol().getTexture(), 0) << "the own-ship image is loaded";
}

TEST_F(OwnshipLayerTest, TurnsToTheDirectionOfTravelBetweenTwoFixes) {
    const struct {
        const char* name;
        double dLatitude;
        double dLongitude;
        double heading;
    } rows[] = {
        {"north", 1, 0, 0},    {"east", 0, 1, 90},      {"south", -1, 0, 180},
        {"west", 0, -1, -90},  {"north-east", 1, 1, 45}, {"south-west", -1, -1, -135},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows use the same layer. Going back to `from` first gives each step the same start;
        // the heading of that return trip is overwritten by the second move.
        const LatLon from(10.0, 20.0);
        moveTo(from);
        // Over a short step the great-circle bearing matches the compass direction of the step.
        moveTo(LatLon(from.latitude + row.dLatitude * 0.01, from.longitude + row.dLongitude * 0.01));
        double expected = row.heading;
        double actual = layer->getHeading();
        // Headings that differ by a full turn are equal, so the negative one of a pair with
        // opposite signs is raised by 360. An expected -90 against an actual 270 becomes 270, and
        // an actual -180 against an expected 180 becomes 180.
        if (expected < 0 && actual > 0) {
            expected += 360;
        }
        if (expected > 0 && actual < 0) {
            actual += 360;
        }
        // One degree of slack is needed because a degree of longitude is shorter than one of
        // latitude away from the equator. At latitude 10 the north-east step has a bearing of
        // about 44.6, not 45.
        EXPECT_NEAR(actual, expected, 1.0);
        EXPECT_TRUE(layer->isDirty());
    }
}

TEST_F(OwnshipLayerTest, TheFirstFixTakesTheBearingFromTheNullPosition) {
    const struct {
        LatLon fix;
        double heading;
    } rows[] = {{LatLon(0.0, 1.0), 90.0}, {LatLon(1.0, 0.0), 0.0}, {LatLon(-1.0, 0.0), 180.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.heading);
        // Each row needs a layer of its own, since only a new one still stands at latitude 0,
        // longitude 0. It is neither shown nor drawn: update() alone takes the position.
        LayerOwnship fresh("Ownship", [&row](LatLon& where) { where = row.fix; });
        fresh.update(0.05);
        // Due south may be reported as 180 or -180, so the sign is dropped. No row goes west,
        // where the sign would matter.
        EXPECT_NEAR(std::abs(fresh.getHeading()), row.heading, 1e-6);
        EXPECT_EQ(fresh.getPosition().latitude, row.fix.latitude);
        EXPECT_EQ(fresh.getPosition().longitude, row.fix.longitude);
        EXPECT_TRUE(fresh.isDirty());
    }
}

TEST_F(OwnshipLayerTest, AMoveWithinTheToleranceKeepsPositionHeadingAndSymbol) {
    moveTo(LatLon(10.0, 20.0));
    // The half degree eastwards leaves a heading near 90, so a heading wrongly reset to 0 would
    // show in the checks below.
    moveTo(LatLon(10.0, 20.5));
    // The draw clears the dirty mark of the two moves; without it the checks that nothing became
    // dirty could not hold.
    layer->draw(view(), WHOLE);
    ASSERT_FALSE(layer->isDirty());
    const double heading = layer->getHeading();
    const double anchorX = layer->getSymbol().getAnchorX();

    // Each position is off by 0.00005 degrees on one or both axes and is ignored, while the 0.001
    // degrees further down count, so the tolerance lies between the two. The position kept stays
    // exactly 10.0, 20.5 and does not creep along with the small moves.
    for (const LatLon& near : {LatLon(10.00005, 20.5), LatLon(10.0, 20.49995), LatLon(9.99995, 20.50005)}) {
        moveTo(near);
        EXPECT_EQ(layer->getHeading(), heading);
        EXPECT_EQ(layer->getPosition().latitude, 10.0);
        EXPECT_EQ(layer->getPosition().longitude, 20.5);
        EXPECT_FALSE(layer->isDirty());
    }
    // A stationary aircraft keeps the heading it last had, not north.
    moveTo(LatLon(10.0, 20.5));
    EXPECT_EQ(layer->getHeading(), heading);
    EXPECT_EQ(layer->getSymbol().getAnchorX(), anchorX);

    moveTo(LatLon(10.001, 20.5));
    EXPECT_TRUE(layer->isDirty()) << "a move beyond the tolerance counts";
    EXPECT_NEAR(layer->getHeading(), 0.0, 1e-3);
}

TEST_F(OwnshipLayerTest, WithoutAPositionSourceOrAFixNothingMoves) {
    // The source leaves the position it is handed alone: no fix yet.
    layer->update(0.05);
    EXPECT_FALSE(layer->isDirty());
    EXPECT_EQ(layer->getHeading(), 0.0);

    // An empty callback is allowed: update() then changes nothing, and draw() has to get through
    // with the layer at its starting position.
    LayerOwnship unbound("Ownship", nullptr);
    unbound.setVisible(true);
    unbound.update(0.05);
    EXPECT_FALSE(unbound.isDirty());
    EXPECT_EQ(unbound.getPosition().latitude, 0.0);
    unbound.draw(view(), WHOLE);
}

TEST_F(OwnshipLayerTest, TheSymbolIsAnchoredAtTheScreenPointOfThePositionAndTurnedAtTheNextDraw) {
    // The first move only sets the starting point. The second then goes due east, which gives the
    // rotation of 90 checked after the draw.
    moveTo(at(0, 0));
    moveTo(at(100, 0));
    const auto [x, y] = screenOf(at(100, 0));
    EXPECT_NE(layer->getSymbol().getAnchorX(), x) << "placed only when drawn";

    layer->draw(view(), WHOLE);
    EXPECT_FALSE(layer->isDirty());
    EXPECT_NEAR(layer->getSymbol().getAnchorX(), x, 1e-6);
    EXPECT_NEAR(layer->getSymbol().getAnchorY(), y, 1e-6);
    EXPECT_NEAR(layer->getSymbol().getRotation(), 90.0, 1e-3);
}

TEST_F(OwnshipLayerTest, AHiddenLayerDrawsNothingAndKeepsItsChangeForLater) {
    moveTo(at(0, 0));
    moveTo(at(0, 50));
    layer->setVisible(false);
    layer->draw(view(), WHOLE);
    // A hidden draw must not clear the dirty mark, or the symbol would still be at its old place
    // when the layer is shown again.
    EXPECT_TRUE(layer->isDirty());

    layer->setVisible(true);
    layer->draw(view(), WHOLE);
    EXPECT_FALSE(layer->isDirty());
    EXPECT_NEAR(layer->getSymbol().getAnchorY(), screenOf(at(0, 50)).second, 1e-6);
}

TEST_F(OwnshipLayerTest, OnlyAShownOwnShipReachesTheTarget) {
    // The middle of the 160 x 120 target.
    moveTo(onTarget(80, 60));
    // A copy of the pixels, taken before any draw of the layer, serves both halves: the hidden
    // draw must leave it equal, the shown one must not.
    const std::vector<std::uint8_t> before = target().pixels();
    layer->setVisible(false);
    layer->draw(view(), TARGET);
    EXPECT_EQ(target().pixels(), before);

    layer->setVisible(true);
    layer->draw(view(), TARGET);
    EXPECT_NE(target().pixels(), before);
}

TEST_F(OwnshipLayerTest, ViewChangesPlaceTheSymbolAgain) {
    const struct {
        const char* name;
        void (*change)(LayerOwnship&);
    } rows[] = {
        {"invalidate", [](LayerOwnship& l) { l.invalidate(0, 1000, 0, 1000); }},
        {"setZoom", [](LayerOwnship& l) { l.setZoom(7.0); }},
        {"onMoveStart", [](LayerOwnship& l) { l.onMoveStart(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the mark left by the row before, so that the dirty state seen next comes from
        // this row's call alone.
        layer->draw(view(), WHOLE);
        ASSERT_FALSE(layer->isDirty());
        row.change(*layer);
        EXPECT_TRUE(layer->isDirty());
        EXPECT_EQ(layer->getHeading(), 0.0) << "a view change is no move";
    }
}

// ---------------------------------------------------------------------------
// The selected navigation point.
// ---------------------------------------------------------------------------

/// Lets the tests see whether a draw still has to lay the selection out.
class ObservedSelection : public LayerSelectedNavPoint {
public:
    using LayerSelectedNavPoint::LayerSelectedNavPoint;
    using LayerSymbols::needsLayout;
};

// One call of the layer's report callback: the airport code and the position it passed on.
struct Shown {
    std::string code;
    LatLon position;
};

// Holds a selection for the layer to fetch and records what the layer does with it: `asked` counts
// the fetches and `shown` lists the reports. The fields are read when the layer calls back, so
// changing them has no effect until the next reload.
class SelectedNavPointTest : public kivtest::DeclutterView {
protected:
    void SetUp() override {
        kivtest::DeclutterView::SetUp();
        Zava::setMapProjection(&MapViewState::instance());
        font = getFontByMillimetres(4.43);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with
        // `layer` still null.
        ASSERT_NE(font, nullptr);
        layer = std::make_unique<ObservedSelection>(
            "Selected NavPoint", font, index,
            [this](std::string& name, LatLon& position, NavType& type, AirportInfo& info) {
                ++asked;
                name = selectedName;
                position = selectedPosition;
                type = selectedType;
                info = airport;
            },
            [this](const AirportInfo& info, const LatLon& position) { shown.push_back({info.code, position}); },
            [this] { return weatherOn; });
    }

    // Shows the layer before reloading it, because a reload while hidden does not fetch the
    // selection. Tests of the hidden case set the fields directly instead.
    void select(std::string name, const LatLon& position, NavType type) {
        selectedName = std::move(name);
        selectedPosition = position;
        selectedType = type;
        layer->setVisible(true);
        layer->reloadData();
    }

    /// One declutter pass over the whole view, then a frame.
    void frame() {
        // The pass has to come before the draw: the label takes its offset from the index, and
        // without one the layer draws nothing.
        index.update(view());
        layer->draw(view(), WHOLE);
    }

    // A report with every weather field filled in. The category "IMC" and the cover "Broken" are
    // what the weather test expects back from the symbol as condition 1 and cover 3.
    static AirportInfo reported(bool special) {
        AirportInfo info;
        info.code = "LKPR";
        info.hasReport = true;
        info.isSpeci = special;
        info.flightCategory = "IMC";
        info.cloudCover = "Broken";
        info.wind = "270 / 15";
        return info;
    }

    BitmapFont* font = nullptr;
    // Declared before `layer` and therefore destroyed after it, since the layer is built with this
    // index.
    DeclutterIndex index;
    std::unique_ptr<ObservedSelection> layer;
    std::string selectedName;
    LatLon selectedPosition;
    NavType selectedType = NavType::Airport;
    AirportInfo airport;
    bool weatherOn = false;
    int asked = 0;
    std::vector<Shown> shown;
};

TEST_F(SelectedNavPointTest, EachPointTypeGetsItsFocusAndPointImages) {
    const struct {
        NavType type;
        const char* focus;
        const char* point;
        bool airport;
    } rows[] = {
        {NavType::Airport, "metarFocus.png", "arptNoData.png", true},
        {NavType::Navaid, "NavaidFocus.png", "navaid.png", false},
        {NavType::Waypoint, "WaypointFocus.png", "waypt.png", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.focus);
        // The layer is reused from row to row, so each selection also has to replace the images of
        // the type before it.
        select("PT", at(10, 10), row.type);
        EXPECT_EQ(layer->getFocusImage(), row.focus);
        EXPECT_EQ(layer->getPointImage(), row.point);
        EXPECT_EQ(layer->isAirport(), row.airport);
        EXPECT_NE(layer->getFocusSymbol().getTexture(), 0);
        EXPECT_DOUBLE_EQ(layer->getFocusSymbol().getScale(), 0.5);
        EXPECT_TRUE(layer->getFocusSymbol().isCentred());
    }
}

TEST_F(SelectedNavPointTest, AnUnknownTypeKeepsTheImagesItHad) {
    select("OKL", at(0, 0), NavType::Navaid);
    // The value 7 stands for a type the layer has no images for. Only the images and the airport
    // state stay as they were; the new name is still taken over.
    select("ODD", at(0, 0), static_cast<NavType>(7));
    EXPECT_EQ(layer->getFocusImage(), "NavaidFocus.png");
    EXPECT_EQ(layer->getPointImage(), "navaid.png");
    EXPECT_FALSE(layer->isAirport());
    EXPECT_EQ(layer->getLabel().copyTextMember(), "ODD");
}

TEST_F(SelectedNavPointTest, TakesTheSelectionOnlyWhileShownAndReportsIt) {
    selectedName = "OKL";
    selectedPosition = at(20, -30);
    selectedType = NavType::Navaid;
    airport.code = "";
    // Called without select(), which would show the layer. The selection is ready to be fetched,
    // so zero fetches can only come from the layer being hidden.
    layer->reloadData();
    EXPECT_EQ(asked, 0) << "hidden";
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(layer->getLabel().copyTextMember(), "");

    select("OKL", at(20, -30), NavType::Navaid);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(layer->getLabel().copyTextMember(), "OKL");
    // The report is made for a navaid with an empty airport code too, not just for airports.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].position.latitude, at(20, -30).latitude);
    EXPECT_EQ(shown[0].position.longitude, at(20, -30).longitude);

    airport.code = "LKPR";
    select("LKPR", at(0, 0), NavType::Airport);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].code, "LKPR");
}

TEST_F(SelectedNavPointTest, AnAirportShowsItsWeatherOnlyWithAReportAndWeatherOn) {
    const struct {
        const char* name;
        bool hasReport;
        bool weather;
        bool shownWeather;
    } rows[] = {
        {"report, weather on", true, true, true},
        {"report, weather off", true, false, false},
        {"no report, weather on", false, true, false},
        {"no report, weather off", false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Built afresh for each row, so that switching off hasReport in one row does not carry
        // over to the next.
        airport = reported(false);
        airport.hasReport = row.hasReport;
        weatherOn = row.weather;
        select("LKPR", at(0, 0), NavType::Airport);
        const Zava::MetarSymbol& symbol = layer->getAirportSymbol();
        // Without weather the symbol has to equal a newly made MetarSymbol. As the first row does
        // show weather, the second also proves that the earlier values are dropped and not kept.
        EXPECT_EQ(symbol.getCondition(), row.shownWeather ? 1 : Zava::MetarSymbol().getCondition());
        EXPECT_EQ(symbol.getCover(), row.shownWeather ? 3 : Zava::MetarSymbol().getCover());
        EXPECT_EQ(symbol.hasWindShown(), row.shownWeather);
    }
}

TEST_F(SelectedNavPointTest, ASpecialReportShowsItsLabelWithTheWeatherSymbol) {
    airport = reported(true);
    weatherOn = true;
    select("LKPR", at(0, 0), NavType::Airport);
    EXPECT_TRUE(layer->getAirportSymbol().isSpecial());
    EXPECT_FALSE(layer->getAirportSymbol().getLabel().empty());
    frame();
    EXPECT_TRUE(layer->drewSelection());
}

TEST_F(SelectedNavPointTest, ANavaidAfterAnAirportDropsTheAirportSymbol) {
    airport = reported(false);
    weatherOn = true;
    select("LKPR", at(0, 0), NavType::Airport);
    ASSERT_TRUE(layer->isAirport());
    // The weather and the report stay switched on, so it is the type alone that ends the airport
    // state.
    select("OKL", at(0, 0), NavType::Navaid);
    EXPECT_FALSE(layer->isAirport());
    EXPECT_EQ(layer->getFocusImage(), "NavaidFocus.png");
    frame();
    EXPECT_TRUE(layer->drewSelection());
}

TEST_F(SelectedNavPointTest, TheLabelIsPlacedAtTheFirstDrawAfterTheDeclutterPass) {
    const struct {
        NavType type;
        double dx;
        double dy;
    } rows[] = {{NavType::Airport, 0, 0}, {NavType::Navaid, 120, -80}, {NavType::Waypoint, -200, 150}};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        select("PT" + std::to_string(static_cast<int>(row.type)), at(row.dx, row.dy), row.type);
        // Reloading leaves the layout open, and the draw in frame() closes it. Between the two,
        // the symbols already stand at the new point while the label does not.
        EXPECT_TRUE(layer->needsLayout()) << "reloading marks the layout";
        const auto [x, y] = screenOf(at(row.dx, row.dy));
        EXPECT_NEAR(layer->getFocusSymbol().getAnchorX(), x, 1e-6) << "the symbols are placed at once";
        EXPECT_NEAR(layer->getFocusSymbol().getAnchorY(), y, 1e-6);

        frame();
        EXPECT_FALSE(layer->needsLayout());
        // One selection has one label and so one offset. The offset is relative to the point on
        // the screen: the label stands at the point's x and y plus the two parts of it.
        ASSERT_EQ(layer->getLabelOffsets().size(), 1u);
        const auto [ox, oy] = layer->getLabelOffsets().front();
        EXPECT_NEAR(layer->getLabel().getX(), x + ox, 1e-6);
        EXPECT_NEAR(layer->getLabel().getY(), y + oy, 1e-6);
        EXPECT_TRUE(layer->drewSelection());
    }
}

TEST_F(SelectedNavPointTest, NothingIsDrawnBeforeTheDeclutterIndexGivesTheLabelARoom) {
    select("OKL", at(0, 0), NavType::Navaid);
    // A draw without index.update(), so the label has no offset yet. The symbols are placed by
    // then, but they are held back together with the label.
    layer->draw(view(), WHOLE);
    EXPECT_FALSE(layer->drewSelection());
    EXPECT_TRUE(layer->getLabelOffsets().empty());
    frame();
    EXPECT_TRUE(layer->drewSelection());
}

TEST_F(SelectedNavPointTest, NothingIsDrawnWhenOtherSymbolsLeaveTheLabelNoRoom) {
    select("OKL", at(0, 0), NavType::Navaid);
    // Registered after the layer, so placed before it: dots all around the point.
    std::vector<nav::NavPointInfo> dots;
    // The dots stand 8 apart, 31 across and 16 down. Those less than 10 from the point are left
    // out, such as (8, 4) with 64 + 16 = 80, while (0, 12) with 144 stays. Six are dropped and 490
    // remain.
    for (int dx = -120; dx <= 120; dx += 8) {
        for (int dy = -60; dy <= 60; dy += 8) {
            if (dx * dx + dy * dy < 100) {
                continue;
            }
            nav::NavPointInfo dot;
            dot.position = at(dx, dy);
            dots.push_back(dot);
        }
    }
    LayerSymbolUniformZoomChanging blockers(
        "Blockers", font, 0.0, 0, LayerSymbolUniformZoomChanging::IconSpec{12, "waypt.png"},
        [dots](int, std::vector<nav::NavPointInfo>& out) { out = dots; },
        [](const std::string&, const LatLon&, NavType) {}, 1, NavType::Waypoint, index);
    blockers.setVisible(true);
    blockers.setZoom(5.0);
    blockers.reloadData();

    frame();
    EXPECT_TRUE(layer->getLabelOffsets().empty());
    EXPECT_FALSE(layer->drewSelection()) << "neither focus symbol nor label without room for the label";
}

TEST_F(SelectedNavPointTest, TheFirstClickOnTheMapOnlyRemovesTheSelection) {
    select("OKL", at(0, 0), NavType::Navaid);
    frame();
    ASSERT_TRUE(layer->drewSelection());

    // The click is far from the selected point and still counts. It hides the layer and empties
    // the label, and returning true keeps the click from going further.
    EXPECT_TRUE(layer->hitTest(900, 900)) << "any point, and the click is taken";
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getLabel().copyTextMember(), "");
    frame();
    EXPECT_FALSE(layer->drewSelection());

    EXPECT_FALSE(layer->hitTest(0, 0)) << "the next click goes through";
}

TEST_F(SelectedNavPointTest, TheSelectionReachesTheTargetUntilTheClick) {
    select("OKL", onTarget(60, 60), NavType::Navaid);
    // Draws with TARGET and not through frame(), which uses the larger viewport. Nothing clears
    // the target between the draws, so the second comparison checks that the pixels of the first
    // draw are left exactly as they were.
    const std::vector<std::uint8_t> before = target().pixels();
    index.update(view());
    layer->draw(view(), TARGET);
    EXPECT_NE(target().pixels(), before);

    const std::vector<std::uint8_t> selected = target().pixels();
    ASSERT_TRUE(layer->hitTest(10, 10));
    index.update(view());
    layer->draw(view(), TARGET);
    EXPECT_EQ(target().pixels(), selected) << "nothing more is drawn once the click took the selection";
}

TEST_F(SelectedNavPointTest, ClearedWhileShownDrawsNothing) {
    select("OKL", at(0, 0), NavType::Navaid);
    frame();
    // Unlike a click, the test leaves the layer switched on here, so the next frame has to find
    // nothing to draw because the selection itself is gone.
    layer->clear();
    frame();
    EXPECT_FALSE(layer->drewSelection());
    EXPECT_EQ(layer->getLabel().copyTextMember(), "");
}

TEST_F(SelectedNavPointTest, ViewChangesMoveTheSymbolsAtOnceAndTheLabelAtTheNextDraw) {
    const struct {
        const char* name;
        void (*change)(LayerSelectedNavPoint&);
    } rows[] = {
        {"onMoveStart", [](LayerSelectedNavPoint& l) { l.onMoveStart(); }},
        {"onMapMoved", [](LayerSelectedNavPoint& l) { l.onMapMoved(); }},
        {"setZoom", [](LayerSelectedNavPoint& l) { l.setZoom(MapViewState::instance().getZoom()); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Undoes the shift of the row before, so each row starts from the same centre.
        MapViewState::instance().setCenter(LatLon(0, 0));
        select("OKL", at(50, 50), NavType::Navaid);
        frame();
        const double labelX = layer->getLabel().getX();

        // Moving the centre changes the shared view state only; the layer learns of it through the
        // call in the row. The setZoom row passes the current zoom, so there too the shift of the
        // centre is the only change.
        MapViewState::instance().setCenter(at(-40, 0));
        row.change(*layer);
        EXPECT_TRUE(layer->needsLayout());
        const auto [x, y] = screenOf(at(50, 50));
        EXPECT_NEAR(layer->getFocusSymbol().getAnchorX(), x, 1e-6);
        EXPECT_NEAR(layer->getFocusSymbol().getAnchorY(), y, 1e-6);
        EXPECT_EQ(layer->getLabel().getX(), labelX) << "the label waits for the draw";
        // No new declutter pass is needed: the offset found in frame() is kept and added to the
        // new screen point.
        layer->draw(view(), WHOLE);
        EXPECT_FALSE(layer->needsLayout());
        EXPECT_NEAR(layer->getLabel().getX(), x + layer->getLabelOffsets().front().first, 1e-6);
    }
}

}  // namespace
}  // namespace ownshipandselectedpointtest
