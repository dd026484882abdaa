/*
 * Tests the store of airport weather reports: how files of '#'-separated records become METAR, TAF
 * and D-ATIS entries per airport, which reports replace others, when they expire and which
 * observers hear of it. Most tests write a file into a temporary folder, have it read on their own
 * thread and then query the airport. Two others involve threads, one reading while a file is held
 * halfway and one using the product's queue. Time comes from a fake clock, so ages can be tested
 * to the second.
 */
#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "tests/weather/text/TextProductTestSupport.h"
#include "weather/text/CAirportWx.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <utility>

namespace cairportwxtest {
namespace {

using wxtexttest::ObserverCount;

std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

// The time is written as year, month, day, hour and minute in two digits each: "2612101150" is
// 11:50 on 10 December 2026. With the default header, a report "X" for EDDF becomes "2612101150
// EDDF 9999 240 5 25 050 X".
std::string metar(const char* time, const char* icao, const char* text, const char* header = "9999 240 5 25 050") {
    return std::string(time) + " " + icao + " " + header + " " + text;
}

class CAirportWxTest : public ::testing::Test {
protected:
    // One observer hears of every change and the others of a single kind. Kind 3 has no reports,
    // and its observer is there to show that it is not called.
    CAirportWxTest() {
        product.addObserver(all.binding());
        product.AddKindObserver(0, metars.binding());
        product.AddKindObserver(1, tafs.binding());
        product.AddKindObserver(2, datis.binding());
        product.AddKindObserver(3, ignored.binding());
    }

    /// Writes a file of '#'-separated records (with the header piece) and reads it.
    void read(const std::string& name, const std::vector<std::string>& records) {
        // What stands before the first '#' is not read as a record, so a header has to be there or
        // the first record would be lost.
        std::string content = "HEADER";
        for (const std::string& record : records) {
            content += "#" + record;
        }
        // The file name is part of the test input, because the kind of report is picked from the
        // path.
        kivtest::writeFile(dir / name, content);
        product.ProcessDataFile((dir / name).string());
    }

    // An unknown airport fails the expectation but still returns an empty list, so check the size
    // before calling front() where the airport may be absent.
    std::list<MetarReport> metarsOf(const std::string& icao) {
        AirportWxRecord record;
        EXPECT_TRUE(product.GetAirportWx(icao, record));
        return record.metars;
    }

    // The clock and the log are declared before the product, so they are in place when it is built
    // and outlast it.
    kivtest::FakeTime clock{at("20261210T120000")};
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
    CAirportWx product{nullptr};
    ObserverCount all, metars, tafs, datis, ignored;
};

TEST_F(CAirportWxTest, KindsAndNames) {
    EXPECT_EQ(product.getProductId(), 5);
    EXPECT_EQ(product.kindName(0), "Metarsi");
    EXPECT_EQ(product.kindName(1), "Tafsi");
    EXPECT_EQ(product.kindName(2), "DATISTi");
    EXPECT_EQ(product.getIssueTime(1, 2), 0);
}

TEST_F(CAirportWxTest, MetarFileFillsTheSummaryAndTellsObserversOnce) {
    read("metars_1.wdp", {metar("2612101150", "EDDF", "EDDF 101150Z"), metar("2612101150", "KJFK", "KJFK 101151Z", "UNK UNK 1 5 100")});
    MetarInfo info;
    ASSERT_TRUE(product.GetMetarInfo("EDDF", info));
    EXPECT_EQ(info.icao, "EDDF");
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.windDirection, 240);
    EXPECT_EQ(info.cloudCover, "Scattered");
    EXPECT_EQ(info.flightCategory, "VMC");
    ASSERT_TRUE(product.GetMetarInfo("KJFK", info));
    EXPECT_EQ(info.cloudCover, "Overcast");
    // With UNK in the header the airport is still stored, but its flight category stays empty.
    EXPECT_EQ(info.flightCategory, "");
    // Observers are told per file, not per record: two airports came in, yet each count is 1.
    EXPECT_EQ(all.calls, 1);
    EXPECT_EQ(metars.calls, 1);
    EXPECT_EQ(tafs.calls, 0);
    EXPECT_EQ(ignored.calls, 0);
    EXPECT_FALSE(product.GetMetarInfo("LOWW", info));
}

TEST_F(CAirportWxTest, KindComesFromThePath) {
    // The name holds both "tafs" and "datis", and the record has to be taken as a TAF.
    read("xx_tafs_datis.wdp", {"2612101100 EDDF TAF EDDF 101100Z 1012/1118 24010KT"});
    read("datis_1.wdp", {"2612101100 EDDF INFO A 1150Z"});
    AirportWxRecord record;
    ASSERT_TRUE(product.GetAirportWx("EDDF", record));
    // The group 1012/1118 ends on the 11th at 18 hours, while the month and year are not in it.
    EXPECT_EQ(record.taf.validTo, at("20261211T180000"));
    EXPECT_EQ(record.datis.reportText, "EDDF INFO A 1150Z");
    EXPECT_TRUE(record.metars.empty());
    EXPECT_EQ(tafs.calls, 1);
    EXPECT_EQ(datis.calls, 1);
    EXPECT_EQ(all.calls, 2);
    MetarInfo info;
    EXPECT_FALSE(product.GetMetarInfo("EDDF", info));  // only a TAF and a D-ATIS
}

TEST_F(CAirportWxTest, PiecesThatHoldNoRecord) {
    // Without any '#' the whole file is one piece, and that piece counts as the header.
    kivtest::writeFile(dir / "metars_a.wdp", metar("2612101150", "EDDF", "EDDF 101150Z"));
    product.ProcessDataFile((dir / "metars_a.wdp").string());
    AirportWxRecord record;
    EXPECT_FALSE(product.GetAirportWx("EDDF", record));  // the only piece is the header

    // 16 characters are skipped, 17 are read.
    read("tafs_b.wdp", {"2612101150 EDDF "});
    EXPECT_FALSE(product.GetAirportWx("EDDF", record));
    // Ten digits, a space, four letters and a space make 16 characters, so the single "1" is the
    // 17th and the shortest possible text.
    read("tafs_c.wdp", {"2612101150 EDDF 1"});
    EXPECT_TRUE(product.GetAirportWx("EDDF", record));
}

TEST_F(CAirportWxTest, BadRecordsAreLoggedAndSkipped) {
    // The four pieces are a wind that is no number, a good record, a time that starts with a
    // letter, and 17 control characters, which are just long enough not to be skipped for their
    // length.
    read("metars_c.wdp", {metar("2612101150", "EDDF", "X", "9999 abc 5 25 050"), metar("2612101150", "LOWW", "LOWW TEXT"),
                          metar("A612101150", "LSZH", "LSZH TEXT"), "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11"});
    AirportWxRecord record;
    EXPECT_FALSE(product.GetAirportWx("EDDF", record));
    EXPECT_TRUE(log.contains("Incorrect metarfile: "));
    EXPECT_TRUE(product.GetAirportWx("LOWW", record));
    // A time that cannot be read stores no report, and no airport for it.
    EXPECT_FALSE(product.GetAirportWx("LSZH", record));
    // The bad records neither stop the file nor cause calls of their own; observers hear once of
    // the file.
    EXPECT_EQ(metars.calls, 1);
}

TEST_F(CAirportWxTest, AirportsPastTheBoundAreNotStoredAndLoggedOnce) {
    // Writes the number in base 26 with the lowest digit first: 0 gives "AAAA", 1 gives "BAAA" and
    // 26 gives "ABAA". Four letters allow 456976 names, so none repeats here.
    const auto identifier = [](std::size_t i) {
        std::string id;
        for (int k = 0; k < 4; ++k, i /= 26) {
            id += static_cast<char>('A' + i % 26);
        }
        return id;
    };
    std::vector<std::string> records;
    for (std::size_t i = 0; i < CAirportWx::kMaxAirports + 5; ++i) {
        records.push_back(metar("2612101150", identifier(i).c_str(), "T"));
    }
    // An airport kept goes on taking reports.
    records.push_back(metar("2612101155", identifier(0).c_str(), "NEWER"));
    // Captures from warnings upwards, so that lines of lower levels do not upset the count of
    // exactly one.
    const kivtest::CapturingLogWriter warnings(zuz::LOG_WARN);
    read("metars_many.wdp", records);

    AirportWxRecord record;
    EXPECT_TRUE(product.GetAirportWx(identifier(CAirportWx::kMaxAirports - 1), record));
    EXPECT_FALSE(product.GetAirportWx(identifier(CAirportWx::kMaxAirports), record));
    // The bound is on new airports, not on reports: the first airport still gets its second report
    // after five others were turned away.
    ASSERT_EQ(metarsOf(identifier(0)).size(), 2U);
    EXPECT_EQ(metarsOf(identifier(0)).front().reportText, "NEWER");
    const auto lines = warnings.lines();
    ASSERT_EQ(lines.size(), 1U) << warnings.all();
    EXPECT_NE(lines.front().text.find(": 5 reports of airports beyond the 30000 kept not stored, the first of \"" +
                                      identifier(CAirportWx::kMaxAirports) + "\""),
              std::string::npos)
        << lines.front().text;

    // Later files: every airport kept takes its reports, no other comes in.
    std::vector<std::string> later;
    // Steps of 997 sample the kept airports without writing them all: 0, 997 and so on up to
    // 29910, 31 in total.
    for (std::size_t i = 0; i < CAirportWx::kMaxAirports + 5; i += 997) {
        later.push_back(metar("2612101200", identifier(i).c_str(), "LATER"));
    }
    read("metars_later.wdp", later);
    for (std::size_t i = 0; i < CAirportWx::kMaxAirports; i += 997) {
        EXPECT_EQ(metarsOf(identifier(i)).front().reportText, "LATER") << identifier(i);
    }
    // This airport was among the five refused in the first file, and it stays unknown.
    EXPECT_FALSE(product.GetAirportWx(identifier(CAirportWx::kMaxAirports + 2), record));
}

TEST(CAirportWxFileTest, TheScreensReadTheStoredAirportsWhileAFileIsDecoded) {
    const kivtest::FakeTime clock{at("20261210T120000")};
    const kivtest::TempDir dir;
    kivtest::writeFile(dir / "metars_1.wdp", "H#" + metar("2612101150", "EDDF", "FIRST"));
    kivtest::writeFile(dir / "metars_2.wdp", "H#" + metar("2612101155", "EDDF", "SECOND") + "#" +
                                                 metar("2612101155", "LOWW", "NEW"));
    wxtexttest::HeldProduct<CAirportWx> product;
    product.ProcessDataFile((dir / "metars_1.wdp").string());

    // The hold has to be set up before the reading starts, or the file could be through before
    // anyone waits for it.
    auto held = product.holdNextFile();
    auto reading = std::async(std::launch::async, [&] { product.ProcessDataFile((dir / "metars_2.wdp").string()); });
    held.wait();
    // Read on another thread, so that a read kept waiting fails the test instead of hanging it.
    auto screen = std::async(std::launch::async, [&] {
        AirportWxRecord record;
        product.GetAirportWx("EDDF", record);
        MetarInfo info;
        return std::make_pair(record, product.GetMetarInfo("LOWW", info));
    });
    // The outcome is noted while the file is still held; after letGo a blocked reader would finish
    // as well and prove nothing.
    const bool read = screen.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Let go before the first assertion that can leave the test: the futures of std::async wait
    // for their tasks when destroyed, so an early return with the file still held would hang.
    product.letGo();
    reading.get();
    ASSERT_TRUE(read) << "the screen waited behind the file";
    const auto [during, newAirportSeen] = screen.get();
    ASSERT_EQ(during.metars.size(), 1U);  // the airports before the file
    EXPECT_EQ(during.metars.front().reportText, "FIRST");
    // The second file's airports become visible together once it is done, not one by one.
    EXPECT_FALSE(newAirportSeen);

    AirportWxRecord after;
    ASSERT_TRUE(product.GetAirportWx("EDDF", after));
    ASSERT_EQ(after.metars.size(), 2U);
    EXPECT_EQ(after.metars.front().reportText, "SECOND");
    EXPECT_TRUE(product.GetAirportWx("LOWW", after));
}

TEST_F(CAirportWxTest, ARefusedRecordIsLoggedWithTheFileAndTheConversionsWords) {
    read("metars_d.wdp",
         {metar("2612101150", "EDDF", "EDDF 101150Z 24010KT 9999 FEW025 08/03 Q1015", "9999 240 ten 25 050"),
          metar("2612101150", "LOWW", "LOWW 101150Z 30012KT CAVOK 06/M01 Q1021")});
    const std::string path = (dir / "metars_d.wdp").string();
    // The third header field, "ten", is what fails to convert. The log line gives the path first
    // and then the text of the conversion's exception.
    EXPECT_TRUE(log.contains("Incorrect metarfile: " + path + "\ninvalid stod argument\n")) << log.all();
    AirportWxRecord record;
    EXPECT_FALSE(product.GetAirportWx("EDDF", record));
    EXPECT_TRUE(product.GetAirportWx("LOWW", record));
}

TEST_F(CAirportWxTest, ATafValidToAnHourThatDoesNotExistIsNotValid) {
    // The end 1199 means hour 99 on the 11th. The report itself is still stored, only without a
    // validity.
    read("tafs_d.wdp", {"2612101100 EDDF TAF EDDF 101100Z 1012/1199 24010KT 9999 BKN030"});
    AirportWxRecord record;
    ASSERT_TRUE(product.GetAirportWx("EDDF", record));
    EXPECT_FALSE(record.taf.valid);
    EXPECT_EQ(record.taf.validTo, 0);
}

TEST_F(CAirportWxTest, MissingFileIsLoggedWithoutNotifying) {
    product.ProcessDataFile((dir / "missing.wdp").string());
    EXPECT_TRUE(log.contains("CAirportWx: std::ifstream::fail() is true for filename: "));
    // Nothing was read, so nothing changed and no observer may be called.
    EXPECT_EQ(all.calls, 0);
}

TEST_F(CAirportWxTest, MetarListKeepsTheThreeNewestWithoutRepetitions) {
    read("metars_1.wdp", {metar("2612101050", "EDDF", "A"), metar("2612101150", "EDDF", "B")});
    // Time and text both match the stored report, which makes it a repetition.
    read("metars_2.wdp", {metar("2612101150", "EDDF", "B")});  // the same report again
    auto list = metarsOf("EDDF");
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list.front().reportText, "B");

    // Older than everything with room left: appended.
    read("metars_3.wdp", {metar("2612100950", "EDDF", "OLD")});
    list = metarsOf("EDDF");
    ASSERT_EQ(list.size(), 3U);
    EXPECT_EQ(list.back().reportText, "OLD");

    // Older still with the list full: dropped. Newer: the oldest goes.
    read("metars_4.wdp", {metar("2612100850", "EDDF", "OLDER"), metar("2612101220", "EDDF", "NEW")});
    list = metarsOf("EDDF");
    std::vector<std::string> texts;
    for (const auto& m : list) texts.push_back(m.reportText);
    // The list was B, A and OLD, from 11:50, 10:50 and 09:50. The report of 08:50 finds no room,
    // and the one of 12:20 enters at the front and pushes OLD out.
    EXPECT_EQ(texts, (std::vector<std::string>{"NEW", "B", "A"}));

    // Same time, other text: put in front of the stored one.
    read("metars_5.wdp", {metar("2612101220", "EDDF", "CORRECTED")});
    list = metarsOf("EDDF");
    EXPECT_EQ(list.front().reportText, "CORRECTED");
    // The corrected report is added rather than swapped in, so with the list full an earlier one
    // has to go.
    EXPECT_EQ(list.size(), 3U);
}

TEST_F(CAirportWxTest, TafAndDatisAreReplacedOnlyByNewerOnes) {
    read("tafs_1.wdp", {"2612101100 EDDF TAF FIRST 1012/1118 X"});
    read("tafs_2.wdp", {"2612101100 EDDF TAF SECOND 1012/1118 X"});
    AirportWxRecord record;
    ASSERT_TRUE(product.GetAirportWx("EDDF", record));
    // An equal time is not newer, so the first TAF stays although the text differs.
    EXPECT_EQ(record.taf.reportText, "EDDF TAF FIRST 1012/1118 X");
    // One minute later is enough to replace it, even though this report has no validity group and
    // so ends up not valid.
    read("tafs_3.wdp", {"2612101101 EDDF TAF THIRD NO GROUP"});
    ASSERT_TRUE(product.GetAirportWx("EDDF", record));
    EXPECT_EQ(record.taf.reportText, "EDDF TAF THIRD NO GROUP");
    EXPECT_FALSE(record.taf.valid);
    EXPECT_EQ(record.taf.validTo, 0);
}

TEST_F(CAirportWxTest, ExpiryFollowsTheTimeSource) {
    read("metars_1.wdp", {metar("2612101100", "EDDF", "M")});
    // The first TAF ended at 11:00, before the clock's 12:00, yet reading stores it; only
    // CheckExpiry removes it.
    read("tafs_1.wdp", {"2612101000 EDDF TAF 1010/1011 X", "2612101100 LOWW TAF NO GROUP"});
    read("datis_1.wdp", {"2612101100 EDDF INFO A"});
    const int before = all.calls;

    clock.set(at("20261210T121500"));  // METAR exactly 75 minutes old, TAF ended at 11:00
    product.CheckExpiry();
    // The limit itself still counts as current: 11:00 to 12:15 is exactly 75 minutes, and one
    // second more makes the METAR outdated.
    EXPECT_FALSE(metarsOf("EDDF").front().outdated);
    EXPECT_EQ(tafs.calls, 2);
    EXPECT_EQ(metars.calls, 1);
    // The general observer hears once of the whole check.
    EXPECT_EQ(all.calls, before + 1);
    AirportWxRecord record;
    ASSERT_TRUE(product.GetAirportWx("EDDF", record));
    // A time of 0 marks a slot without a report; the airport's record stays.
    EXPECT_EQ(record.taf.time, 0);
    ASSERT_TRUE(product.GetAirportWx("LOWW", record));
    EXPECT_NE(record.taf.time, 0);  // no end of validity: never reset

    clock.advance(1);
    product.CheckExpiry();
    EXPECT_TRUE(metarsOf("EDDF").front().outdated);
    EXPECT_EQ(metars.calls, 2);
    EXPECT_EQ(tafs.calls, 2);
    EXPECT_EQ(all.calls, before + 2);
    product.CheckExpiry();
    EXPECT_EQ(all.calls, before + 2);  // nothing changed

    // The D-ATIS of 11:00 is now exactly 180 minutes old, which again is not yet too old.
    clock.set(at("20261210T140000"));
    product.CheckExpiry();
    EXPECT_EQ(datis.calls, 1);  // exactly 180 minutes
    clock.advance(1);
    product.CheckExpiry();
    EXPECT_EQ(datis.calls, 2);
    ASSERT_TRUE(product.GetAirportWx("EDDF", record));
    EXPECT_EQ(record.datis.time, 0);
    EXPECT_EQ(record.metars.size(), 1U);  // outdated METARs stay
}

TEST_F(CAirportWxTest, FilesQueuedOnTheThreadAreProcessed) {
    kivtest::writeFile(dir / "metars_q.wdp", "H#" + metar("2612101150", "EDDF", "Q"));
    product.onTileFile((dir / "metars_q.wdp").string(), 0);
    // The file is read on the product's own thread, so the results may be checked only after it
    // has gone idle.
    ASSERT_TRUE(product.waitUntilIdle(std::chrono::seconds(5)));
    MetarInfo info;
    EXPECT_TRUE(product.GetMetarInfo("EDDF", info));
    EXPECT_EQ(all.calls, 1);
}

}  // namespace
}  // namespace cairportwxtest
