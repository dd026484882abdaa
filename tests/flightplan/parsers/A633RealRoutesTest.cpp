// The longest and densest real routes within the plan size limit, as planning systems lay them
// out: each is read whole, whatever its layout. A bound on what a document holds must never
// refuse one of them.
#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/parsers/a633/XmlMarkupLimit.h"

#include "flightplan/manager/FlightPlanLimit.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/flightplan/parsers/A633RealRoutes.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zuz::fplparser::a633realroutestest {
namespace {

using kivtest::a633::kDenseWaypoint;
using kivtest::a633::kFullWaypoint;
using kivtest::a633::kLeanWaypoint;
using kivtest::a633::Layout;
using kivtest::a633::Lines;

// Sets the fields by name, so a field added to Layout later keeps its default here. The arguments
// must not be null, since each is assigned to a std::string.
Layout laidOut(const char* newline, const char* indent, const char* prefix) {
    Layout layout;
    layout.newline = newline;
    layout.indent = indent;
    layout.prefix = prefix;
    return layout;
}

const Layout kIndented = laidOut("\n", "  ", "");
const Layout kCrlf = laidOut("\r\n", "  ", "");
const Layout kPrefixed = laidOut("\n", "  ", "a633");
// The layout with the most bytes around the values: a waypoint's inner lines stand at depth 2 + 1,
// so each begins with 12 spaces, against 6 in kIndented, and every tag carries the prefix.
const Layout kCrlfPrefixed = laidOut("\r\n", "    ", "a633");
const Layout kCompact = laidOut("\n", " ", "");
// With no line ends and no indentation the whole plan is a single line, so nothing but markup
// separates one element from the next.
const Layout kBare = laidOut("", "", "");

struct RealRoute {
    const char* name;
    // Points at one of the header's constants, which live for the whole run, so copying a
    // parameter does not copy the markup.
    const Lines* waypoint;
    /// 0: as many as fit within the plan size limit.
    std::size_t waypoints;
    Layout layout;
};

// GoogleTest finds this by argument-dependent lookup and prints the route's name in failure
// messages; without it, it would dump the struct's bytes.
void PrintTo(const RealRoute& route, std::ostream* out) {
    *out << route.name;
}

class A633RealRoutesTest : public ::testing::TestWithParam<RealRoute> {
protected:
    kivtest::CapturingLogWriter log;
};

TEST_P(A633RealRoutesTest, IsReadWhole) {
    const RealRoute& real = GetParam();
    const std::string text = kivtest::a633::route(*real.waypoint, real.waypoints, real.layout);
    // Matters for the fixed counts: route() watches the size limit only when its count is 0, so
    // longer waypoint lines could push these texts past it.
    ASSERT_LE(text.size(), fpln::kMaxFlightPlanBytes);
    std::size_t waypoints = real.waypoints;
    // Counts the waypoints route() fitted in when no number was given. The text searched for
    // stands only in a waypoint's start tag, after any prefix, so neither Waypoints nor an end tag
    // matches. The condition tests real.waypoints, not the counter, which stops being 0 at the
    // first hit.
    for (std::size_t at = text.find("Waypoint waypointId="); real.waypoints == 0 && at != std::string::npos;
         at = text.find("Waypoint waypointId=", at + 1)) {
        ++waypoints;
    }
    A633Parser parser;
    TFlightPlanElements plan;
    ASSERT_EQ(parser.Parse(text, plan), -1) << log.all().substr(0, 2000);
    EXPECT_FALSE(log.contains("refused")) << log.all().substr(0, 2000);
    EXPECT_EQ(plan.flightPlanId, "LH400-EDDF-KJFK-20260305");
    EXPECT_EQ(plan.costIndex, 35);
    EXPECT_EQ(plan.route.routeDescription, "OBOKA1G OBOKA UZ29 TORNI DCT KJFK");
    // Must stop the test on a mismatch, because the loop below indexes the list by this count.
    ASSERT_EQ(plan.waypoints.size(), waypoints);
    // First, middle and last, for example 0, 1000 and 1999 of 2000.
    for (const std::size_t i : {std::size_t{0}, waypoints / 2, waypoints - 1}) {
        const FlightPlanWaypoint& waypoint = plan.waypoints[i];
        // The same formula as named() uses: index 1999 gives W11999, and after 90000 waypoints the
        // identifiers repeat.
        EXPECT_EQ(waypoint.identifier, "W" + std::to_string(10000 + i % 90000)) << i;
        EXPECT_EQ(waypoint.name, waypoint.identifier) << i;
        EXPECT_TRUE(waypoint.geometry.positionValid) << i;
        // The markup gives seconds of arc: 180000 / 3600 = 50 degrees, and -36000 / 3600 = -10.
        EXPECT_NEAR(waypoint.geometry.position.latitude, 50.0, 1e-4) << i;
        EXPECT_NEAR(waypoint.geometry.position.longitude, -10.0, 1e-4) << i;
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. The waypoint limit case uses kBare to spend the fewest bytes on each waypoint,
// so that the full count can still fit within the size limit.
INSTANTIATE_TEST_SUITE_P(Routes, A633RealRoutesTest,
                         ::testing::Values(
                             // Waypoints of all their planned values, about 1,400 bytes each.
                             RealRoute{"PlannedValuesAtTheSizeLimit", &kFullWaypoint, 0, kIndented},
                             RealRoute{"PlannedValues2000", &kFullWaypoint, 2000, kIndented},
                                                  RealRoute{"PlannedValues2000CrlfPrefixed", &kFullWaypoint, 2000, kCrlfPrefixed},
                             // About 1,000 bytes a waypoint: more waypoints, elements and texts to a byte.
                             RealRoute{"DenseAtTheSizeLimit", &kDenseWaypoint, 0, kCompact},
                             RealRoute{"DenseUnindentedAtTheSizeLimit", &kDenseWaypoint, 0, kBare},
                             // An identifier, names and a position, about 180 bytes a waypoint.
                             RealRoute{"Lean20000", &kLeanWaypoint, 20000, kIndented},
                             RealRoute{"Lean20000Crlf", &kLeanWaypoint, 20000, kCrlf},
                             RealRoute{"Lean20000Prefixed", &kLeanWaypoint, 20000, kPrefixed},
                             RealRoute{"LeanAtTheSizeLimit", &kLeanWaypoint, 0, kIndented},
                             RealRoute{"LeanAtTheWaypointLimit", &kLeanWaypoint,
                                       zuz::fplparser::a633::XmlMarkupLimit::kMaxWaypoints, kBare}),
                         [](const ::testing::TestParamInfo<RealRoute>& info) { return std::string(info.param.name); });

TEST(A633RealRouteLayoutTest, EveryLayoutReadsTheSame) {
    // EXPECT is used because ASSERT returns without a value and would not compile in a lambda that
    // returns a plan.
    const auto read = [](const Layout& layout) {
        A633Parser parser;
        TFlightPlanElements plan;
        EXPECT_EQ(parser.Parse(kivtest::a633::route(kFullWaypoint, 3, layout), plan), -1);
        return plan;
    };
    const TFlightPlanElements indented = read(kIndented);
    // Without this check, plans that all came out empty would compare equal and the test would
    // pass.
    ASSERT_EQ(indented.waypoints.size(), 3U);
    for (const Layout& layout : {kCrlf, kPrefixed, kCrlfPrefixed, kCompact, kBare}) {
        EXPECT_TRUE(read(layout) == indented) << "newline " << layout.newline.size() << ", prefix " << layout.prefix;
    }
}

}  // namespace
}  // namespace zuz::fplparser::a633realroutestest
