/*
 * Checks how aircraft reports in JSON become map records, first through the static parser alone
 * and then through a product fed with files. The parser tests hand text to parseAircraft and look
 * at the record or the logged message. The fixture tests write a file into a temporary directory,
 * pass its path to the product, wait until it is idle, and then read its size, its recent flights
 * or the observer's call count. Ages are counted back from the fixed time T, 12:00:00.
 */
#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/DeepJson.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "tests/weather/text/TextProductTestSupport.h"
#include "weather/convective/CAircraftState.h"
#include "weather/convective/RadarArpts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

namespace radararptstest {
namespace {

using namespace std::chrono_literals;

std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

// lat and heading go into the text as given, without added quotes, so a caller can turn lat into a
// string by passing quotes of its own, or make heading a fraction with 270.5.
std::string report(const std::string& tail, const std::string& time, const std::string& lat = "45.25",
                   const std::string& heading = "270") {
    return R"({"other":1,"aircraft":{"lat":)" + lat + R"(,"lon":-7,"heading":)" + heading + R"(,"tail":")" + tail +
           R"(","issue_time":")" + time + "\"}}";
}

TEST(RadarArptsParseTest, ReportBecomesAMapRecord) {
    TextProductInfo record;
    ASSERT_TRUE(RadarArpts::parseAircraft(report("D-ABCD", "20261210T115500"), record));
    EXPECT_EQ(record.time, at("20261210T115500"));
    ASSERT_EQ(record.points.size(), 1u);
    EXPECT_EQ(record.points[0], LatLon(45.25, -7.0));
    EXPECT_EQ(record.heading, 270.0F);
    EXPECT_EQ(record.caption, "D-ABCD");
    EXPECT_EQ(record.body, "Heading: 270.000000");
    // A latitude written as the integer 45 is accepted too. The record is reused on purpose:
    // points[0] must be the new point, not the one left by the first parse.
    ASSERT_TRUE(RadarArpts::parseAircraft(report("D-ABCD", "20261210T115500", "45"), record));
    EXPECT_EQ(record.points[0].latitude, 45.0);
}

TEST(RadarArptsParseTest, MissingOrMistypedMembersAreRefusedWithTheirMessage) {
    // Each aircraft row spoils one member, and the message has to name that one. Heading must be
    // an integer of 32 bits: 270.5 is refused, and so is 4294967296, which is 2 to the power of
    // 32.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"{", "RadarArpts: rapidJson has parse error!"},
        {"[1]", "RadarArpts: aircraft object is not found!"},
        {R"({"aircraft":[]})", "RadarArpts: aircraft object is not found!"},
        {report("T", "20261210T115500", "\"45\""), "RadarArpts: aircraft object doesn't have lat!"},
        {R"({"aircraft":{"lat":1,"heading":1,"tail":"T","issue_time":"x"}})",
         "RadarArpts: aircraft object doesn't have lon!"},
        {report("T", "20261210T115500", "45", "270.5"), "RadarArpts: aircraft object doesn't have heading!"},
        {report("T", "20261210T115500", "45", "4294967296"), "RadarArpts: aircraft object doesn't have heading!"},
        {R"({"aircraft":{"lat":1,"lon":2,"heading":1,"tail":5,"issue_time":"x"}})",
         "RadarArpts: aircraft object doesn't have tail!"},
        {R"({"aircraft":{"lat":1,"lon":2,"heading":1,"tail":"T"}})",
         "RadarArpts: aircraft object doesn't have issue_time!"},
    };
    for (const auto& c : cases) {
        kivtest::CapturingLogWriter log;
        TextProductInfo record;
        EXPECT_FALSE(RadarArpts::parseAircraft(c.text, record)) << c.text;
        EXPECT_TRUE(log.contains(c.message)) << c.text;
    }
}

TEST(RadarArptsParseTest, AReportNestedDeeperThanTheBoundIsRefusedAsOneThatDoesNotParse) {
    const std::string valid = report("D-ABCD", "20261210T115500");
    // Dropping the last brace leaves the root object open for one more member. The root is level
    // 1, so 128 arrays inside it reach level 129 and are refused, while 127 reach level 128 and
    // parse.
    const std::string deepMember = valid.substr(0, valid.size() - 1) + ",\"x\":";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"the file's limit of [", std::string(1024 * 1024, '[')},
        {"a valid report with a member 129 levels deep", deepMember + std::string(128, '[') + std::string(128, ']') + "}"},
        {"nested objects", kivtest::nestedJsonObjects(100000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kivtest::CapturingLogWriter log;
        TextProductInfo record;
        EXPECT_FALSE(RadarArpts::parseAircraft(c.text, record));
        EXPECT_TRUE(log.contains("RadarArpts: rapidJson has parse error!"));
    }
    // The same extra member, one level shallower, parses, which shows that the refusal above comes
    // from the depth and not from the unknown member.
    TextProductInfo record;
    EXPECT_TRUE(RadarArpts::parseAircraft(deepMember + std::string(127, '[') + std::string(127, ']') + "}", record));
    EXPECT_EQ(record.caption, "D-ABCD");
}

class RadarArptsTest : public ::testing::Test {
protected:
    // Waiting for idle lets the checks that follow see the outcome of this file. A failed ASSERT
    // in here leaves only deliver, not the calling test.
    void deliver(const std::string& name, const std::string& content) {
        kivtest::writeFile(dir / name, content);
        product.onTileFile((dir / name).string(), 0);
        ASSERT_TRUE(product.waitUntilIdle(5s));
    }
    std::vector<TextProductInfo> recent() {
        std::vector<TextProductInfo> records;
        product.collectRecentFlights(records);
        return records;
    }

    // Declaration order matters: T has to exist before the clock that starts from it, and the
    // product, declared last, is destroyed first, while the directory and clock still exist.
    const std::int64_t T = at("20261210T120000");
    kivtest::FakeTime clock{T};
    kivtest::TempDir dir;
    RadarArpts product{nullptr};
};

TEST_F(RadarArptsTest, SameTailAndTimeReplacesOtherTimesAdd) {
    wxtexttest::ObserverCount observer;
    product.addObserver(observer.binding());
    // Tail and issue time together identify a report, so the second file replaces the first, yet
    // the observer is told of all three. At T the two remaining reports are 240 s and 180 s old,
    // recent enough to be returned.
    deliver("a.json", report("D-ABCD", "20261210T115600", "45"));
    deliver("b.json", report("D-ABCD", "20261210T115600", "46"));
    deliver("c.json", report("D-ABCD", "20261210T115700", "47"));
    EXPECT_EQ(product.size(), 2u);
    EXPECT_EQ(observer.calls, 3);
    product.setTime(T);
    const auto records = recent();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].points[0].latitude, 46.0);
    EXPECT_EQ(records[1].points[0].latitude, 47.0);
}

TEST_F(RadarArptsTest, RecentReportsAreReturnedAndStaleOnesDropped) {
    // At T the ages are 0, 299, 300, 10801 and 10800 s. Only R299 comes back, as 0 and 300 both
    // lie outside the recent span. A report is still kept at 10800 s, so OLD alone is dropped and
    // four remain.
    deliver("now.json", report("NOW", "20261210T120000"));
    deliver("r299.json", report("R299", "20261210T115501"));
    deliver("r300.json", report("R300", "20261210T115500"));
    deliver("old.json", report("OLD", "20261210T085959"));  // 10801 s
    deliver("edge.json", report("EDGE", "20261210T090000"));  // 10800 s
    product.setTime(T);
    const auto records = recent();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].caption, "R299");
    EXPECT_EQ(product.size(), 4u);
}

TEST_F(RadarArptsTest, UnreadableAndBrokenFilesAreLoggedAndChangeNothing) {
    kivtest::CapturingLogWriter log;
    wxtexttest::ObserverCount observer;
    product.addObserver(observer.binding());
    const std::string missing = (dir / "missing.json").string();
    product.onTileFile(missing, 0);
    ASSERT_TRUE(product.waitUntilIdle(5s));
    EXPECT_TRUE(log.contains("RadarArpts: std::ifstream::good() is false for filename: " + missing + "!"));
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. The
    // product has to refuse it by its file type without blocking, or the wait for idle would time
    // out.
    const std::string fifo = (dir / "fifo.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    product.onTileFile(fifo, 0);
    ASSERT_TRUE(product.waitUntilIdle(5s));
    EXPECT_TRUE(log.contains("Aircraft file rejected (it is no regular file): " + fifo)) << log.all();
    deliver("bad.json", "not json");
    EXPECT_TRUE(log.contains("RadarArpts: rapidJson has parse error!"));
    EXPECT_TRUE(log.contains("RadarArpts: error in parsing file: " + (dir / "bad.json").string() + "!"));
    EXPECT_EQ(product.size(), 0u);
    EXPECT_EQ(observer.calls, 0);
}

TEST(CAircraftStateTest, StartsAtCruiseAltitudeAndKeepsWhatIsSet) {
    CAircraftState state;
    EXPECT_EQ(state.getLatitude(), 0.0);
    EXPECT_EQ(state.getAltitude(), 36000.0);
    // The arguments are latitude, longitude and altitude; the later setLatitude must leave the
    // other two as they were.
    state.set(47.5, 8.5, 12000.0);
    state.setLatitude(48.0);
    EXPECT_EQ(state.getLatitude(), 48.0);
    EXPECT_EQ(state.getLongitude(), 8.5);
    EXPECT_EQ(state.getAltitude(), 12000.0);
}

}  // namespace
}  // namespace radararptstest
