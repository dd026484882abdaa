/*
 * Tests the profile manager's geometry, product rows, messages and scrolling on a 400 by 160
 * screen with fake weather. Most routes run eastwards along the equator, so distances are known
 * exactly and a grid step can be fixed at 20 NM. setRoute hands over a plan and rebuilds at once,
 * which places route points and samples and fills the product rows. Scrolling is driven by hand:
 * update passes time, updateScroll settles the offset, and drags come in as pairs of coordinates.
 */
#include "Zava/Map/Profile/VerticalProfileManager.h"

#include "Zava/Map/MapViewState.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/Profile/VerticalProfileShifter.h"
#include "flightplan/geodesy/Geodesy.h"
#include "framework/display/DisplayScale.h"
#include "tests/Zava/Map/support/FakeWeather.h"
#include "tests/support/gui/GuiTest.h"
#include "weather/products/Grid2D_01.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace verticalprofilemanagertest {
namespace {

// Used to derive the map scale from a wanted number of miles per step, about 60.007 NM to a
// degree.
constexpr double NM_PER_DEGREE_AT_EQUATOR = 21602.5 / 360.0;

/// CB tops whose samples along the route are given by the test.
class FakeCbTops final : public CGrid2D<unsigned char> {
public:
    FakeCbTops() : CGrid2D<unsigned char>(nullptr, 0) {}
    // A failure returns before values is touched. Otherwise points beyond the given samples get 0,
    // so a test lists only the leading values it cares about.
    bool sampleAlongCurrent(const std::vector<LatLon>& points, std::vector<unsigned char>& values) override {
        if (fail) {
            return false;
        }
        values.assign(points.size(), 0);
        for (std::size_t j = 0; j < points.size() && j < samples.size(); ++j) {
            values[j] = samples[j];
        }
        return true;
    }
    std::vector<unsigned char> samples;
    bool fail = false;
};

class VerticalProfileManagerTest : public kivtest::GuiTest {
protected:
    VerticalProfileManagerTest() : GuiTest(400, 160) {}

    void SetUp() override {
        GuiTest::SetUp();
        delegate.setScreenMetrics(0.0, 0.0, 400.0, 160.0);
        profile = std::make_unique<VerticalProfileManager>(&weather);
        profile->initLayout();
        // Needs the step width in pixels, so it has to follow initLayout.
        setDistancePerStep(20.0);
    }

    void TearDown() override {
        profile.reset();
        GuiTest::TearDown();
    }

    /// Puts the map on the equator at a scale of the given miles per grid step.
    void setDistancePerStep(double nm) {
        MapViewState& state = MapViewState::instance();
        state.setCenter(LatLon(0.0, 0.0));
        // The scale is in degrees per pixel. With a step of 100 pixels, 20 NM would need 20 / (100
        // * 60.007), about 0.0033.
        state.setScale(nm / (profile->getStepPx() * NM_PER_DEGREE_AT_EQUATOR));
        profile->setZoom(0.0);
    }

    // The altitude field takes a flight level here, so 350 means FL350.
    static FlightPlanWaypoint waypoint(const std::string& ident, const LatLon& position, double flightLevel) {
        FlightPlanWaypoint w;
        w.identifier = ident;
        w.geometry.position = position;
        w.geometry.positionValid = true;
        w.geometry.altitude = flightLevel;
        return w;
    }

    /// Waypoints eastwards along the equator at the given distances from the start, in NM.
    void setRoute(const std::vector<double>& distances, const std::vector<double>& levels = {}) {
        TFlightPlanElements plan;
        for (std::size_t i = 0; i < distances.size(); ++i) {
            LatLon position;
            destinationPointNm(LatLon(0.0, 0.0), 90.0, distances[i], position);
            // Names count from WP1, and waypoints without a given level fly at FL350.
            plan.waypoints.push_back(waypoint("WP" + std::to_string(i + 1), position, i < levels.size() ? levels[i] : 350));
        }
        profile->setFlightPlan(plan);
        profile->rebuildIfDirty();
    }

    // Declared before the profile, which keeps a pointer to it, so that it is destroyed after the
    // profile.
    kivtest::FakeWxDataManager weather;
    std::unique_ptr<VerticalProfileManager> profile;
};

TEST_F(VerticalProfileManagerTest, ARouteOf123MilesIsPaddedToEightStepsLabelledFromTheEnd) {
    setRoute({0.0, 123.0});
    EXPECT_EQ(profile->getDistancePerStep(), 20.0);
    EXPECT_NEAR(profile->getTotalDistance(), 123.0, 1e-6);
    // 123 NM needs more than six steps of 20 and the count must be even, so eight steps make 160
    // NM and 37 NM of padding remain.
    EXPECT_NEAR(profile->getPadDistance(), 37.0, 1e-6);
    // Labels count the distance still to go, (8 - line) * 20 NM, and appear on even lines only.
    // Line numbers outside the grid give an empty text.
    EXPECT_EQ(profile->distanceLabel(8), "0 NM");
    EXPECT_EQ(profile->distanceLabel(6), "40 NM");
    EXPECT_EQ(profile->distanceLabel(4), "80 NM");
    EXPECT_EQ(profile->distanceLabel(2), "120 NM");
    EXPECT_EQ(profile->distanceLabel(0), "160 NM");
    for (const int odd : {1, 3, 5, 7}) {
        EXPECT_EQ(profile->distanceLabel(odd), "") << odd;
    }
    EXPECT_EQ(profile->distanceLabel(10), "");
    EXPECT_EQ(profile->distanceLabel(-2), "");
    // Grid line 8 counted from the padded start lies on the route end (within the pixel rounding).
    const int gridEnd = 8 * profile->getStepPx() - profile->getPadPx();
    EXPECT_LE(std::abs(gridEnd - profile->getRoutePoints().back().x), 1);
}

TEST_F(VerticalProfileManagerTest, AWaypointWithoutAPositionIsLeftOutOfTheProfile) {
    TFlightPlanElements plan;
    FlightPlanWaypoint unknown = waypoint("EGLL", LatLon(), 0);
    unknown.geometry.positionValid = false;
    LatLon first;
    LatLon second;
    destinationPointNm(LatLon(0.0, 0.0), 90.0, 100.0, first);
    destinationPointNm(LatLon(0.0, 0.0), 90.0, 130.0, second);
    plan.waypoints = {unknown, waypoint("WP1", first, 350), waypoint("WP2", second, 350)};
    profile->setFlightPlan(plan);
    profile->rebuildIfDirty();
    ASSERT_EQ(profile->getRoutePoints().size(), 2u);
    EXPECT_EQ(profile->getRoutePoints()[0].label, " WP1 ");
    // Distances start at the first waypoint with a position, so the total is 130 - 100 and not the
    // way from the origin.
    EXPECT_NEAR(profile->getTotalDistance(), 30.0, 1e-6);
    EXPECT_NEAR(profile->getSampleDistances().front(), 0.0, 1e-6);
}

TEST_F(VerticalProfileManagerTest, SamplesLieEveryFiveMilesAlongEachLeg) {
    setRoute({0.0, 12.0, 20.0});
    // Sampling starts afresh at each waypoint: 0, 5 and 10 on the first leg, 12 and 17 on the
    // second. The 5 NM spacing is not carried over the waypoint at 12, and the route end at 20
    // gets no sample of its own.
    const std::vector<double> expected{0.0, 5.0, 10.0, 12.0, 17.0};
    ASSERT_EQ(profile->getSampleDistances().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(profile->getSampleDistances()[i], expected[i], 1e-6) << i;
    }
    EXPECT_NEAR(profile->getRoutePoints()[1].distance, 12.0, 1e-6);
    EXPECT_EQ(profile->getRoutePoints()[0].label, " WP1 ");
}

TEST_F(VerticalProfileManagerTest, OverlappingLabelsHideTheLaterInPlacementOrder) {
    struct Case {
        std::vector<double> distances;
        std::vector<bool> shown;
    };
    // Placement order: first, last, then the others in route order.
    const std::vector<Case> cases = {
        {{0.0, 100.0, 101.0, 300.0}, {true, true, false, true}},
        {{0.0, 299.0, 300.0}, {true, false, true}},
        {{0.0, 1.0, 300.0}, {true, false, true}},
        {{0.0, 100.0, 200.0, 300.0}, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distances[1]);
        setRoute(c.distances);
        std::vector<bool> shown;
        for (const ProfileRoutePoint& point : profile->getRoutePoints()) {
            shown.push_back(point.labelShown);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(VerticalProfileManagerTest, LabelsOverlappingByAtMostFourPixelsBothShow) {
    setRoute({0.0, 500.0});
    const ProfileRoutePoint& first = profile->getRoutePoints().front();
    // Worked out before the next setRoute, because that call rebuilds the points to which the
    // reference belongs.
    const int halfWidths = first.labelWidth / 2 + profile->getRoutePoints().back().labelWidth / 2;
    // Place the second point so that the boxes overlap by 4 pixels, then by 5.
    const double pxPerNm = profile->getStepPx() / profile->getDistancePerStep();
    for (const int overlap : {4, 5}) {
        SCOPED_TRACE(overlap);
        const double gapPx = halfWidths - overlap - 4 + 0.5;
        setRoute({0.0, 300.0, 300.0 + gapPx / pxPerNm, 900.0});
        const std::vector<ProfileRoutePoint>& points = profile->getRoutePoints();
        // The overlap of the two boxes less the 4 pixels allowed, taken from the rounded
        // positions. An overlap of 4 gives 0 and the label shows; 5 gives 1 and it is hidden.
        const int actualOverlap = points[1].x + points[1].labelWidth / 2 - (points[2].x - points[2].labelWidth / 2 + 4);
        EXPECT_EQ(points[2].labelShown, actualOverlap <= 0);
    }
}

TEST_F(VerticalProfileManagerTest, FlightLevelsMapToRowLinesAndBelowFl60Linearly) {
    const float rowHeight = profile->getRowY(1) - profile->getRowY(0);
    // FL355 drops to the line of FL350, row (350 - 60) / 10 = 29.
    EXPECT_FLOAT_EQ(profile->flightLevelY(355), profile->getRowY(29));
    EXPECT_FLOAT_EQ(profile->flightLevelY(350), profile->getRowY(29));
    EXPECT_FLOAT_EQ(profile->flightLevelY(60), profile->getRowY(0));
    EXPECT_FLOAT_EQ(profile->flightLevelY(500), profile->getRowY(44));
    // Below FL60 there are no rows to snap to: FL45 is 15 levels down, which is one and a half
    // rows of ten.
    EXPECT_FLOAT_EQ(profile->flightLevelY(45), profile->getRowY(0) - 1.5f * rowHeight);
}

TEST_F(VerticalProfileManagerTest, ThePlannedPathIsClippedToTheFl60Line) {
    setRoute({0.0, 40.0}, {45, 355});
    const auto segments = profile->plannedPathSegments();
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_FLOAT_EQ(segments[0][1], profile->getRowY(0));
    EXPECT_FLOAT_EQ(segments[0][3], profile->getRowY(29));
    // The climb from FL45 to FL355 passes FL60 after 15 / 310 of the 40 NM, about 1.9 NM, so the
    // visible segment begins right of the margin.
    EXPECT_GT(segments[0][0], static_cast<float>(profile->getMarginPx()));
}

TEST_F(VerticalProfileManagerTest, CbTopsFillTheColumnUpToTheTopOfTheirClass) {
    ProductFlags::set(7, true);
    auto tops = std::make_unique<FakeCbTops>();
    // A route of 14 NM has samples at 0, 5 and 10 NM, one for each value here.
    tops->samples = {2, 2, 0};
    // In place before setRoute, whose rebuild samples the products.
    weather.products[7] = std::move(tops);
    setRoute({0.0, 14.0});
    const VerticalProfileManager::Rows& rows = profile->getCbTopsRows();
    for (int r = 0; r < VerticalProfileManager::ROW_COUNT; ++r) {
        SCOPED_TRACE(r);
        if (r >= 34) {
            // FL400 and up: no class reaches them, one empty run.
            ASSERT_EQ(rows[r].size(), 1u);
            EXPECT_EQ(rows[r][0], (ProfileRun{0.0f, 255}));
            continue;
        }
        ASSERT_EQ(rows[r].size(), 2u);
        EXPECT_EQ(rows[r][0], (ProfileRun{0.0f, 2}));
        // Class 0 still fills the rows up to 13, which is FL190; from row 14 on it gives 255, the
        // value for nothing at this height. Class 2 goes on to row 33, FL390.
        EXPECT_EQ(rows[r][1], (ProfileRun{10.0f, static_cast<std::uint8_t>(r <= 13 ? 0 : 255)}));
    }
}

TEST_F(VerticalProfileManagerTest, ASwitchedOffMissingOrFailingProductLeavesItsRowsEmpty) {
    auto tops = std::make_unique<FakeCbTops>();
    // Moving the pointer into the map does not move the object, so this reference stays usable
    // until product 7 is erased.
    FakeCbTops& product = *tops;
    tops->samples = {3, 3, 3};
    weather.products[7] = std::move(tops);
    ProductFlags::set(7, false);
    setRoute({0.0, 14.0});
    EXPECT_TRUE(profile->getCbTopsRows()[0].empty());
    ProductFlags::set(7, true);
    product.fail = true;
    profile->resampleProducts();
    // Rows from an earlier sampling must not survive a failure; the same holds further down when
    // the product is gone.
    EXPECT_TRUE(profile->getCbTopsRows()[0].empty());
    product.fail = false;
    profile->resampleProducts();
    // Three equal samples merge into a single run.
    EXPECT_EQ(profile->getCbTopsRows()[0].size(), 1u);
    weather.products.erase(7);
    profile->resampleProducts();
    EXPECT_TRUE(profile->getCbTopsRows()[0].empty());
}

TEST_F(VerticalProfileManagerTest, MessagesStandInForTheProfile) {
    EXPECT_EQ(profile->messageText(), "Flight plan is missing.");
    profile->setFlightVisible(false);
    EXPECT_EQ(profile->messageText(),
              "To display vertical profile, please check the flight visibility on the map. Flight plan is missing.");
    // With a route present only the visibility hint remains of the two sentences.
    setRoute({0.0, 100.0});
    EXPECT_EQ(profile->messageText(), "To display vertical profile, please check the flight visibility on the map.");
    profile->setFlightVisible(true);
    EXPECT_EQ(profile->messageText(), "");
    // A single waypoint makes no route and is reported like a missing plan.
    setRoute({0.0});
    EXPECT_EQ(profile->messageText(), "Flight plan is missing.");
    EXPECT_EQ(profile->getTotalDistance(), 0.0);
}

TEST_F(VerticalProfileManagerTest, FlightLevelsOutsideTheRowsAreClamped) {
    struct Case {
        int level;
        int row;
    };
    // Levels are given in tens, so 35 is FL350 and maps to row 35 - 6 = 29. Anything below 6 or
    // above 50 ends on the first or last row.
    for (const Case c : {Case{35, 29}, Case{6, 0}, Case{50, 44}, Case{5, 0}, Case{51, 44}, Case{-100, 0}}) {
        profile->setFlightLevel(c.level);
        EXPECT_EQ(profile->getSelectedRow(), c.row) << c.level;
    }
}

TEST_F(VerticalProfileManagerTest, ADragLeftWhileTheRouteFitsSpringsBackBySixthsAndSnaps) {
    // 40 NM takes only two steps of 20 and fits the window, so no scroll offset may last.
    setRoute({0.0, 40.0});
    profile->update(1.0 / 30.0);
    profile->beginDrag(200.0f, 80.0f);
    profile->drag(170.0f, 80.0f);
    EXPECT_EQ(profile->getUserScrollPx(), 30);
    std::vector<int> offsets;
    // The frame limit ends the loop even if the offset never reaches 0.
    for (int frame = 0; frame < 30 && profile->getUserScrollPx() != 0; ++frame) {
        profile->updateScroll();
        offsets.push_back(profile->getUserScrollPx());
    }
    // Each frame takes off a sixth, rounded to the nearest pixel: 30 loses 5, 25 loses 4, and 21
    // loses 3.5 rounded to 4, which leaves 17. From 4 the offset goes straight to 0.
    EXPECT_EQ(offsets, (std::vector<int>{25, 21, 17, 14, 12, 10, 8, 7, 6, 5, 4, 0}));
}

TEST_F(VerticalProfileManagerTest, ADragWithoutMovementOrMostlyVerticalChangesNothing) {
    setRoute({0.0, 40.0});
    profile->beginDrag(100.0f, 80.0f);
    profile->drag(100.0f, 80.0f);
    EXPECT_EQ(profile->getUserScrollPx(), 0);
    EXPECT_EQ(profile->getIdleSeconds(), 0.0);
    // Moves 5 pixels sideways but 20 vertically, so it does not scroll.
    profile->drag(95.0f, 60.0f);
    EXPECT_EQ(profile->getUserScrollPx(), 0);
    profile->drag(80.0f, 50.0f);
    // Counted from the previous call, not from beginDrag: 95 - 80 = 15. The ignored vertical move
    // has therefore still shifted the reference point.
    EXPECT_EQ(profile->getUserScrollPx(), 15);
    // A drag that scrolls sets the idle time to ten seconds, which must run out before the view
    // returns by itself.
    EXPECT_EQ(profile->getIdleSeconds(), 10.0);
}

TEST_F(VerticalProfileManagerTest, ADragInsideALongRouteStaysTenSecondsThenScrollsBackInOne) {
    setRoute({0.0, 3000.0});
    profile->setMapRouteDistanceKm(0.0);
    profile->beginDrag(300.0f, 80.0f);
    profile->drag(200.0f, 80.0f);
    ASSERT_EQ(profile->getUserScrollPx(), 100);
    const double frame = 0.1;
    // 99 frames of 0.1 s make 9.9 s, just short of the waiting time. updateScroll runs too, to
    // show that an offset within the route does not spring back.
    for (int i = 0; i < 99; ++i) {
        profile->update(frame);
        profile->updateScroll();
    }
    EXPECT_EQ(profile->getUserScrollPx(), 100);
    EXPECT_FALSE(profile->isAnimating());
    // Two frames carry the time clearly past ten seconds, since repeated subtraction of 0.1 may
    // not land exactly on the limit.
    profile->update(frame);
    profile->update(frame);
    EXPECT_TRUE(profile->isAnimating());
    int steps = 0;
    while (profile->isAnimating() && steps < 100) {
        profile->update(frame);
        ++steps;
    }
    EXPECT_EQ(profile->getUserScrollPx(), 0);
    // One second is ten frames of 0.1 s; one frame either way is allowed for rounding.
    EXPECT_GE(steps, 9);
    EXPECT_LE(steps, 11);
}

TEST_F(VerticalProfileManagerTest, TheViewFollowsTheRoutePartTheMapShows) {
    setRoute({0.0, 3000.0});
    const int w = profile->getDataWidth();
    // A negative distance leaves the view at the start of the route.
    profile->setMapRouteDistanceKm(-1.0);
    profile->updateScroll();
    EXPECT_EQ(profile->getScrollPx(), 0);
    const double pxPerNm = profile->getStepPx() / profile->getDistancePerStep();
    // The setter takes kilometres, while the profile measures in nautical miles of 1.852 km.
    profile->setMapRouteDistanceKm(1000.0 * 1.852);
    profile->updateScroll();
    // The position on the map is put in the middle of the data area.
    EXPECT_EQ(profile->getScrollPx(), static_cast<int>(std::ceil(1000.0 * pxPerNm)) - w / 2);
    profile->setMapRouteDistanceKm(2999.0 * 1.852);
    profile->updateScroll();
    // Near the destination centring would run past the end, so scrolling stops where the route end
    // plus the width of one coordinate label meets the right edge.
    EXPECT_EQ(profile->getScrollPx(), profile->getRouteLengthPx() + profile->getCoordLabelWidth() - w);
}

TEST_F(VerticalProfileManagerTest, TheDestinationsNameEndsAtTheRightEdgeWhenTheRouteEndsThere) {
    // A route that just fits: no scrolling, its end two pixels inside the window's right edge.
    const double pxPerNm = profile->getStepPx() / profile->getDistancePerStep();
    // Converts the data width less two pixels back into miles, whatever step width the layout
    // chose.
    const double nm = (profile->getDataWidth() - 2) / pxPerNm;
    setRoute({0.0, nm / 2.0, nm});
    profile->layoutRoute();
    profile->updateScroll();
    ASSERT_EQ(profile->getScrollPx(), 0);
    const int width = profile->getWindowMetrics().width;
    const std::vector<std::optional<int>> lefts = profile->waypointLabelLefts();
    const std::vector<ProfileRoutePoint>& points = profile->getRoutePoints();
    ASSERT_EQ(lefts.size(), 3u);
    // A label position is optional, so it is checked for a value before it is read.
    ASSERT_TRUE(lefts[2].has_value());
    EXPECT_LE(*lefts[2] + points[2].labelWidth, width);
    EXPECT_GE(*lefts[0], profile->getMarginPx());
    ASSERT_TRUE(lefts[1].has_value());
    EXPECT_LE(*lefts[1] + points[1].labelWidth, *lefts[2]);
    // The distance label "0 NM" on the route end ends inside the window too.
    const int routeEndX = profile->getMarginPx() + profile->getRouteLengthPx();
    EXPECT_LE(profile->distanceLabelLeft(routeEndX, 10, 40) + 40, width);
    // The label starts half of the second argument left of the line, 200 - 5 = 195, as long as its
    // 40 pixels fit. At 0 that would be -5, so it is held at the margin.
    EXPECT_EQ(profile->distanceLabelLeft(200, 10, 40), 195);
    EXPECT_EQ(profile->distanceLabelLeft(0, 10, 40), profile->getMarginPx());
}

TEST_F(VerticalProfileManagerTest, UnknownLayerKindsThrow) {
    EXPECT_THROW(profile->getLayerData(3, 0, 100, 0), std::exception);
}

TEST_F(VerticalProfileManagerTest, AwkwardPlansBuildWithoutNotANumber) {
    TFlightPlanElements plan;
    plan.waypoints.push_back(waypoint("A", LatLon(47.0, 8.0), 100));
    // The same position twice gives a leg of zero length.
    plan.waypoints.push_back(waypoint("A", LatLon(47.0, 8.0), 100));
    plan.waypoints.push_back(waypoint("P", LatLon(90.0, 0.0), 100));
    // Marked as valid although the latitude is not a number, so the flag alone cannot keep it out
    // of the distances.
    plan.waypoints.push_back(waypoint("N", LatLon(std::nan(""), 0.0), 100));
    plan.waypoints.push_back(waypoint("B", LatLon(48.0, 9.0), 100));
    profile->setFlightPlan(plan);
    profile->rebuildIfDirty();
    EXPECT_TRUE(std::isfinite(profile->getTotalDistance()));
    for (const LatLon& p : profile->getSamplePositions()) {
        EXPECT_TRUE(std::isfinite(p.latitude) && std::isfinite(p.longitude));
    }
}

TEST_F(VerticalProfileManagerTest, WithoutAFlightBothMessagesAreDrawnInOneCentredLine) {
    profile->setFlightVisible(false);
    glViewport(0, 0, 400, 160);
    profile->draw(false);
    glFinish();
    // White text on the middle line, and the panel colour above and below it.
    int white = 0;
    // Top and bottom start at the opposite ends, so the first white pixel sets both. Without any
    // white pixel their difference would be negative and pass the height check, which is why the
    // count is tested first.
    int top = 160;
    int bottom = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 400; ++x) {
            const auto p = pixel(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                ++white;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_GT(white, 50);
    // A band lower than 30 pixels stands for a single line of text, and its middle may be up to 12
    // pixels off the centre at 80.
    EXPECT_LT(bottom - top, 30);
    EXPECT_LE(std::abs((top + bottom) / 2 - 80), 12);
}

}  // namespace
}  // namespace verticalprofilemanagertest
