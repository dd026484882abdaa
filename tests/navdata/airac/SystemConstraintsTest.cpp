/*
 * Checks how SystemConstraints turns a flight plan into cruise levels and altitude limits for its
 * points. The output holds two lists with one entry per plan point: the first has the levels for
 * the course flown, the second the levels of both directions together. Courses come from the
 * coordinates of neighbouring points, limits from the airway rows in the sample database. Plans
 * are built with point(), expected levels with steps() and joined(). The ceiling has to be set
 * before a plan is applied, which SetUp() does for the fixture's object.
 */
#include "navdata/airac/SystemConstraints.h"

#include "tests/navdata/airac/NavDatabaseFixture.h"

#include <numeric>

namespace nav {
namespace {

// Published upper limits above this value, and unlimited ones, are expected to come back as this
// value, in feet.
constexpr int kCeiling = 50000;

// Altitudes go in as hundreds of feet and come back in feet: the default 350 is reported as 35000.
ConstraintWaypoint point(const std::string& name, const std::string& airway, double lat, double lon,
                         double altitude = 350) {
    return ConstraintWaypoint{name, airway, LatLon(lat, lon), altitude};
}

// Both ends are included when the step lands on the upper one: steps(1000, 5000, 2000) gives 1000,
// 3000, 5000. The step must be positive, or the loop does not end.
std::vector<int> steps(int from, int to, int step) {
    std::vector<int> levels;
    for (int level = from; level <= to; level += step) {
        levels.push_back(level);
    }
    return levels;
}

// Sorted union of two level lists. The sort has to come before unique(), which drops only equal
// neighbours.
std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

// Eastbound along UL607, on the magnetic EU table.
std::vector<ConstraintWaypoint> eastboundUl607(double altitude) {
    return {point("KONAN", "UL607", 51.330556, 2.5, altitude), point("SPI", "UL607", 50.5125, 5.623889, altitude),
            point("DIKAT", "UL607", 49.5, 8.0, altitude), point("FFM", "UL607", 50.053611, 8.637222, altitude)};
}

class SystemConstraintsTest : public kivtest::NavDatabaseFixture {
protected:
    void SetUp() override {
        // The base class goes first because it provides the server that the next line
        // dereferences.
        NavDatabaseFixture::SetUp();
        constraints = std::make_unique<SystemConstraints>(*server);
        constraints->setConstraintParameters(7, kCeiling);
    }
    std::unique_ptr<SystemConstraints> constraints;

    // Up to 41000 the levels of one direction lie 2000 ft apart, above that 4000 ft: 41000, 45000,
    // 49000 here and 43000, 47000 in the other list. The next one, 51000, would be over the
    // ceiling of 50000.
    const std::vector<int> euOdd = joined(steps(3000, 41000, 2000), {45000, 49000});
    const std::vector<int> euEven = joined(steps(2000, 40000, 2000), {43000, 47000});
};

TEST_F(SystemConstraintsTest, PlansWithoutNormalPointsGiveFalseAndLeaveTheOutputAlone) {
    CruiseLevelLists out;
    // Two placeholder entries make it visible if a refused plan still cleared or filled the
    // output.
    out.first.resize(2);
    EXPECT_FALSE(constraints->applySystemConstraints({point("TOC", "", 0, 0), point("T_O_C", "", 0, 0),
                                                      point("TOD", "", 0, 0), point("", "", 0, 0)},
                                                     out));
    EXPECT_FALSE(constraints->applySystemConstraints({}, out));
    EXPECT_EQ(out.first.size(), 2u);
}

// Eastbound at 35000 ft, a level contained in euOdd, so the altitude counts as listed. The four
// points share one sector, hence the same levels throughout.
TEST_F(SystemConstraintsTest, MagneticTableGivesTheLevelsOfTheCourseSector) {
    CruiseLevelLists out;
    ASSERT_TRUE(constraints->applySystemConstraints(eastboundUl607(350), out));
    ASSERT_EQ(out.first.size(), 4u);
    ASSERT_EQ(out.second.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const CruiseLevelInfo& course = out.first[i];
        EXPECT_EQ(course.levels, euOdd) << i;
        EXPECT_EQ(course.altitude, 35000.0);
        EXPECT_FALSE(course.altitudeNotListed);
        EXPECT_EQ(course.lowerLimit, 19500);       // FL195
        EXPECT_EQ(course.upperLimit, kCeiling);    // FL660 above the ceiling
        EXPECT_EQ(out.second[i].levels, joined(euOdd, euEven)) << i;
    }
}

TEST_F(SystemConstraintsTest, WestboundTakesTheOtherSectorAndAnUnlistedLevelIsOfferedTheOthers) {
    // Reversing the plan turns the course around, and 360 becomes 36000 ft, which is in euEven.
    std::vector<ConstraintWaypoint> west = eastboundUl607(360);
    std::reverse(west.begin(), west.end());
    CruiseLevelLists out;
    ASSERT_TRUE(constraints->applySystemConstraints(west, out));
    EXPECT_EQ(out.first[0].levels, euEven);
    EXPECT_FALSE(out.first[0].altitudeNotListed);

    // 35000 is no westbound level: the course entry offers the table's levels of the other sector.
    west = eastboundUl607(350);
    std::reverse(west.begin(), west.end());
    ASSERT_TRUE(constraints->applySystemConstraints(west, out));
    EXPECT_TRUE(out.first[0].altitudeNotListed);
    EXPECT_EQ(out.first[0].levels, euOdd);
    EXPECT_EQ(out.second[0].levels, joined(euOdd, euEven));

    CruiseLevelLists fraction;
    // 360.25 stands for 36025 ft, a level of neither direction. It is flagged as not listed, yet
    // the entry keeps the levels of its own eastbound sector.
    ASSERT_TRUE(constraints->applySystemConstraints(eastboundUl607(360.25), fraction));
    EXPECT_TRUE(fraction.first[0].altitudeNotListed);
    EXPECT_EQ(fraction.first[0].levels, euOdd) << "only whole altitudes get the other levels";
}

// The route crosses the 180 degree meridian between TUBMA at 179.6 and OSKIB at -178.8. That leg
// runs 1.6 degrees east, not 358.4 degrees west, and a course worked out the long way round would
// land in the other sector. As the sector ends at 450, a course of 60 has to be compared as 420 to
// fall inside.
TEST_F(SystemConstraintsTest, TrueTableAcrossNorthWrapsTheCourseSector) {
    // Courses between 57 and 80 degrees true fall into the sector 270 to 450; the third row of the
    // table starts with a NULL group and adds nothing.
    const std::vector<ConstraintWaypoint> plan = {
        point("NN", "G457", -17.76, 177.45, 390), point("TUBMA", "G457", -16.5, 179.6, 390),
        point("OSKIB", "G457", -15.9, -178.8, 390), point("ELLOS", "G457", -15.2, -175.0, 390),
        point("TU", "G457", -14.32, -170.72, 390)};
    CruiseLevelLists out;
    ASSERT_TRUE(constraints->applySystemConstraints(plan, out));
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(out.first[i].levels, steps(1000, 39000, 2000)) << i;
        EXPECT_EQ(out.second[i].levels, steps(1000, 40000, 1000)) << i;
        EXPECT_EQ(out.first[i].lowerLimit, 10000);
        EXPECT_EQ(out.first[i].upperLimit, kCeiling);  // UNLTD
        EXPECT_FALSE(out.first[i].altitudeNotListed);
    }
}

// The first leg heads south-east and the second south-west, so the two course lists differ within
// one plan. The limit is 41000 here and not the ceiling of 50000, because the table's own maximum
// is the lower of the two.
TEST_F(SystemConstraintsTest, TrueTableBandsToUnlimitedEndAtTheMaximumAltitude) {
    const std::vector<ConstraintWaypoint> plan = {point("CARPE", "N331C", 50.0, -56.0, 330),
                                                  point("YQX", "N331C", 48.922222, -54.580278, 350),
                                                  point("KENKI", "N331C", 46.5, -60.0, 350)};
    CruiseLevelLists out;
    ASSERT_TRUE(constraints->applySystemConstraints(plan, out));
    // South-east first, then south-west; FL410 caps the bands to UNLTD.
    EXPECT_EQ(out.first[0].levels, joined(steps(1000, 29000, 2000), {33000, 37000, 41000}));
    EXPECT_EQ(out.first[1].levels, joined(steps(2000, 28000, 2000), {31000, 35000, 39000}));
    EXPECT_EQ(out.first[2].levels, out.first[1].levels) << "the last point keeps the course before it";
    EXPECT_EQ(out.first[0].upperLimit, 41000);
    EXPECT_EQ(out.first[0].lowerLimit, 29000);
}

TEST_F(SystemConstraintsTest, TopOfClimbAndDescentCopyTheirNeighbours) {
    std::vector<ConstraintWaypoint> plan = eastboundUl607(350);
    // After the three insertions the order is blank, KONAN, T_O_C, SPI, DIKAT, FFM, TOD, which are
    // the indices 0 to 6 used below. The blank point goes in last because it shifts the others by
    // one.
    plan.insert(plan.begin() + 1, point("T_O_C", "", 0, 0));
    plan.push_back(point("TOD", "", 0, 0));
    plan.insert(plan.begin(), point("", "", 0, 0));  // a top of descent with nothing before it
    CruiseLevelLists out;
    ASSERT_TRUE(constraints->applySystemConstraints(plan, out));
    ASSERT_EQ(out.first.size(), plan.size());
    ASSERT_EQ(out.second.size(), plan.size());
    // With no point before it to copy from, the entry stays at its default values but still takes
    // its place, so that list and plan indices agree.
    EXPECT_EQ(out.first[0], CruiseLevelInfo{});
    EXPECT_EQ(out.first[2], out.first[3]) << "TOC takes the point after it";
    EXPECT_EQ(out.first[6], out.first[5]) << "TOD takes the point before it";
    EXPECT_EQ(out.second[6], out.second[5]);
    EXPECT_EQ(out.first[1].levels, euOdd);
}

TEST_F(SystemConstraintsTest, ConflictingLegRowsTakeTheAltitudesOfThePointBefore) {
    // CPT is stored twice on UL9 (two segments): its own altitudes are dropped.
    const std::vector<ConstraintWaypoint> plan = {point("BANBA", "UL9", 52.0, -8.0), point("CPT", "UL9", 51.492222, -1.219444),
                                                  point("LON", "UL9", 51.487222, -0.466944)};
    CruiseLevelLists out;
    ASSERT_TRUE(constraints->applySystemConstraints(plan, out));
    EXPECT_EQ(out.first[0].lowerLimit, 24500);       // BANBA: FL245 to UNLTD
    EXPECT_EQ(out.first[0].upperLimit, kCeiling);
    EXPECT_EQ(out.first[1].lowerLimit, 24500) << "taken from BANBA";
    EXPECT_EQ(out.first[1].upperLimit, kCeiling);
    EXPECT_EQ(out.first[2].lowerLimit, 7500);        // LON: FL075 to FL460
    EXPECT_EQ(out.first[2].upperLimit, 46000);

    // As the first point, CPT takes the altitudes of the first point that has them.
    const std::vector<ConstraintWaypoint> fromCpt = {plan[1], plan[2]};
    // The output is used again on purpose: index 0 held BANBA's 24500 and must now show LON's
    // 7500, so a successful call replaces earlier results.
    ASSERT_TRUE(constraints->applySystemConstraints(fromCpt, out));
    EXPECT_EQ(out.first[0].lowerLimit, 7500);
    EXPECT_EQ(out.first[0].upperLimit, 46000);
}

TEST_F(SystemConstraintsTest, MissingAirwayDataGivesFalse) {
    CruiseLevelLists out;
    // As in the test for plans without normal points, the resized list shows that a failed call
    // leaves the output alone.
    out.second.resize(1);
    EXPECT_FALSE(constraints->applySystemConstraints({point("NOPE", "Q1", 50, 5), point("NADA", "Q1", 51, 6)}, out));
    // V3 has neither altitude published.
    EXPECT_FALSE(constraints->applySystemConstraints(
        {point("TOBOR", "V3", 41.2, -72.4), point("BOR", "V3", 41.5, -72.0)}, out));
    EXPECT_EQ(out.second.size(), 1u);
    EXPECT_TRUE(log.contains("WaypointsPostProcess - Missing information in wPtsPostProcess!"));
    EXPECT_TRUE(log.contains("System constraints - waypointsPostProcess error!"));
}

TEST_F(SystemConstraintsTest, PointsOffTheAirwaysFollowThePointBefore) {
    // DCT legs have no airway row: they keep the table and altitudes of the point before.
    std::vector<ConstraintWaypoint> plan = eastboundUl607(350);
    plan.push_back(point("TRA", "DCT", 47.689167, 8.436944));
    CruiseLevelLists out;
    ASSERT_TRUE(constraints->applySystemConstraints(plan, out));
    ASSERT_EQ(out.first.size(), 5u);
    // 19500 is the lower limit of UL607, carried over from FFM.
    EXPECT_EQ(out.first[4].lowerLimit, 19500);
    EXPECT_FALSE(out.first[4].levels.empty());
}

TEST_F(SystemConstraintsTest, TheCeilingDefaultsToZero) {
    // The fixture's object already has its ceiling set, so the default can be seen only on a new
    // one.
    SystemConstraints fresh(*server);
    EXPECT_EQ(fresh.levelCeiling(), 0);
}

}  // namespace
}  // namespace nav
