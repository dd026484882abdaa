#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "tests/weather/text/TextProductTestSupport.h"
#include "weather/text/Pirep.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pireptest {
namespace {

using wxtexttest::ObserverCount;

std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

TEST(PirepDecoderTest, WellFormedRecord) {
    TextProductInfo info;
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
        PirepDecoder().processPirepString(
            std::string("2612101130 47 8 ") + c.turbulence + " " + c.icing + " 0 X\nTEXT", info);
        EXPECT_EQ(info.symbolIds, c.symbols) << c.turbulence << "/" << c.icing;
    }
}

TEST(PirepDecoderTest, RejectedRecords) {
    kivtest::CapturingLogWriter log;
    const struct {
        const char* record;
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
        try {
            PirepDecoder().processPirepString(c.record, info);
            ADD_FAILURE() << "accepted: " << c.record;
        } catch (const std::exception& e) {
            if (c.message != nullptr) {
                EXPECT_NE(std::string(e.what()).find(std::string("CPirep::processPirepString: ") + c.message),
                          std::string::npos)
                    << e.what();
            }
        }
    }
    TextProductInfo info;
    EXPECT_THROW(PirepDecoder().processPirepString("2612101130 north 8 3 3 0 X\nT", info), std::invalid_argument);
    EXPECT_THROW(PirepDecoder().processPirepString("2612101130 47 8 3 3 99999999999 X\nT", info), std::out_of_range);
    // The reader logs once for a whole file; a refused record has no line of its own.
    EXPECT_EQ(log.all(), "");
}

class PirepTest : public ::testing::Test {
protected:
    PirepTest() { product.addObserver(observer.binding()); }

    void read(const std::string& name, const std::string& content) {
        kivtest::writeFile(dir / name, content);
        product.ProcessDataFile((dir / name).string());
    }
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
    EXPECT_EQ(all[0].body, "SECOND");
    EXPECT_EQ(all[1].body, "FIRST");
    EXPECT_EQ(all[2].body, "FIRST");
    EXPECT_TRUE(log.contains("CPirep::ProcessDataFile: Can't parse 1 of 4 records of " + (dir / "p1.wdp").string() +
                             ", the first: CPirep::processPirepString: invalid time: garbage"))
        << log.all();
    EXPECT_EQ(observer.calls, 1);
}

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
    EXPECT_EQ(observer.calls, 3);
}

TEST_F(PirepTest, VectorIsAppendedTo) {
    read("p1.wdp", kFile);
    std::vector<TextProductInfo> all(1);
    all[0].caption = "earlier";
    product.GetPirepVector(all);
    ASSERT_EQ(all.size(), 4U);
    EXPECT_EQ(all[0].caption, "earlier");
}

TEST_F(PirepTest, PurgeKeepsTwoHours) {
    read("p1.wdp", kFile);
    clock.set(at("20261210T123000"));  // SECOND exactly 7200 seconds old
    product.PurgeOld();
    EXPECT_EQ(stored().size(), 3U);
    EXPECT_EQ(observer.calls, 1);
    clock.advance(1);
    product.PurgeOld();
    EXPECT_EQ(stored().size(), 2U);
    EXPECT_EQ(observer.calls, 2);
}

TEST(PirepDecoderTest, ThePolesAndTheDateLineAreInRange) {
    for (const char* place : {"90 180", "-90 -180", "0 0"}) {
        TextProductInfo info;
        PirepDecoder().processPirepString(std::string("2612101130 ") + place + " 3 3 0 X\nT", info);
        EXPECT_EQ(info.points.size(), 1U) << place;
    }
}

TEST_F(PirepTest, AReportAtALatitudeOf999IsNotStored) {
    read("p3.wdp",
         "2612101130 999 8.55 4  1 B738\nUA /OV LSZH/TM 1130/FL100/TP B738/TB MOD#"
         "2612101131 47.45 8.55 4  1 B738\nUA /OV LSZH/TM 1131/FL100/TP B738/TB MOD");
    const auto all = stored();
    ASSERT_EQ(all.size(), 1U);
    EXPECT_DOUBLE_EQ(all[0].points[0].latitude, 47.45);
    EXPECT_TRUE(log.contains("CPirep::processPirepString: position out of range: 2612101130 999 8.55")) << log.all();
}

TEST_F(PirepTest, MissingFileChangesNothing) {
    product.ProcessDataFile((dir / "none.wdp").string());
    EXPECT_TRUE(log.contains("CPirep: std::ifstream::good() is false for filename: "));
    EXPECT_EQ(observer.calls, 0);
}

}  // namespace
}  // namespace pireptest
