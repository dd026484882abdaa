/*
 * Pins down the numbers of the position type, the box type and the geodesy functions. Positions
 * are latitude before longitude in degrees, with south and west negative, and each test works on
 * plain values without shared state. Exact comparisons mark results that must come back unrounded,
 * tolerances those that go through trigonometry. Distances exist in an ellipsoid and a sphere form
 * that differ by kilometres on long legs, so an expected value belongs to one form only.
 */
#include "flightplan/geodesy/GeoConstants.h"
#include "flightplan/geodesy/Geodesy.h"
#include "flightplan/geodesy/LatLon.h"
#include "flightplan/geodesy/LatLonBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const LatLon kHeathrow(51.4775, -0.461389);
const LatLon kKennedy(40.639722, -73.778889);
const LatLon kSydney(-33.946111, 151.177222);
const LatLon kChangi(1.359167, 103.989444);

// Neither the constructor nor += normalises: 95 and 540 stay, and adding (1.5, -2.5) twice to the
// default position gives (3, -5). Callers that need the usual range have to call normalize().
TEST(LatLonTest, ConstructionStoresValuesUnchanged) {
    const LatLon p(95.0, 540.0);
    EXPECT_EQ(p.latitude, 95.0);
    EXPECT_EQ(p.longitude, 540.0);
    LatLon q;
    q += LatLon(1.5, -2.5);
    q += LatLon(1.5, -2.5);
    EXPECT_EQ(q, LatLon(3.0, -5.0));
}

TEST(LatLonTest, NormalizeClampsAndWraps) {
    struct Case {
        double lat, lon, wantLat, wantLon;
    };
    // Latitude is clamped, not folded over the pole: 95 becomes 90 and the longitude stays at 10.
    // Longitude ends in (-180, 180], so -180 becomes 180 and 719.5 - 720 gives -0.5.
    const Case cases[] = {
        {0, -180, 0, 180}, {0, 540, 0, 180}, {0, -190, 0, 170}, {95, 10, 90, 10},
        {-95, 180, -90, 180}, {0, 190, 0, -170}, {0, -540, 0, 180}, {0, 719.5, 0, -0.5},
    };
    for (const Case& c : cases) {
        LatLon p(c.lat, c.lon);
        p.normalize();
        EXPECT_DOUBLE_EQ(p.latitude, c.wantLat) << c.lat << "," << c.lon;
        EXPECT_DOUBLE_EQ(p.longitude, c.wantLon) << c.lat << "," << c.lon;
    }
}

TEST(LatLonTest, LimitAndWrapDifferOnlyAtMinus180) {
    EXPECT_EQ(limitLongitude(-180.0), -180.0);
    EXPECT_EQ(wrapLongitude(-180.0), 180.0);
    EXPECT_EQ(limitLongitude(190.0), -170.0);
    EXPECT_EQ(limitLongitude(-900.0), -180.0);
    EXPECT_EQ(clampLatitude(-91.0), -90.0);
    // Huge values still end (no endless whole-turn loop).
    EXPECT_TRUE(std::isfinite(limitLongitude(1e300)));
    EXPECT_TRUE(std::isnan(limitLongitude(std::nan(""))));
}

// The result is target minus start, brought to the shorter way: -170 - 170 = -340, plus 360 gives
// 20 eastwards.
TEST(LatLonTest, DifferenceToTakesTheShorterWay) {
    EXPECT_DOUBLE_EQ(LatLon(0, 170).differenceTo(LatLon(5, -170)).longitude, 20.0);
    EXPECT_DOUBLE_EQ(LatLon(0, 170).differenceTo(LatLon(5, -170)).latitude, 5.0);
    EXPECT_DOUBLE_EQ(LatLon(0, -170).differenceTo(LatLon(0, 170)).longitude, -20.0);
    // Exactly half a turn has two equal ways. The sign comes out opposite to the plain
    // subtraction: 0 - 180 is reported as 180, and 180 - 0 as -180.
    EXPECT_DOUBLE_EQ(LatLon(0, 180).differenceTo(LatLon(0, 0)).longitude, 180.0);
    EXPECT_DOUBLE_EQ(LatLon(0, 0).differenceTo(LatLon(0, 180)).longitude, -180.0);
    EXPECT_DOUBLE_EQ(LatLon(0, 10).differenceTo(LatLon(0, 30)).longitude, 20.0);
}

TEST(LatLonTest, UnwrapLongitudeNearAndIsNear) {
    LatLon p(0, -170);
    // Whole turns are added until the longitude is within half a turn of the reference: -170 + 360
    // = 190 lies 15 from 175. The next call starts from 190 and takes off two turns to reach -530.
    p.unwrapLongitudeNear(175);
    EXPECT_DOUBLE_EQ(p.longitude, 190);
    p.unwrapLongitudeNear(-500);
    EXPECT_DOUBLE_EQ(p.longitude, -530);
    EXPECT_TRUE(LatLon(1, 1).isNear(LatLon(1.00005, 0.99995), 0.0001));
    EXPECT_FALSE(LatLon(1, 1).isNear(LatLon(1.0002, 1), 0.0001));
}

TEST(GeodesyTest, Bearings) {
    EXPECT_NEAR(initialBearingDeg(LatLon(0, 0), LatLon(10, 0)), 0.0, 1e-12);
    EXPECT_NEAR(initialBearingDeg(LatLon(0, 0), LatLon(0, -10)), 270.0, 1e-12);
    EXPECT_NEAR(initialBearingDeg(0, 0, 0, 10), 90.0, 1e-12);
    EXPECT_NEAR(initialBearingDeg(0, 0, -10, 0), 180.0, 1e-12);
    // Heathrow to Kennedy leaves towards the west-north-west.
    EXPECT_NEAR(initialBearingDeg(kHeathrow, kKennedy), 287.9316, 0.0001);
    // Points this close have no usable direction and give NaN, so a caller has to test for it
    // before using the bearing.
    EXPECT_TRUE(std::isnan(LatLon::initialBearingRad(LatLon(10, 10), LatLon(10.00005, 10.00005))));
    // The radian form is signed: due west is minus a quarter turn, where the degree form above
    // gives 270.
    EXPECT_NEAR(LatLon::initialBearingRad(LatLon(0, 0), LatLon(0, -10)), -geo::kPi / 2, 1e-12);
}

TEST(GeodesyTest, EllipsoidDistancesMatchTheGeodesic) {
    bool sphere = false;
    // Reference values: Vincenty's inverse solution on WGS 84; the closed
    // formula used here is within about 100 m of it on long legs.
    EXPECT_NEAR(distanceKm(LatLon(0, 0), LatLon(1, 0), sphere), 110.574, 0.005);
    EXPECT_NEAR(distanceKm(kHeathrow, kKennedy, sphere), 5554.344, 0.1);
    EXPECT_NEAR(distanceKm(kSydney, kChangi, sphere), 6289.024, 0.1);
    // Identical points must give exactly zero, not NaN or a small remainder.
    EXPECT_EQ(distanceKm(kHeathrow, kHeathrow, sphere), 0.0);
}

TEST(GeodesyTest, SphereDistances) {
    EXPECT_NEAR(distanceKm(LatLon(0, 0), LatLon(1, 0), true), 111.1951, 0.0001);
    EXPECT_EQ(distanceKm(kKennedy, kKennedy, true), 0.0);
    EXPECT_EQ(centralAngleRad(kKennedy, kKennedy), 0.0);
    EXPECT_NEAR(centralAngleRad(LatLon(0, 0), LatLon(0, 90)), geo::kPi / 2, 1e-12);
    // One degree is 60.04083 NM on this sphere, not 60. The destination and great circle tests
    // below build on this figure.
    EXPECT_NEAR(haversineNm(LatLon(0, 0), LatLon(1, 0)), 60.04083, 0.00001);
    // About 15 km less than the 5554.344 km of the ellipsoid for the same two points.
    EXPECT_NEAR(haversineKm(kHeathrow, kKennedy), 5539.449, 0.001);
    EXPECT_NEAR(haversineKm(51.4775, -0.461389, 40.639722, -73.778889), 5539.449, 0.001);
    // Treats degrees as a flat grid without shrinking the longitude by latitude, hence the plain
    // 3-4-5 triangle.
    EXPECT_NEAR(planarDistanceDeg(LatLon(0, 0), LatLon(3, 4)), 5.0, 1e-12);
}

TEST(GeodesyTest, DegreeLengths) {
    // The argument is the cosine of the latitude, not the latitude: 1.0 is the equator and 0.5 is
    // 60 degrees. The LatLon returned holds kilometres per degree in each direction, not a
    // position.
    const LatLon equator = degreeLengthsKm(1.0);
    EXPECT_NEAR(equator.latitude, 110.5742, 0.0005);
    EXPECT_NEAR(equator.longitude, 111.3195, 0.0005);
    const LatLon sixty = degreeLengthsKm(0.5);
    EXPECT_NEAR(sixty.longitude, 55.8, 0.05);
    EXPECT_NEAR(sixty.latitude, 111.4132, 0.001);
}

TEST(GeodesyTest, DestinationsStayOnTheSphereAndWrap) {
    LatLon out;
    // 120 NM are 120 / 60.04083 = 1.99864 degrees, so 179 becomes 180.99864 and wraps to
    // -179.0013.
    destinationPointNm(LatLon(0, 179), 90.0, 120.0, out);
    EXPECT_NEAR(out.latitude, 0.0, 1e-9);
    EXPECT_NEAR(out.longitude, -179.0013, 0.0001);

    destinationPointNm(LatLon(0, 0), 0.0, 60.04083004428845, out);
    EXPECT_NEAR(out.latitude, 1.0, 1e-9);
    EXPECT_NEAR(out.longitude, 0.0, 1e-9);

    // Going out and measuring back gives the same distance and bearing.
    destinationPoint(kHeathrow, 288.0, 1000.0, out);
    EXPECT_NEAR(haversineKm(kHeathrow, out), 1000.0, 1e-6);
    EXPECT_NEAR(initialBearingDeg(kHeathrow, out), 288.0, 1e-9);

    double lat = 0, lon = 0;
    destinationPointNm(-33.0, 151.0, 225.0, 300.0, lat, lon);
    EXPECT_NEAR(haversineNm(LatLon(-33.0, 151.0), LatLon(lat, lon)), 300.0, 1e-6);
}

TEST(GeodesyTest, InterpolatePosition) {
    const LatLon a(10, 20), b(-30, 60);
    EXPECT_TRUE(interpolatePosition(a, b, 0.0).isNear(a, 1e-9));
    EXPECT_TRUE(interpolatePosition(a, b, 1.0).isNear(b, 1e-9));
    const LatLon mid = interpolatePosition(LatLon(0, 0), LatLon(0, 90), 0.5);
    EXPECT_NEAR(mid.latitude, 0.0, 1e-9);
    EXPECT_NEAR(mid.longitude, 45.0, 1e-9);
    const LatLon across = interpolatePosition(LatLon(0, 170), LatLon(0, -170), 0.5);
    // Both 180 and -180 name this meridian, so only the size is checked.
    EXPECT_NEAR(std::fabs(across.longitude), 180.0, 1e-9);
    // The blend is not of constant speed: a quarter of t is not a quarter of the way.
    EXPECT_NEAR(interpolatePosition(LatLon(0, 0), LatLon(0, 90), 0.25).longitude, 18.4349, 0.0001);
}

TEST(GeodesyTest, GreatCirclePoints) {
    const double oneDegreeNm = 60.04083004428845;
    // 100 NM along the equator, 30 NM steps: start, 30, 60, 90 NM, end. The
    // intermediate points count one NM as one arc minute.
    const auto points = greatCirclePoints(0, 0, 0, 100.0 / oneDegreeNm, 30.0);
    // The whole leg is 1.6655 degrees. Steps of 30 arc minutes put points at 0.5, 1.0 and 1.5, and
    // the end follows after a shorter last gap.
    ASSERT_EQ(points.size(), 5u);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_NEAR(points[i].latitude, 0.0, 1e-9);
        EXPECT_NEAR(points[i].longitude, 0.5 * static_cast<double>(i), 1e-9);
    }
    EXPECT_EQ(points.back(), LatLon(0, 100.0 / oneDegreeNm));
    // A leg shorter than the step, or of no length, still gives both ends, so callers can rely on
    // two points.
    EXPECT_EQ(greatCirclePoints(0, 0, 0, 10.0 / oneDegreeNm, 30.0).size(), 2u);
    EXPECT_EQ(greatCirclePoints(5, 5, 5, 5, 30.0).size(), 2u);

    // Across the antimeridian the points keep to (-180, 180].
    for (const LatLon& p : greatCirclePoints(10, 175, 12, -175, 50.0)) {
        EXPECT_GE(p.longitude, -180.0);
        EXPECT_LE(p.longitude, 180.0);
        EXPECT_TRUE(p.longitude > 170.0 || p.longitude < -170.0) << p.longitude;
    }
    const auto longLeg = greatCirclePoints(kHeathrow.latitude, kHeathrow.longitude, kKennedy.latitude,
                                           kKennedy.longitude, 10.0);
    for (std::size_t i = 1; i < longLeg.size(); ++i) {
        // The limit is slightly above the step because ten arc minutes measure 10 * 60.04083 / 60
        // = 10.007 NM here.
        EXPECT_LE(haversineNm(longLeg[i - 1], longLeg[i]), 10.01);
    }

    // A step that is not positive gives the two ends instead of an endless list.
    EXPECT_EQ(greatCirclePoints(0, 0, 10, 10, 0.0).size(), 2u);
    EXPECT_EQ(greatCirclePoints(0, 0, 10, 10, -5.0).size(), 2u);
}

TEST(GeodesyTest, ConvertUnit) {
    EXPECT_DOUBLE_EQ(convertUnit(1, "NM", "km"), 1.852);
    EXPECT_DOUBLE_EQ(convertUnit(10000, "ft", "FL"), 100);
    // Units of different kinds give NaN, and so does KM, since names are case sensitive.
    EXPECT_TRUE(std::isnan(convertUnit(1, "km", "kg")));
    EXPECT_TRUE(std::isnan(convertUnit(1, "KM", "m")));
    EXPECT_EQ(convertUnit(5, "m", "m"), 5);
    // A flight level counts hundreds of feet: 350 is 35000 ft, times 0.3048 gives 10668 m.
    EXPECT_DOUBLE_EQ(convertUnit(350, "FL", "m"), 10668);
    EXPECT_DOUBLE_EQ(convertUnit(2, "t", "lb"), 4409.24524);
    EXPECT_NEAR(convertUnit(1, "km", "NM"), 0.5399568034557235, 1e-16);
    // Converting there and back is not exact, so converted values should not be compared for
    // equality.
    EXPECT_NE(convertUnit(convertUnit(1, "m", "ft"), "ft", "m"), 1.0);
}

TEST(LatLonTest, PositionTexts) {
    // A single byte, the degree sign of Latin-1; in UTF-8 it would take two.
    const std::string deg("\xB0");
    EXPECT_EQ(LatLon(47.5, -8.25).toText(1, true), "47" + deg + " 30.0N / 008" + deg + " 15.0W");
    // The flag puts the hemisphere letter behind the value or in front of it. Degrees are padded
    // to two and three digits, and the first argument sets the decimals of the minutes.
    EXPECT_EQ(LatLon(47.5, -8.25).toText(1, false), "N47" + deg + " 30.0 / W008" + deg + " 15.0");
    EXPECT_EQ(LatLon(-33.8688, 151.2093).toText(2, true), "33" + deg + " 52.13S / 151" + deg + " 12.56E");
    EXPECT_EQ(LatLon(5.5, -0.25).toIcaoText(true), "0530N00015W");
    EXPECT_EQ(LatLon(5.5, -0.25).toIcaoText(false), "N0530W00015");
}

TEST(LatLonTest, IcaoTextRoundsMinutesAndCarriesIntoTheDegrees) {
    struct Case {
        double lat, lon;
        const char* after;
        const char* before;
    };
    // Minutes are rounded before the text is split: 0.9999 * 60 = 59.994 rounds to 60, which must
    // become the next full degree and not a field of 60 minutes.
    const Case cases[] = {
        // Minutes that round to 60 carry, in every hemisphere.
        {47.9999, 8.9999, "4800N00900E", "N4800E00900"},
        {-47.9999, -8.9999, "4800S00900W", "S4800W00900"},
        {47.9999, -8.9999, "4800N00900W", "N4800W00900"},
        {-47.9999, 8.9999, "4800S00900E", "S4800E00900"},
        // Up to the largest degrees each field holds.
        {89.9999, 179.9999, "9000N18000E", "N9000E18000"},
        {-89.9999, -179.9999, "9000S18000W", "S9000W18000"},
        {0.9999, -0.9999, "0100N00100W", "N0100W00100"},
        // Either side of half a minute (30.498 and 30.504), and of 59.5 (59.496 and 59.502).
        {12.5083, -12.5084, "1230N01231W", "N1230W01231"},
        {-12.9916, 12.9917, "1259S01300E", "S1259E01300"},
        // Near zero both ways.
        {0.0083, 0.0084, "0000N00001E", "N0000E00001"},
        {5.5, -0.25, "0530N00015W", "N0530W00015"},
        {0.0, 0.0, "0000N00000E", "N0000E00000"},
    };
    for (const Case& c : cases) {
        const LatLon position(c.lat, c.lon);
        EXPECT_EQ(position.toIcaoText(true), c.after) << c.lat << " " << c.lon;
        EXPECT_EQ(position.toIcaoText(false), c.before) << c.lat << " " << c.lon;
    }
}

TEST(LatLonTest, TextRoundsMinutesToItsDecimalsAndCarries) {
    const std::string deg("\xB0");
    struct Case {
        double lat, lon;
        int decimals;
        std::string text;
    };
    // Whether a value carries depends on the decimals: 0.99999 * 60 = 59.9994 becomes 60.0 with
    // one decimal and moves to 48 degrees, but is kept as it is with four.
    const Case cases[] = {
        {47.99999, -8.99999, 1, "48" + deg + " 0.0N / 009" + deg + " 0.0W"},
        {-89.99999, 179.99999, 2, "90" + deg + " 0.00S / 180" + deg + " 0.00E"},
        // With more decimals the same minutes stay below 60.
        {47.99999, -8.99999, 4, "47" + deg + " 59.9994N / 008" + deg + " 59.9994W"},
        {-12.9916, 12.9917, 0, "12" + deg + " 59S / 013" + deg + " 0E"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LatLon(c.lat, c.lon).toText(c.decimals, true), c.text) << c.lat << " " << c.decimals;
    }
}

TEST(LatLonBoxTest, ContainsWrapped) {
    // The corners are south, west, north, east, and the longitudes may run past 180. The point is
    // tried a whole turn away as well: 175 - 360 = -185 lies between -190 and -170.
    const LatLonBox unwrapped(-10, -190, 10, -170);
    EXPECT_TRUE(unwrapped.containsWrapped(LatLon(0, 175)));
    EXPECT_TRUE(unwrapped.containsWrapped(LatLon(0, -175)));
    EXPECT_FALSE(unwrapped.containsWrapped(LatLon(0, 0)));
    EXPECT_FALSE(unwrapped.containsWrapped(LatLon(11, 175)));
    const LatLonBox eastwards(-10, 170, 10, 190);
    EXPECT_TRUE(eastwards.containsWrapped(LatLon(0, -175)));
    EXPECT_FALSE(eastwards.containsWrapped(LatLon(0, 0)));
    const LatLonBox plain(0, 0, 10, 10);
    EXPECT_TRUE(plain.containsWrapped(LatLon(5, 10)));
    EXPECT_FALSE(plain.containsWrapped(LatLon(5, 10.1)));
    const LatLonBox wholeBand(0, -180, 10, 10);
    EXPECT_TRUE(wholeBand.containsWrapped(LatLon(5, 90)));
}

TEST(LatLonBoxTest, CentreSizesAndExtend) {
    // With west above east the box crosses the antimeridian: 170 counts as -190, and the middle of
    // -190 and -170 is -180. It is not normalised to 180.
    EXPECT_EQ(LatLonBox(0, 170, 10, -170).center(), LatLon(5, -180));
    EXPECT_EQ(LatLonBox(0, 10, 10, 30).center(), LatLon(5, 20));
    LatLonBox box(0, 10, 10, 30);
    EXPECT_EQ(box.centerLatitude(), 5);
    EXPECT_EQ(box.centerLongitude(), 20);
    EXPECT_EQ(box.height(), 10);
    EXPECT_EQ(box.width(), 20);
    EXPECT_TRUE(box.contains(10, 30));
    EXPECT_FALSE(box.contains(LatLon(10.5, 30)));
    box.extend(LatLon(-5, 40));
    // Here the longitude comes first, unlike in contains(10, 30) above: 50 moves the east edge and
    // 20 the north edge.
    box.extend(50.0, 20.0);
    EXPECT_EQ(box.south, -5);
    EXPECT_EQ(box.north, 20);
    EXPECT_EQ(box.west, 10);
    EXPECT_EQ(box.east, 50);
    LatLonBox across(0, 170, 10, -170);
    across.unwrapWest();
    EXPECT_EQ(across.west, -190);
}

TEST(LatLonBoxTest, Overlaps) {
    const LatLonBox a(0, 0, 10, 10);
    EXPECT_TRUE(a.overlaps(LatLonBox(5, 5, 15, 15)));
    EXPECT_FALSE(a.overlaps(LatLonBox(11, 5, 15, 15)));
    EXPECT_FALSE(a.overlaps(LatLonBox(5, 11, 15, 15)));
    const LatLonBox across(0, -190, 10, -170);
    // Boxes are compared a whole turn apart too: 172 to 178 is -188 to -182, inside the other box.
    // The result must not depend on which box is asked.
    EXPECT_TRUE(across.overlaps(LatLonBox(5, 172, 8, 178)));
    EXPECT_TRUE(LatLonBox(5, 172, 8, 178).overlaps(across));
    // Both boxes cross the antimeridian here; 160 counts as -200, so they share -190 to -175.
    EXPECT_TRUE(across.overlaps(LatLonBox(5, 160, 8, -175)));
    EXPECT_FALSE(across.overlaps(a));
}

}  // namespace

namespace {

TEST(GeodesyTest, LongitudeAndAngleHelpers) {
    // First minus second, so the sign is the reverse of differenceTo for the same order of
    // arguments.
    EXPECT_DOUBLE_EQ(longitudeDifference(-170, 170), 20);
    EXPECT_DOUBLE_EQ(longitudeDifference(170, -170), -20);
    EXPECT_DOUBLE_EQ(longitudeDifference(10, 30), -20);
    // The second longitude is moved next to the first: -170 + 360 = 190 is 20 from 170. Values
    // already close stay as they are.
    EXPECT_DOUBLE_EQ(alignLongitude(170, -170), 190);
    EXPECT_DOUBLE_EQ(alignLongitude(-170, 170), -190);
    EXPECT_DOUBLE_EQ(alignLongitude(10, 20), 20);
    EXPECT_DOUBLE_EQ(longitudeSpanEast(170, -170), 20);
    EXPECT_DOUBLE_EQ(longitudeSpanEast(170, 190), 20);
    EXPECT_DOUBLE_EQ(longitudeSpanEast(10, 30), 20);
    // A small negative span is kept and not turned into 340, so the result can be below zero.
    EXPECT_DOUBLE_EQ(longitudeSpanEast(-10, -30), -20);
    EXPECT_DOUBLE_EQ(midLongitudeEast(170, -170), 180);
    // The span from 160 to -140 is 60, half of it added to 160 gives 190, and that wraps to -170.
    EXPECT_DOUBLE_EQ(midLongitudeEast(160, -140), -170);
    EXPECT_DOUBLE_EQ(midLongitudeEast(10, 30), 20);
    EXPECT_NEAR(angleDifferenceRad(3.0, -3.0), 6.0 - geo::kFullTurn, 1e-12);
    EXPECT_NEAR(wrapAngleRad(7.0), 7.0 - geo::kFullTurn, 1e-12);
    EXPECT_NEAR(wrapAngleRad(-7.0), -7.0 + geo::kFullTurn, 1e-12);
    // The upper end of the range belongs to it, so half a turn keeps its sign.
    EXPECT_DOUBLE_EQ(wrapAngleRad(geo::kPi), geo::kPi);
    EXPECT_DOUBLE_EQ(geo::wgs84EccentricitySquared(), 2 * geo::kWgs84Flattening - geo::kWgs84Flattening * geo::kWgs84Flattening);
}

}  // namespace
