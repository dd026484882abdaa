/*
 * Checks the PIREP product on three levels: decoding one record, merging whole files into a store
 * ordered by time, and purging and drawing that store. The decoder tests hand text straight to
 * PirepDecoder; the product tests write a file to a temporary directory, pass its path to
 * ProcessDataFile and read the result back through GetPirepVector. A fake clock stands for the
 * current time, while a capturing log and a counting observer show the side effects. The merge
 * rules are pinned by a table of small cases and then by comparing the product with a plain
 * pairwise merge on generated reports.
 */
#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "tests/weather/text/TextProductTestSupport.h"
#include "weather/text/Pirep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>

namespace pireptest {
namespace {

using wxtexttest::ObserverCount;

// Turns 20261210T113000 and the like into the integer that info.time and the fake clock hold, so
// that expectations can be written as dates.
std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

TEST(PirepDecoderTest, WellFormedRecord) {
    TextProductInfo info;
    // The first line holds time as yymmddhhmm, latitude, longitude, turbulence, icing, value and a
    // caption that runs to the line end, blanks included. Here turbulence 8 gives symbol 203 and
    // icing 3 gives 100. The second line becomes the body, and a third is dropped.
    PirepDecoder().processPirepString("2612101130 47.25 -10.5 8 3 350 B738 free text\nUA /OV ABC\nignored", info);
    EXPECT_EQ(info.time, at("20261210T113000"));
    ASSERT_EQ(info.points.size(), 1U);
    EXPECT_DOUBLE_EQ(info.points[0].latitude, 47.25);
    EXPECT_DOUBLE_EQ(info.points[0].longitude, -10.5);
    EXPECT_EQ(info.symbolIds, (std::vector<std::int32_t>{100, 203}));  // icing first
    EXPECT_EQ(info.value, 350);
    EXPECT_EQ(info.caption, "B738 free text");
    EXPECT_EQ(info.body, "UA /OV ABC");
}

// Maps the two severity digits to symbols. A digit outside the drawn range, such as turbulence 9
// or icing 2, adds no symbol, and the record still passes as long as the other field yields one:
// "6" with "2" leaves just 202.
TEST(PirepDecoderTest, Intensities) {
    const struct {
        const char* turbulence;
        const char* icing;
        std::vector<std::int32_t> symbols;
    } cases[] = {
        {"", "3", {100}},    {"", "4", {101}},    {"", "5", {101}},      {"", "6", {102}},
        {"", "8", {102}},    {"3", "", {200}},    {"5", "", {201}},      {"7", "", {202}},
        {"8", "", {203}},    {"9", "3", {100}},   {"4", "7", {102, 201}}, {"6", "2", {202}},
    };
    for (const auto& c : cases) {
        TextProductInfo info;
        // An empty severity leaves two blanks in a row, as in "47 8  3 0 X". The decoder must read
        // that as an empty field; skipping repeated blanks would move the icing digit into the
        // turbulence field.
        PirepDecoder().processPirepString(
            std::string("2612101130 47 8 ") + c.turbulence + " " + c.icing + " 0 X\nTEXT", info);
        EXPECT_EQ(info.symbolIds, c.symbols) << c.turbulence << "/" << c.icing;
    }
}

// Runs each bad record through both entry points, decode and processPirepString, and expects the
// same reason from both. The order of the checks is pinned as well: "2612101130 47" has neither
// longitude nor severities, and is refused for the severities.
TEST(PirepDecoderTest, RejectedRecords) {
    kivtest::CapturingLogWriter log;
    const struct {
        const char* record;
        // Compared as a substring right behind the function prefix, so a case may give just the
        // start of the expected text.
        const char* message;
    } cases[] = {
        {"\nTEXT", "missing time and coord line"},
        {"", "missing time and coord line"},
        {"261210113 47 8 3 3 0 X\nT", "invalid time"},
        {"2612101130X 47 8 3 3 0 X\nT", "invalid time"},
        {"2612101130 47 8 9 2 0 X\nT", "invalid phenomenon severity"},
        {"2612101130 47 8   0 X\nT", "invalid phenomenon severity"},
        // A field that is no number: the standard exception, with the record.
        {"2612101130 47 8 x 3 0 X\nT", "invalid stoi argument: 2612101130 47 8 x 3"},  // turbulence
        {"2612101130 47 8 3 y 0 X\nT", "invalid stoi argument"},                       // icing
        {"2612101130 north 8 3 3 0 X\nT", "invalid stod argument"},
        {"2612101130 47 8 3 3 zero X\nT", "invalid stoi argument"},
        {"2612101130 47 8 3 99999999999 X\nT", "stoi argument out of range: 2612101130"},
        {"2612101130 47 8 3 3", "invalid stoi argument"},  // missing fields
        {"2612101130 47", "invalid phenomenon severity"},
        // A place that does not exist.
        {"2612101130 999 8 3 3 0 X\nT", "position out of range"},
        {"2612101130 -90.5 8 3 3 0 X\nT", "position out of range"},
        {"2612101130 47 180.01 3 3 0 X\nT", "position out of range"},
        {"2612101130 47 -999 3 3 0 X\nT", "position out of range"},
        {"2612101130 nan 8 3 3 0 X\nT", "position out of range"},
        {"2612101130 47 inf 3 3 0 X\nT", "position out of range"},
    };
    for (const auto& c : cases) {
        TextProductInfo info;
        // The file reader's way: refused without an exception, for the same reason.
        std::optional<PirepDecoder::Refusal> refusal;
        EXPECT_NO_THROW(refusal = PirepDecoder().decode(c.record, info)) << c.record;
        // An assertion that ends the test, because the refusal is dereferenced further down.
        ASSERT_TRUE(refusal.has_value()) << c.record;
        try {
            PirepDecoder().processPirepString(c.record, info);
            // Reached when nothing was thrown. It records the failure, and the loop goes on to the
            // next record.
            ADD_FAILURE() << "accepted: " << c.record;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("CPirep::processPirepString: ") + c.message),
                      std::string::npos)
                << e.what();
            // The refusal is given the record again to build its text, which must equal that of
            // the exception to the letter.
            EXPECT_EQ(refusal->describe(c.record), e.what());
        }
    }
    TextProductInfo info;
    // The loop catches std::exception and so can't tell the types apart. Callers may rely on them:
    // text that is no number gives invalid_argument, a number too large for an int gives
    // out_of_range.
    EXPECT_THROW(PirepDecoder().processPirepString("2612101130 north 8 3 3 0 X\nT", info), std::invalid_argument);
    EXPECT_THROW(PirepDecoder().processPirepString("2612101130 47 8 3 3 99999999999 X\nT", info), std::out_of_range);
    // The reader logs once for a whole file; a refused record has no line of its own.
    EXPECT_EQ(log.all(), "");
}

// Gives each test an empty product with its own directory, log and clock at 12:00. The clock,
// directory and log are declared before the product, so they exist when it is constructed and are
// destroyed after it.
class PirepTest : public ::testing::Test {
protected:
    // The observer is declared last but is already constructed here, since members are initialised
    // before the constructor body runs.
    PirepTest() { product.addObserver(observer.binding()); }

    void read(const std::string& name, const std::string& content) {
        kivtest::writeFile(dir / name, content);
        product.ProcessDataFile((dir / name).string());
    }
    // Starts from an empty vector because GetPirepVector appends to what it is given.
    std::vector<TextProductInfo> stored() {
        std::vector<TextProductInfo> all;
        product.GetPirepVector(all);
        return all;
    }

    kivtest::FakeTime clock{at("20261210T120000")};
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
    Pirep product{nullptr};
    ObserverCount observer;
};

// Four records, each ended by "#": FIRST at 11:30, SECOND at 10:30 with an empty icing field, one
// that can't be decoded, and FIRST again. The last "#" doesn't open a fifth record, as the logged
// "1 of 4" shows.
const std::string kFile =
    "2612101130 47 8 3 3 1 A\nFIRST#"
    "2612101030 48 9 5  2 B\nSECOND#"
    "garbage#"
    "2612101130 47 8 3 3 1 A\nFIRST#";

TEST_F(PirepTest, FileIsStoredInTimeOrderAndBadRecordsSkipped) {
    EXPECT_EQ(product.getProductId(), 10);
    EXPECT_EQ(product.getDownloadName(), "PIREPS");
    read("p1.wdp", kFile);
    const auto all = stored();
    // Two equal PIREPs of one file are both kept when the store was empty.
    ASSERT_EQ(all.size(), 3U);
    // SECOND comes later in the file but is an hour older, so the store puts it in front.
    EXPECT_EQ(all[0].body, "SECOND");
    EXPECT_EQ(all[1].body, "FIRST");
    EXPECT_EQ(all[2].body, "FIRST");
    EXPECT_TRUE(log.contains("CPirep::ProcessDataFile: Can't parse 1 of 4 records of " + (dir / "p1.wdp").string() +
                             ", the first: CPirep::processPirepString: invalid time: garbage"))
        << log.all();
    // One notification for the file, not one per report.
    EXPECT_EQ(observer.calls, 1);
}

// The second read finds its reports already stored, so the size stays 3. Of the four records in
// p2, the one 0.00005 degree away is dropped, OTHER is added, and the two at 11:45 are both added:
// 3 + 1 + 2 = 6.
TEST_F(PirepTest, ReadingAgainAddsOnlyWhatIsNew) {
    read("p1.wdp", kFile);
    read("p1.wdp", kFile);
    EXPECT_EQ(stored().size(), 3U);
    // Same time, position within 0.0001 degree: the same report. Other text: a new one.
    read("p2.wdp", "2612101130 47.00005 8.00005 3 3 1 A\nFIRST#2612101130 47 8 3 3 1 A\nOTHER#"
                   "2612101145 47 8 3 3 1 A\nFIRST#2612101145 47 8 3 3 1 A\nFIRST");
    const auto all = stored();
    ASSERT_EQ(all.size(), 6U);  // newer than the newest stored: both taken without comparing
    EXPECT_EQ(all[3].body, "OTHER");
    // The observer is told after the second read too, although it added nothing.
    EXPECT_EQ(observer.calls, 3);
}

TEST(PirepMergeTest, RepetitionRules) {
    const kivtest::FakeTime clock{at("20261210T120000")};
    const kivtest::TempDir dir;
    const std::string stored = "2612101130 47 8 3 3 1 A\nR1";
    // Each case reads the first file into an empty store and then merges the second. In the case
    // near the one just taken, 47.0002 is too far from the stored 47 and is added; 47.00028 lies
    // 0.00008 from it and is dropped; 47.00031 lies 0.00011 from it and is added. The dropped
    // report no longer counts, or the third would match it at 0.00003.
    const struct {
        const char* rule;
        std::string first;
        std::string second;
        // The bodies expected in store order: by time, and within one time in the order of
        // arrival.
        std::vector<std::string> bodies;
    } cases[] = {
        {"the same report again", stored, stored, {"R1"}},
        {"within the tolerance on both axes", stored, "2612101130 47.00009 7.99991 3 3 1 A\nR1", {"R1"}},
        {"latitude beyond the tolerance", stored, "2612101130 47.0002 8 3 3 1 A\nR1", {"R1", "R1"}},
        {"longitude beyond the tolerance", stored, "2612101130 47 7.9998 3 3 1 A\nR1", {"R1", "R1"}},
        {"the tolerance apart exactly", "2612101130 0.0001 0.0002 3 3 1 A\nE",
         "2612101130 0.0002 0.0001 3 3 1 A\nE", {"E"}},
        {"other caption", stored, "2612101130 47 8 3 3 1 B\nR1", {"R1", "R1"}},
        {"other value", stored, "2612101130 47 8 3 3 2 A\nR1", {"R1", "R1"}},
        {"other symbols", stored, "2612101130 47 8 4 3 1 A\nR1", {"R1", "R1"}},
        {"other text", stored, "2612101130 47 8 3 3 1 A\nR2", {"R1", "R2"}},
        {"the same report at an older stored time",
         "2612101100 47 8 3 3 1 A\nOLD#" + stored, "2612101100 47 8 3 3 1 A\nOLD", {"OLD", "R1"}},
        {"the same text at an older time that is not stored", stored, "2612101030 47 8 3 3 1 A\nR1", {"R1", "R1"}},
        {"newer than the newest stored: taken without comparing", stored,
         "2612101145 47 8 3 3 1 A\nNEW#2612101145 47 8 3 3 1 A\nNEW", {"R1", "NEW", "NEW"}},
        {"repeated in the file at a stored time: compared with the one just taken", stored,
         "2612101130 50 8 3 3 1 A\nR1#2612101130 50.00005 8 3 3 1 A\nR1", {"R1", "R1"}},
        {"near the one just taken, not near the stored one", stored,
         "2612101130 47.0002 8 3 3 1 A\nR1#2612101130 47.00028 8 3 3 1 A\nR1#2612101130 47.00031 8 3 3 1 A\nR1",
         {"R1", "R1", "R1"}},
        {"new reports follow the stored ones of their time, in file order",
         stored + "#2612101130 40 8 3 3 1 A\nR3",
         "2612101130 41 8 3 3 1 A\nR4#2612101000 41 8 3 3 1 A\nR0#2612101130 42 8 3 3 1 A\nR5",
         {"R0", "R1", "R3", "R4", "R5"}},
        {"a new report at an older stored time follows the stored ones of that time",
         "2612101100 47 8 3 3 1 A\nA1#2612101100 46 8 3 3 1 A\nA2#" + stored, "2612101100 40 8 3 3 1 A\nA3",
         {"A1", "A2", "A3", "R1"}},
    };
    for (const auto& c : cases) {
        // A new product for each case, as reports left from the case before would take part in the
        // comparison. The two files are simply overwritten.
        Pirep product(nullptr);
        kivtest::writeFile(dir / "first.wdp", c.first);
        kivtest::writeFile(dir / "second.wdp", c.second);
        product.ProcessDataFile((dir / "first.wdp").string());
        product.ProcessDataFile((dir / "second.wdp").string());
        std::vector<TextProductInfo> all;
        product.GetPirepVector(all);
        std::vector<std::string> bodies;
        for (const auto& report : all) {
            bodies.push_back(report.body);
        }
        EXPECT_EQ(bodies, c.bodies) << c.rule;
    }
}

/// The merge as it compared before, each new report with every stored one of its time.
void mergeByComparingAll(Pirep::Store& store, const Pirep::Store& batch) {
    // Nothing is compared on the way into an empty store, so repetitions within the first file
    // stay.
    if (store.empty()) {
        store.insert(batch.begin(), batch.end());
        return;
    }
    // Read once, before the loop, and not updated as reports go in. With the newest stored at
    // 11:30, two equal reports at 11:45 are therefore both taken.
    const std::int64_t newest = store.rbegin()->first;
    for (const auto& [time, info] : batch) {
        bool stored = false;
        if (time <= newest) {
            // Looks at the store as it is now, so a report added earlier from this batch is
            // compared as well.
            const auto [first, last] = store.equal_range(time);
            for (auto it = first; it != last && !stored; ++it) {
                stored = Pirep::samePirep(it->second, info);
            }
        }
        if (!stored) {
            // Goes behind the entries of the same time, which keeps file order within a time.
            store.emplace(time, info);
        }
    }
}

// Does the reader's splitting and decoding without a file or a product, so that the expected store
// depends on the decoder but not on the merge under test. Refused records are dropped silently.
Pirep::Store decodeAll(const std::string& content) {
    Pirep::Store batch;
    std::istringstream file(content);
    for (std::string piece; std::getline(file, piece, '#');) {
        // New for each piece, so nothing from a refused record can reach the next one.
        TextProductInfo info;
        try {
            PirepDecoder().processPirepString(piece, info);
            batch.emplace(info.time, std::move(info));
        } catch (const std::exception&) {
        }
    }
    return batch;
}

/// Reports at few times, crowded on a lattice finer than the tolerance and on its steps, with
/// few texts: most of them are near others, many on the edge of the tolerance.
std::string crowdedReports(unsigned seed, int count) {
    // The standard fixes the engine's numbers for a given seed. Plain % is used because the
    // results of uniform_int_distribution may differ between libraries.
    std::mt19937 random(seed);
    const auto pick = [&random](unsigned choices) { return static_cast<unsigned>(random() % choices); };
    // Three steps that can keep neighbours within 0.0001 degree, and one that is just beyond it.
    const double steps[] = {0.00001, 0.00003, 0.0001, 0.00011};
    std::string content;
    char record[128];
    for (int i = 0; i < count; ++i) {
        const double step = steps[pick(4)];
        // Near the equator and the prime meridian differences come out at the tolerance exactly.
        const bool nearZero = pick(2) == 0;
        // The offset is at most 15 * 0.00011 = 0.00165 degree, so the reports gather around a few
        // places and close neighbours are frequent.
        const double latitude = (nearZero ? 0 : 47) + step * pick(16);
        const double longitude = (nearZero ? 0 : 8) - step * pick(16);
        // Times run from 11:28 to 11:30, and six decimals keep the finest step of 0.00001 intact.
        // Turbulence 3 or 4, value, caption and text also vary, so reports that are close in
        // position often still differ.
        std::snprintf(record, sizeof record, "26121011%02u %.6f %.6f %u 3 %u %s\nUA /OV %s#", 28 + pick(3), latitude,
                      longitude, 3 + pick(2), pick(2), pick(2) != 0 ? "B738" : "A320", pick(3) != 0 ? "ABC" : "DEF");
        content += record;
    }
    return content;
}

TEST(PirepMergeTest, LargeFilesMergeAsWhenEveryReportWasComparedWithEveryOther) {
    const kivtest::FakeTime clock{at("20261210T120000")};
    const kivtest::TempDir dir;
    Pirep product(nullptr);
    Pirep::Store expected;
    // The rounds share one store: the first file enters it unchecked, and the next two are
    // compared with what is there.
    for (const unsigned seed : {1U, 2U, 3U}) {
        const std::string content = crowdedReports(seed, 3000);
        kivtest::writeFile(dir / "crowded.wdp", content);
        product.ProcessDataFile((dir / "crowded.wdp").string());
        mergeByComparingAll(expected, decodeAll(content));
    }
    std::vector<TextProductInfo> all;
    product.GetPirepVector(all);
    // Must hold before the loop, which moves an iterator through the expected store in step with
    // the index.
    ASSERT_EQ(all.size(), expected.size());
    auto want = expected.begin();
    for (std::size_t i = 0; i < all.size(); ++i, ++want) {
        const TextProductInfo& got = all[i];
        ASSERT_EQ(got.time, want->first) << i;
        ASSERT_EQ(got.points, want->second.points) << i;
        ASSERT_EQ(got.caption, want->second.caption) << i;
        ASSERT_EQ(got.value, want->second.value) << i;
        ASSERT_EQ(got.symbolIds, want->second.symbolIds) << i;
        ASSERT_EQ(got.body, want->second.body) << i;
    }
    // Crowded enough that both the repetitions and the reports taken are many.
    EXPECT_GT(all.size(), 3000U);
    // 9000 reports were read, so fewer than 8000 left means that over 1000 were recognised as
    // repetitions.
    EXPECT_LT(all.size(), 8000U);
}

TEST(PirepMergeTest, TheMapDrawsTheStoredReportsWhileAMergeCompares) {
    const kivtest::FakeTime clock{at("20261210T120000")};
    const kivtest::TempDir dir;
    kivtest::writeFile(dir / "first.wdp", "2612101130 47 8 3 3 1 A\nR1#2612101130 48 8 3 3 1 A\nR2");
    kivtest::writeFile(dir / "second.wdp", "2612101130 47 8 3 3 1 A\nR1#2612101130 49 8 3 3 1 A\nR3");
    wxtexttest::HeldProduct<Pirep> product;
    product.ProcessDataFile((dir / "first.wdp").string());

    // Requested after the first file was read on this thread, where a hold would stop the test
    // itself.
    auto held = product.holdNextFile();
    auto merging = std::async(std::launch::async, [&] { product.ProcessDataFile((dir / "second.wdp").string()); });
    held.wait();
    // Drawn on another thread, so that a draw kept waiting fails the test instead of hanging it.
    auto drawing = std::async(std::launch::async, [&] {
        std::vector<TextProductInfo> all;
        product.GetPirepVector(all);
        return all;
    });
    const bool drawn = drawing.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Must come before the assertion on drawn. That assertion leaves the function when it fails,
    // and the future from std::async waits for its task on destruction, so a merge still held
    // would hang the test.
    product.letGo();
    merging.get();
    ASSERT_TRUE(drawn) << "the draw waited behind the merge";
    const auto during = drawing.get();
    ASSERT_EQ(during.size(), 2U);  // the store before the merge
    EXPECT_EQ(during[1].body, "R2");

    std::vector<TextProductInfo> after;
    product.GetPirepVector(after);
    // R1 was already stored and R3 is new, so two reports become three.
    ASSERT_EQ(after.size(), 3U);
    EXPECT_EQ(after[2].body, "R3");
}

TEST_F(PirepTest, VectorIsAppendedTo) {
    read("p1.wdp", kFile);
    std::vector<TextProductInfo> all(1);
    all[0].caption = "earlier";
    // The entry already in the vector must survive in front of the three stored reports.
    product.GetPirepVector(all);
    ASSERT_EQ(all.size(), 4U);
    EXPECT_EQ(all[0].caption, "earlier");
}

TEST_F(PirepTest, PurgeKeepsTwoHours) {
    read("p1.wdp", kFile);
    // At an age of exactly two hours a report is still kept; one second later it goes. FIRST is
    // only an hour old and stays both times. The observer is told when a purge removed something,
    // not when it left the store unchanged.
    clock.set(at("20261210T123000"));  // SECOND exactly 7200 seconds old
    product.PurgeOld();
    EXPECT_EQ(stored().size(), 3U);
    EXPECT_EQ(observer.calls, 1);
    clock.advance(1);
    product.PurgeOld();
    EXPECT_EQ(stored().size(), 2U);
    EXPECT_EQ(observer.calls, 2);
}

// The limits themselves are valid positions; RejectedRecords covers values just beyond them, such
// as 180.01.
TEST(PirepDecoderTest, ThePolesAndTheDateLineAreInRange) {
    for (const char* place : {"90 180", "-90 -180", "0 0"}) {
        TextProductInfo info;
        PirepDecoder().processPirepString(std::string("2612101130 ") + place + " 3 3 0 X\nT", info);
        EXPECT_EQ(info.points.size(), 1U) << place;
    }
}

// One bad position costs its own record and not the file: the report a minute later is stored, and
// the log quotes the refused one.
TEST_F(PirepTest, AReportAtALatitudeOf999IsNotStored) {
    read("p3.wdp",
         "2612101130 999 8.55 4  1 B738\nUA /OV LSZH/TM 1130/FL100/TP B738/TB MOD#"
         "2612101131 47.45 8.55 4  1 B738\nUA /OV LSZH/TM 1131/FL100/TP B738/TB MOD");
    const auto all = stored();
    ASSERT_EQ(all.size(), 1U);
    EXPECT_DOUBLE_EQ(all[0].points[0].latitude, 47.45);
    EXPECT_TRUE(log.contains("CPirep::processPirepString: position out of range: 2612101130 999 8.55")) << log.all();
}

// A file that can't be opened is logged, and observers aren't told.
TEST_F(PirepTest, MissingFileChangesNothing) {
    product.ProcessDataFile((dir / "none.wdp").string());
    EXPECT_TRUE(log.contains("CPirep: std::ifstream::good() is false for filename: "));
    EXPECT_EQ(observer.calls, 0);
}

}  // namespace
}  // namespace pireptest
