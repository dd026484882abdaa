/*
 * Builds weather packages from descriptors and reads them back, checking that the entries, the
 * tile bytes and the described time spans agree with what was asked. A descriptor is nested by
 * product, issue time, frame time and tile name, and the tests walk it in that order. Most cases
 * follow the same path: fill a descriptor, pass it to makePackage, then open the resulting string
 * with readPackageEntries or readPackageDescriptor. The last test goes one step further and merges
 * several packages into one store, which must then answer for a whole day of forecasts.
 */
#include "tools/groundsim/lib/WeatherPackage.h"

#include "messaging/payloads/JsonMembers.h"
#include "tools/groundsim/lib/GriddedWeather.h"

#include "tests/support/FakeTime.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using groundsim::WeatherPackageGenerator;

// Builds a descriptor with the given number of frames per product and tiles per frame. At most
// four products can be asked for, as that is the length of the name table.
WxDescriptor request(int products, int tiles, int frames) {
    static const char* kProducts[] = {"MetRadar", "Satellite", "Winds", "Lightning"};
    WxDescriptor out;
    const std::int64_t issue = 1796904000;  // 2026-12-10 12:00:00
    for (int p = 0; p < products; ++p) {
        WxIssue& issueFrames = out[kProducts[p]][WxTimeRange(issue)];
        for (int f = 0; f < frames; ++f) {
            // Frames follow each other without a gap: with two frames the spans are 12:00 to 12:05
            // and 12:05 to 12:10.
            WxFrame& frame = issueFrames[WxTimeRange(issue + f * 300, issue + f * 300 + 300)];
            for (int t = 0; t < tiles; ++t) {
                frame.tiles["21-" + std::to_string(t)] = WxTileEntry();
            }
        }
    }
    return out;
}

TEST(WeatherPackageTest, PackageHoldsDescriptorAndEveryTileFile) {
    const WeatherPackageGenerator generator(2048);
    const std::string package = generator.makePackage(request(2, 3, 2));
    std::vector<std::pair<std::string, std::string>> entries;
    ASSERT_TRUE(groundsim::readPackageEntries(package, entries));
    // One descriptor plus 2 products x 3 tiles x 2 frames gives 13 entries.
    ASSERT_EQ(entries.size(), 1u + 2 * 3 * 2);
    EXPECT_EQ(entries[0].first, "Descriptor.json");
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const std::string& bytes = entries[i].second;
        if (entries[i].first.rfind("MetRadar/", 0) == 0) {
            // A gridded tile: its header names 128 rows and 128 columns and the payload ends its stream.
            ASSERT_GT(bytes.size(), 26u) << entries[i].first;
            // The length 4 is passed because the literal contains zero bytes and would otherwise
            // end at the first one. Read low byte first, each pair is 0x0080, which is 128.
            EXPECT_EQ(bytes.substr(20, 4), std::string("\x80\0\x80\0", 4)) << entries[i].first;
            EXPECT_EQ(bytes.back(), '!') << entries[i].first;
        } else {
            // Other products are filled to exactly the size given to the generator's constructor.
            EXPECT_EQ(bytes.size(), 2048u) << entries[i].first;
        }
    }
    EXPECT_EQ(entries[1].first, "MetRadar/MetRadar_21-0_20261210120000.wdp");
    // A separately built GriddedWeather must yield the same bytes, so a gridded tile depends on
    // its arguments and not on the generator that packed it.
    EXPECT_EQ(entries[1].second, groundsim::GriddedWeather().tileFile("MetRadar", 0, 1, 1796904000));

    WxDescriptor described;
    ASSERT_TRUE(groundsim::readPackageDescriptor(package, described));
    // Two products with two frames each; tiles do not add to this count.
    EXPECT_EQ(described.countFrames(), 4u);
    const WxFrame& frame = described.at("Satellite").begin()->second.begin()->second;
    ASSERT_EQ(frame.tiles.size(), 3u);
    // The request left the tile entries empty, so the file name found here was filled in while
    // packaging.
    EXPECT_EQ(frame.tiles.at("21-2").file.rfind("Satellite/Satellite_21-2_", 0), 0u);
}

TEST(WeatherPackageTest, TilesOfDifferentNamesDiffer) {
    std::vector<std::pair<std::string, std::string>> entries;
    ASSERT_TRUE(groundsim::readPackageEntries(WeatherPackageGenerator(64).makePackage(request(1, 2, 1)), entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_NE(entries[1].second, entries[2].second);
}

TEST(WeatherPackageTest, SplitByFrameGivesOneDescriptorPerFrame) {
    const auto parts = WeatherPackageGenerator::splitByFrame(request(3, 4, 2));
    // 3 products x 2 frames gives six parts; the four tiles of a frame stay together in one part.
    ASSERT_EQ(parts.size(), 6u);
    for (const WxDescriptor& part : parts) {
        EXPECT_EQ(part.countFrames(), 1u);
        EXPECT_EQ(part.begin()->second.begin()->second.begin()->second.tiles.size(), 4u);
    }
}

TEST(WeatherPackageTest, AMomentAskedForIsAnsweredWithTheProductsSampleSpan) {
    const std::int64_t t = 1796904000;
    struct Case {
        const char* product;
        WxTimeRange requested;
        WxTimeRange answered;
    };
    const Case cases[] = {
        {"Lightning", WxTimeRange(t), WxTimeRange(t, t + 300)},
        {"Satellite07", WxTimeRange(t), WxTimeRange(t, t + 900)},
        {"Metars", WxTimeRange(t), WxTimeRange(t, t + 450)},              // listed without a table value
        {"Unlisted", WxTimeRange(t), WxTimeRange(t, t + 450)},            // not in the tables at all
        {"Winds", WxTimeRange(t), WxTimeRange(t - 5400, t + 5400)},       // 12:00 lies in the 10:30 forecast frame
        {"Lightning", WxTimeRange(t - 600, t), WxTimeRange(t - 600, t)},  // a span stays as asked
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WeatherPackageGenerator::answeredValidity(c.product, c.requested), c.answered) << c.product;
    }
}

TEST(WeatherPackageTest, PackageDescribesTheAnsweredSpanAndKeepsTheIssueTime) {
    const std::int64_t t = 1796904000;
    WxDescriptor wanted;
    // The first time key is the issue and the second the frame. Both are the same moment here, so
    // the checks below can tell that the frame alone is widened to a span.
    wanted["Lightning"][WxTimeRange(t)][WxTimeRange(t)].tiles["21-0"] = WxTileEntry();
    WxDescriptor described;
    ASSERT_TRUE(groundsim::readPackageDescriptor(WeatherPackageGenerator(16).makePackage(wanted), described));
    ASSERT_EQ(described.count("Lightning"), 1u);
    const auto& issues = described.at("Lightning");
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues.begin()->first.start, t);
    ASSERT_EQ(issues.begin()->second.size(), 1u);
    EXPECT_EQ(issues.begin()->second.begin()->first, WxTimeRange(t, t + 300));
    // The store finds the tile again for the moment that was asked for.
    WxDescriptor missing;
    // The request still names the bare moment t, while the package describes t to t + 300; nothing
    // may be reported missing although the two keys differ.
    described.computeMissing(wanted, missing, 1);
    EXPECT_TRUE(missing.empty());
}

TEST(WeatherPackageTest, BytesThatAreNoPackageAreRefused) {
    WxDescriptor out;
    EXPECT_FALSE(groundsim::readPackageDescriptor("not a zip", out));
    EXPECT_FALSE(groundsim::readPackageDescriptor("", out));
    std::vector<std::pair<std::string, std::string>> entries;
    // This input starts with the signature of a zip entry, so looking at the first four bytes is
    // not enough to refuse it. The escape ends at 04 because g is no hex digit.
    EXPECT_FALSE(groundsim::readPackageEntries("PK\x03\x04garbage", entries));
}

}  // namespace

namespace {

// Gives the UTC seconds of a time in December 2026; tm_mon counts from zero, so 11 is December.
// timegm ignores the machine's time zone, which mktime would apply.
std::int64_t gridUtc(int day, int hour, int minute) {
    std::tm fields{};
    fields.tm_year = 2026 - 1900;
    fields.tm_mon = 11;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    return static_cast<std::int64_t>(timegm(&fields));
}

TEST(WeatherPackageTest, EveryForecastIntervalFindsAWindsFrameInTheStore) {
    // The download asks for the forecast at now and every 3 hours for a day, one package per frame.
    const kivtest::FakeTime time(gridUtc(13, 10, 29));
    const std::int64_t gridStart = gridUtc(13, 7, 30);
    WxDescriptorSet store;
    // Nine moments, 0 to 24 hours ahead. Now is 10:29, one minute before a frame border: counted
    // in three-hour steps from the 10:30 frame, it belongs to 07:30 to 10:30, the first interval
    // of the grid.
    for (int k = 0; k <= 8; ++k) {
        const std::int64_t moment = time.now() + k * 10800;
        WxDescriptor wanted;
        wanted["Winds"][WxTimeRange(moment)][WxTimeRange(moment)].tiles["21-0"] = WxTileEntry();
        WxDescriptor described;
        ASSERT_TRUE(groundsim::readPackageDescriptor(WeatherPackageGenerator(16).makePackage(wanted), described));
        // Each package holds a single frame under its own issue time, so the store has to collect
        // all nine before the lookups start.
        store.mergeProduct("Winds", described.at("Winds"));
    }
    for (int i = 0; i < 8; ++i) {
        // The middle of interval i: 09:00 for i = 0, 12:00 for i = 1, and 06:00 the next day for i
        // = 7.
        const std::int64_t intervalTime = gridStart + 5400 * (2 * i + 1);
        EXPECT_NE(store.issueTimeOf("Winds", intervalTime, intervalTime), 0) << "interval " << i;
    }
}

}  // namespace
