// The "Issue Time" panel over the weather store the map draws from: packages of the demo
// ground, asked for over the windows the downloader asks text products for, go through the
// descriptor store into the text products, and the panel shows the time the reports drawn
// were issued, following each new delivery.
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/time/DateTimeText.h"
#include "screens/map/DataRecencyWindow.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/gui/GuiTest.h"
#include "tools/groundsim/lib/WeatherPackage.h"
#include "weather/data/WxDataManager.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/text/CAirportWx.h"
#include "weather/text/Pirep.h"
#include "weather/text/Sigmet.h"
#include "weather/text/TextData.h"
#include "weather/text/TextProductMakers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace datarecencystoredweathertest {
namespace {

constexpr int kSigmets = 4;
constexpr int kAirportWx = 5;
constexpr int kPireps = 10;
/// The tile over southern England and northern France.
constexpr const char* kTile = "26-6";

/// "hhmm" + "z" of the newest time the pattern's first group ("hhmm") finds in the texts.
std::string newestIn(const std::vector<std::string>& texts, const std::regex& pattern) {
    std::string newest;
    for (const std::string& text : texts) {
        for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern); match != std::sregex_iterator();
             ++match) {
            newest = std::max(newest, (*match)[1].str());
        }
    }
    return newest.empty() ? "none" : newest + "z";
}

class DataRecencyStoredWeatherTest : public kivtest::GuiTest {
protected:
    DataRecencyStoredWeatherTest() : GuiTest(200, 120) {}

    void SetUp() override {
        workingFolder.emplace(config.path());
        GuiTest::SetUp();
        data.setDescriptorManager(&descriptors);
        installTextProductMakers(data);
        data.activate();
        DataManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        param.updatePeriod = updatePeriod;
        data.setTickInterval(tick);
        data.Init(param);
        window = std::make_unique<Gui::DataRecencyWindow>();
        window->setTimeSource(&data);
    }
    void TearDown() override {
        // The periodic pass, when there is one, notifies the window: it ends first.
        data.deactivate();
        window.reset();
        GuiTest::TearDown();
        releaseAppConfigManager();
        workingFolder.reset();
    }

    /// One delivery of the demo ground for the windows the downloader asks for now: SIGMETs
    /// from 1970 on, airport reports and PIREPs of the last two hours.
    void deliver() {
        const std::int64_t now = currentTime();
        WxDescriptor request;
        for (const auto& [product, from] : {std::pair<std::string, std::int64_t>{"Sigmetsi", 0},
                                            {"Metarsi", now - 7200},
                                            {"PIREPS", now - 7200}}) {
            request[product][WxTimeRange(from, now)][WxTimeRange(from, now)].tiles[kTile] = WxTileEntry();
        }
        const std::string package = groundsim::WeatherPackageGenerator().makePackage(request);
        descriptors.storeReceivedData(package.data(), package.size());
        for (const int id : {kSigmets, kAirportWx, kPireps}) {
            auto* product = dynamic_cast<TextData*>(data.GetWxProduct(id));
            ASSERT_NE(product, nullptr);
            ASSERT_TRUE(product->waitUntilIdle(std::chrono::seconds(30)));
        }
    }

    std::string lineOf(const std::string& name) {
        for (const Gui::IssueTimeLine& line : window->getLines()) {
            if (line.name == name) {
                return line.time;
            }
        }
        return "no line";
    }

    /// The times the map's SIGMET, METAR and PIREP layers show, as the reports print them.
    std::string drawnSigmetTime() {
        std::vector<TextProductInfo> sigmets;
        dynamic_cast<Sigmet*>(data.GetWxProduct(kSigmets))->GetSigmetVector(sigmets);
        std::vector<std::string> bodies;
        for (const TextProductInfo& sigmet : sigmets) {
            bodies.push_back(sigmet.body);
        }
        return newestIn(bodies, std::regex(R"(VALID \d\d(\d{4})/)"));
    }
    std::string drawnMetarTime() {
        std::vector<std::string> reports;
        for (const char* icao : {"EGLL", "EGKK", "EGKA"}) {
            AirportWxRecord record;
            if (dynamic_cast<CAirportWx*>(data.getAirportWxProduct())->GetAirportWx(icao, record) &&
                !record.metars.empty()) {
                reports.push_back(record.metars.front().reportText);
            }
        }
        return newestIn(reports, std::regex(R"(METAR \w{4} \d\d(\d{4})Z)"));
    }
    std::string drawnPirepTime() {
        std::vector<TextProductInfo> pireps;
        dynamic_cast<Pirep*>(data.GetWxProduct(kPireps))->GetPirepVector(pireps);
        std::vector<std::string> bodies;
        for (const TextProductInfo& pirep : pireps) {
            bodies.push_back(pirep.body);
        }
        return newestIn(bodies, std::regex(R"(/TM (\d{4}))"));
    }

    /// The periodic pass of the aging products: none unless a test asks for it.
    std::int32_t updatePeriod = -1;
    std::chrono::milliseconds tick{1000};
    kivtest::FakeTime time{parseIsoDateTime("20261215T010700", false)};
    kivtest::TempPlatformFolders folders;
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
    std::unique_ptr<Gui::DataRecencyWindow> window;

private:
    kivtest::TempDir config;
    std::optional<kivtest::ScopedWorkingFolder> workingFolder;
};

TEST_F(DataRecencyStoredWeatherTest, ThePanelShowsWhenTheTextReportsDrawnWereIssuedAndFollowsNewOnes) {
    deliver();
    ASSERT_EQ(drawnSigmetTime(), "0000z") << "the demo SIGMETs of the four hours from midnight";
    for (const int id : {kSigmets, kAirportWx, kPireps}) {
        window->refreshProduct(id);
    }
    EXPECT_EQ(lineOf("SIGMET"), drawnSigmetTime());
    EXPECT_EQ(lineOf("Airport Wx"), drawnMetarTime());
    EXPECT_EQ(lineOf("PIREP"), drawnPirepTime());
    EXPECT_EQ(lineOf("Airport Wx"), "0107z");

    // Twenty minutes on, the next delivery alone brings the lines up to date.
    time.advance(20 * 60);
    deliver();
    EXPECT_EQ(drawnMetarTime(), "0127z");
    EXPECT_EQ(lineOf("SIGMET"), drawnSigmetTime());
    EXPECT_EQ(lineOf("Airport Wx"), drawnMetarTime());
    EXPECT_EQ(lineOf("PIREP"), drawnPirepTime());
}

/// The program's periodic pass (every 60 ticks of one second) on ticks of a millisecond.
class DataRecencyPeriodicPassTest : public DataRecencyStoredWeatherTest {
protected:
    DataRecencyPeriodicPassTest() {
        updatePeriod = 60;
        tick = std::chrono::milliseconds(1);
    }

    std::size_t drawnSigmets() {
        std::vector<TextProductInfo> sigmets;
        dynamic_cast<Sigmet*>(data.GetWxProduct(kSigmets))->GetSigmetVector(sigmets);
        return sigmets.size();
    }
};

// SIGMETs stay on the map until the first periodic pass after the end of their validity, about a minute at
// most, and the panel follows: once none is drawn it has no SIGMET time to show.
TEST_F(DataRecencyPeriodicPassTest, SigmetsLeaveTheMapAndThePanelAtTheFirstPassAfterTheirEnd) {
    deliver();
    window->refreshProduct(kSigmets);
    ASSERT_EQ(drawnSigmetTime(), "0000z") << "the demo SIGMETs valid until 0400z";
    ASSERT_GT(drawnSigmets(), 0U);
    EXPECT_EQ(lineOf("SIGMET"), "0000z");

    time.set(parseIsoDateTime("20261215T035959", false));
    const std::size_t valid = drawnSigmets();
    EXPECT_GT(valid, 0U) << "valid up to their end";

    time.set(parseIsoDateTime("20261215T040001", false));
    EXPECT_TRUE(kivtest::eventually([&] { return drawnSigmets() == 0; })) << "still drawn: " << drawnSigmets();
    EXPECT_TRUE(kivtest::eventually([&] { return lineOf("SIGMET") == "No Data"; })) << lineOf("SIGMET");
}

}  // namespace
}  // namespace datarecencystoredweathertest
