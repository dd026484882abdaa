/*
 * Takes weather packages through the real descriptor manager into the text products and checks
 * what the products then show. The fixture registers text tile data for the five sources and opens
 * a store in a temporary folder; store() feeds it a package, the manager tells the products of new
 * data, and their threads read the files. Results are therefore read after waitUntilIdle. The
 * cases cover one package, a later one, an older one that arrives late, and a second manager
 * started over the same folder.
 */
#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tests/weather/text/TextProductTestSupport.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/text/CAirportWx.h"
#include "weather/text/Pirep.h"
#include "weather/text/Sigmet.h"
#include "weather/tiledata/TileDataText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace textproductstoretest {
namespace {

using namespace std::chrono_literals;
using wxtexttest::ObserverCount;

std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

/// Text products over a real descriptor manager: a stored package reaches the products
/// through the new-data callbacks, the text tile data and the processing threads.
class TextProductStoreTest : public ::testing::Test {
protected:
    // The tile data creators are registered before Init, so that the manager can build the tiles
    // of these sources from the moment it opens its folder.
    TextProductStoreTest() {
        for (const char* name : {"Metarsi", "Tafsi", "DATISTi", "PIREPS", "Sigmetsi"}) {
            Zava::TileDataFactory::Instance().Register(
                name, std::make_unique<Zava::DerivedCreator<Zava::TileDataText, Zava::BaseTileData>>());
        }
        Zava::WxDescriptorManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        param.defaultMaxAge = -1;
        manager.Init(param);
    }
    // This body runs before the members are destroyed, so the manager still exists when the
    // factory singleton goes; the next test registers its creators anew.
    ~TextProductStoreTest() override { Zava::TileDataFactory::DestroyInstance(); }

    // The bytes live until storeReceivedData returns. The tests wait for idle products right after
    // this call, so the new files have to be queued by then.
    void store(const kivtest::WxPackageBuilder& package) {
        const std::string bytes = package.bytes();
        manager.storeReceivedData(bytes.data(), bytes.size());
    }

    // T is declared before the clock, which is initialised from it. The manager comes last, so it
    // is built when the clock, the folders and the log are in place and is destroyed before them.
    const std::int64_t T = at("20261210T120000");
    kivtest::FakeTime clock{T};
    kivtest::TempPlatformFolders folders;
    kivtest::CapturingLogWriter log;
    Zava::WxDescriptorManager manager;
};

TEST_F(TextProductStoreTest, StoredPackageReachesEveryTextProduct) {
    CAirportWx airports(&manager);
    Pirep pireps(&manager);
    Sigmet sigmets(&manager);
    ObserverCount allAirports, tafObservers, pirepObservers, sigmetObservers;
    // The observers are added before the package is stored, otherwise the calls counted at the end
    // would be missed.
    airports.addObserver(allAirports.binding());
    airports.AddKindObserver(1, tafObservers.binding());
    pireps.addObserver(pirepObservers.binding());
    sigmets.addObserver(sigmetObservers.binding());

    // The windows run from this issue, 11:00, to T, the clock's time, so a query at the current
    // time falls on their end.
    const std::int64_t issue = T - 3600;
    kivtest::WxPackageBuilder package;
    package.tile("Metarsi", issue, issue, T, {"24-3", "H#2612101150 EDDF 9999 240 5 25 050 EDDF 101150Z", false, "", "", ""})
        .tile("Metarsi", issue, issue, T, {"25-1", "H#2612101150 KJFK 1000 UNK UNK 3 100 KJFK 101151Z", true, "", "", ""})
        .tile("Tafsi", issue, issue, T, {"24-3", "H#2612101100 EDDF TAF 1012/1118 X", false, "", "Tafsi/tafs_24-3_1.txt", ""})
        .tile("PIREPS", issue, issue, T, {"24-3", "2612101130 47 8 3 3 1 A\nREPORT", false, "", "", ""})
        .tile("Sigmetsi", issue, issue, T,
              {"24-3", "2612101600\n1\n8 47\nEDWW SIGMET 1 VALID X\nFIR SEV ICE\n", false, "", "", ""});
    store(package);

    ASSERT_TRUE(airports.waitUntilIdle(5s));
    ASSERT_TRUE(pireps.waitUntilIdle(5s));
    ASSERT_TRUE(sigmets.waitUntilIdle(5s));

    MetarInfo info;
    ASSERT_TRUE(airports.GetMetarInfo("EDDF", info));
    EXPECT_EQ(info.flightCategory, "VMC");
    ASSERT_TRUE(airports.GetMetarInfo("KJFK", info));
    EXPECT_EQ(info.flightCategory, "IMC");  // 1 km, overcast at 300 ft
    AirportWxRecord record;
    ASSERT_TRUE(airports.GetAirportWx("EDDF", record));
    // The report gives just day and hour: 1012/1118 runs from the 10th 12:00 to the 11th 18:00.
    // Year and month are not in that group, yet the result has to be the full date.
    EXPECT_EQ(record.taf.validTo, at("20261211T180000"));
    // The zeros have no effect, as the product asks at the current time; the answer is the issue
    // of the METAR window.
    EXPECT_EQ(airports.getIssueTime(0, 0), issue);
    // One call per file: two METAR files and one TAF file.
    EXPECT_EQ(allAirports.calls, 3);
    // This observer was added for kind 1 and hears of the one TAF file, not of the two METAR
    // files.
    EXPECT_EQ(tafObservers.calls, 1);

    std::vector<TextProductInfo> found;
    pireps.GetPirepVector(found);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].body, "REPORT");
    sigmets.GetSigmetVector(found);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].caption, "SEV ICE");
    // The base class tells its observers of new data once; the file read tells them again.
    EXPECT_EQ(pirepObservers.calls, 2);
    EXPECT_EQ(sigmetObservers.calls, 2);
}

}  // namespace

namespace {

// Stores two packages ten minutes apart and expects the second to add to the reports of the first
// instead of replacing them.
TEST_F(TextProductStoreTest, LaterPackagesReachTheProductsToo) {
    CAirportWx airports(&manager);
    Pirep pireps(&manager);
    ObserverCount allAirports;
    airports.addObserver(allAirports.binding());

    kivtest::WxPackageBuilder first;
    first.tile("Metarsi", T - 3600, T - 3600, T - 1800, {"24-3", "H#2612101100 EDDF 9999 240 5 25 050 OLD", false, "", "", ""})
        .tile("PIREPS", T - 3600, T - 3600, T - 1800, {"24-3", "2612101100 47 8 3 3 1 A\nOLD", false, "", "", ""});
    store(first);
    ASSERT_TRUE(airports.waitUntilIdle(5s));
    ASSERT_TRUE(pireps.waitUntilIdle(5s));

    // The second window ends at T, which is ten minutes back once the clock has moved.
    clock.advance(600);
    kivtest::WxPackageBuilder second;
    second.tile("Metarsi", T - 600, T - 600, T, {"24-3", "H#2612101150 EDDF 9999 240 5 25 050 NEW", false, "", "", ""})
        .tile("PIREPS", T - 600, T - 600, T, {"24-3", "2612101150 47 8 3 3 1 A\nNEW", false, "", "", ""});
    store(second);
    ASSERT_TRUE(airports.waitUntilIdle(5s));
    ASSERT_TRUE(pireps.waitUntilIdle(5s));

    AirportWxRecord record;
    ASSERT_TRUE(airports.GetAirportWx("EDDF", record));
    ASSERT_EQ(record.metars.size(), 2U);
    // METARs are held newest first, while the PIREPs below come newest last, hence front() here
    // and back() there.
    EXPECT_EQ(record.metars.front().reportText, "NEW");
    std::vector<TextProductInfo> found;
    pireps.GetPirepVector(found);
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found.back().body, "NEW");
    // Each package brings one METAR file and no TAF or DATIS, so two files make two calls.
    EXPECT_EQ(allAirports.calls, 2);
}

}  // namespace

namespace {

// Stores the newer reply first and the older one after it. Which report is shown has to follow
// from the times of the reports, not from the order in which the files arrive.
TEST_F(TextProductStoreTest, AnOlderReplyThatArrivesAfterANewerOneNeverReplacesItsText) {
    CAirportWx airports(&manager);
    Pirep pireps(&manager);
    Sigmet sigmets(&manager);
    // Two automatic updates 5 minutes apart, both asked when the ground service came back: airport reports and
    // PIREPs two hours back, TAFs and SIGMETs from 1970 on, each file named as the ground names it.
    const auto reply = [](std::int64_t asked, const std::string& metar, const std::string& taf,
                          const std::string& datis, const std::string& pirep, const std::string& sigmet) {
        // Both replies use the same tile. Their TAF files even share one name and the issue 0,
        // while the DATIS names differ through the time in them.
        const std::string tile = "24-3";
        kivtest::WxPackageBuilder package;
        package.tile("Metarsi", asked - 7200, asked - 7200, asked, {tile, metar, false, "", "", ""})
            .tile("DATISTi", asked - 7200, asked - 7200, asked,
                  {tile, datis, false, "", "DATISTi/datis_" + tile + "_" + kivtest::WxPackageBuilder::timeText(asked - 7200) + ".wdp", ""})
            .tile("PIREPS", asked - 7200, asked - 7200, asked, {tile, pirep, false, "", "", ""})
            .tile("Tafsi", 0, 0, asked, {tile, taf, false, "", "Tafsi/tafs_24-3_19700101T000000.wdp", ""})
            .tile("Sigmetsi", 0, 0, asked, {tile, sigmet, false, "", "", ""});
        return package;
    };
    // MID, the METAR of 11:30, is in both replies, so four METARs arrive but three different ones
    // remain.
    const kivtest::WxPackageBuilder older =
        reply(T, "H#2612101100 EDDF 9999 240 5 25 050 OLD#2612101130 EDDF 9999 240 5 25 050 MID",
              "H#2612101100 EDDF TAF 1012/1118 OLD", "H#2612101130 EDDF INFO A",
              "2612101130 47 8 3 3 1 A\nOLD", "2612101600\n1\n8 47\nEDWW SIGMET 1 VALID X\nFIR SEV ICE\n");
    const kivtest::WxPackageBuilder newer =
        reply(T + 300, "H#2612101130 EDDF 9999 240 5 25 050 MID#2612101200 EDDF 9999 240 5 25 050 NEW",
              "H#2612101155 EDDF TAF 1012/1118 NEW", "H#2612101200 EDDF INFO B",
              "2612101155 47 8 3 3 1 A\nNEW", "2612101600\n1\n8 47\nEDWW SIGMET 2 VALID X\nFIR TC\n");

    // The clock moves to 12:05, where the window of the newer reply ends.
    clock.advance(300);
    store(newer);
    // The newer texts have to be read completely before the older package is stored; without this
    // wait both could be queued together and the late arrival would not be tested.
    ASSERT_TRUE(airports.waitUntilIdle(5s));
    ASSERT_TRUE(pireps.waitUntilIdle(5s));
    ASSERT_TRUE(sigmets.waitUntilIdle(5s));
    // Kept from before the older reply arrives, to prove below that the reply leaves the shown
    // issue time as it was.
    const std::int64_t issueShown = sigmets.getCurrentIssueTime();
    store(older);
    ASSERT_TRUE(airports.waitUntilIdle(5s));
    ASSERT_TRUE(pireps.waitUntilIdle(5s));
    ASSERT_TRUE(sigmets.waitUntilIdle(5s));

    AirportWxRecord record;
    ASSERT_TRUE(airports.GetAirportWx("EDDF", record));
    ASSERT_FALSE(record.metars.empty());
    EXPECT_EQ(record.metars.front().reportText, "NEW");
    std::vector<std::string> metars;
    for (const MetarReport& metar : record.metars) {
        metars.push_back(metar.reportText);
    }
    EXPECT_EQ(metars, (std::vector<std::string>{"NEW", "MID", "OLD"})) << "each report once, newest first";
    EXPECT_EQ(record.taf.reportText, "EDDF TAF 1012/1118 NEW");
    // INFO B is of 12:00 and INFO A of 11:30, so the file read last does not win.
    EXPECT_EQ(record.datis.reportText, "EDDF INFO B");
    // This is the time of the newest METAR, 12:00, and not the issue of its window, which is
    // 10:05.
    EXPECT_EQ(airports.getCurrentIssueTime(), at("20261210T120000"));

    std::vector<TextProductInfo> found;
    pireps.GetPirepVector(found);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.back().body, "NEW");
    sigmets.GetSigmetVector(found);
    std::vector<std::string> captions;
    for (const TextProductInfo& sigmet : found) {
        captions.push_back(sigmet.caption);
    }
    // TC is the caption of SIGMET 2 from the newer reply. The check asks just that it is still
    // there and leaves open what else is listed.
    EXPECT_NE(std::find(captions.begin(), captions.end(), "TC"), captions.end());
    EXPECT_EQ(sigmets.getCurrentIssueTime(), issueShown);
    // The store's own search, as the map's issue time reads it, finds the newer window.
    EXPECT_EQ(manager.getIssueTime("Metarsi", T + 300, T + 300), T + 300 - 7200);
    // The TAF windows of both replies were stored under the issue 0, so 0 is a found issue here.
    EXPECT_EQ(manager.getIssueTime("Tafsi", T + 300, T + 300), 0);
}

TEST_F(TextProductStoreTest, FilesStoredByAnEarlierRunAreReadAtStart) {
    kivtest::WxPackageBuilder package;
    package.tile("Tafsi", T - 3600, T - 3600, T, {"24-3", "H#2612101100 EDDF TAF 1012/1118 X", false, "", "Tafsi/tafs_24-3_1.txt", ""})
        .tile("Sigmetsi", T - 3600, T - 3600, T, {"24-3", "2612101600\n0\nEDWW SIGMET 1 VALID X\nFIR TC\n", false, "", "", ""});
    store(package);

    // A second manager over the same folder stands for the restarted program. The products are
    // attached before Init, so that they are there when the manager finds the stored files.
    Zava::WxDescriptorManager restarted;
    CAirportWx airports(&restarted);
    Sigmet sigmets(&restarted);
    Zava::WxDescriptorManagerParam param;
    param.dataFolder = (folders.root() / "wx").string() + "/";
    param.defaultMaxAge = -1;
    restarted.Init(param);
    ASSERT_TRUE(airports.waitUntilIdle(5s));
    ASSERT_TRUE(sigmets.waitUntilIdle(5s));

    AirportWxRecord record;
    ASSERT_TRUE(airports.GetAirportWx("EDDF", record));
    EXPECT_EQ(record.taf.validTo, at("20261211T180000"));
    std::vector<TextProductInfo> found;
    sigmets.GetSigmetVector(found);
    // The 0 in the second line of this SIGMET is its number of points: a SIGMET without an area is
    // still listed.
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].caption, "TC");
}

TEST_F(TextProductStoreTest, SigmetsAndTafsAskedFrom1970AreShownAfterARestart) {
    // The ground answers the request for the window from 1970 on with that window, under the issue of 1970.
    kivtest::WxPackageBuilder package;
    package.tile("Tafsi", 0, 0, T, {"24-3", "H#2612101100 EDDF TAF 1012/1118 X", false, "", "Tafsi/tafs_24-3_1.txt", ""})
        .tile("Sigmetsi", 0, 0, T, {"24-3", "2612101600\n0\nEDWW SIGMET 1 VALID X\nFIR TC\n", false, "", "", ""});
    store(package);
    // Ten minutes pass before the restart, so the stored windows, which end at T, already lie in
    // the past.
    clock.advance(600);

    // As the program starts: the products wait for the store, which keeps three days of weather.
    Zava::WxDescriptorManager restarted;
    CAirportWx airports(&restarted);
    Sigmet sigmets(&restarted);
    Zava::WxDescriptorManagerParam param;
    param.dataFolder = (folders.root() / "wx").string() + "/";
    // Three days are 3 * 86400 = 259200 seconds. An age counted from the issue of 1970 would be
    // far beyond that and cost both files, although their windows ended just ten minutes ago.
    param.defaultMaxAge = 259200;
    restarted.Init(param);
    ASSERT_TRUE(airports.waitUntilIdle(5s));
    ASSERT_TRUE(sigmets.waitUntilIdle(5s));

    AirportWxRecord record;
    ASSERT_TRUE(airports.GetAirportWx("EDDF", record)) << "the airport's pop-up has its TAF";
    EXPECT_EQ(record.taf.validTo, at("20261211T180000"));
    std::vector<TextProductInfo> found;
    sigmets.GetSigmetVector(found);
    ASSERT_EQ(found.size(), 1U) << "the SIGMET layer has its SIGMET";
    EXPECT_EQ(found[0].caption, "TC");
}

}  // namespace
}  // namespace textproductstoretest
