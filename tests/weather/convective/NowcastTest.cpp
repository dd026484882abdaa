#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "tests/weather/products/FakeDescriptorManager.h"
#include "tests/weather/text/TextProductTestSupport.h"
#include "weather/convective/Nowcast.h"
#include "weather/convective/NowcastReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nowcasttest {
namespace {

std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

std::string isoExtended(std::int64_t time) {
    std::string compact = formatUtcDateTimeCompact(time);  // YYYYMMDDThhmmss
    return compact.substr(0, 4) + "-" + compact.substr(4, 2) + "-" + compact.substr(6, 2) + "T" +
           compact.substr(9, 2) + ":" + compact.substr(11, 2) + ":" + compact.substr(13, 2);
}

std::string cbObject(const std::string& id, const std::string& top = "12.5", const std::string& stage = "2",
                     const std::string& geometry = "POLYGON((50.1 8.2,50.3 8.4,50.1 8.2))") {
    return R"({"tracking_id":")" + id + R"(","max_forecast_upper_boundary":")" + top +
           R"(","development_stage":")" + stage + R"(","geometry":")" + geometry + "\"}";
}

/// One analysis with the given number of forecasts; the cell of forecast k is named "<prefix>k".
std::string analysis(std::int64_t time, int forecasts, const std::string& prefix = "c") {
    std::string text = R"({"analysis_time":")" + isoExtended(time) + R"(","Forecasts":[)";
    for (int k = 0; k < forecasts; ++k) {
        text += (k ? "," : "") + std::string(R"({"forecast_time":")") + std::to_string(k * 5) +
                R"(","CbObjects":[)" + cbObject(prefix + std::to_string(k)) + "]}";
    }
    return text + "]}";
}

std::vector<std::string> ids(const std::vector<NowcastPolygon>& polygons) {
    std::vector<std::string> result;
    for (const NowcastPolygon& polygon : polygons) {
        result.push_back(polygon.trackingId);
    }
    return result;
}

class NowcastTest : public ::testing::Test {
protected:
    /// Writes a nowcast file of the tile and hands it to the product as the store would.
    std::string deliver(int column, int row, const std::string& content, const std::string& suffix = "") {
        const std::string path =
            (dir / ("cbn_2" + std::to_string(row) + "-" + std::to_string(column) + "_202612101200" + suffix + ".wdp"))
                .string();
        kivtest::writeFile(path, content);
        product.ProcessDataFile(path);
        return path;
    }

    const std::int64_t T = at("20261210T120000");
    kivtest::FakeTime clock{T + 60};
    kivtest::TempDir dir;
    Nowcast product{nullptr};
};

TEST(NowcastReaderTest, GeometryTopAndStage) {
    const auto outline = parseWktPolygon("POLYGON((50.1 8.2,50.3 8.4,50.1 8.2))");
    ASSERT_TRUE(outline);
    ASSERT_EQ(outline->size(), 3u);
    EXPECT_EQ((*outline)[0], LatLon(50.1, 8.2));
    EXPECT_EQ((*outline)[1], LatLon(50.3, 8.4));
    EXPECT_EQ(nowcastTopFromKilometres("12.5"), 410);
    EXPECT_EQ(nowcastTopFromKilometres("-1.0"), -32);
}

TEST(NowcastReaderTest, MalformedGeometryIsRefused) {
    for (const char* text : {"", "POLYGON", "POLYGON((", "POLYGON((50.1 8.2", "POLYGON((50.1,8.2))",
                             "POINT((50.1 8.2))", "POLYGON((50.1 8.2,))", "POLYGON((nan 8.2))",
                             "POLYGON((50.1 x))", "POLYGON((1e999 8.2))"}) {
        EXPECT_FALSE(parseWktPolygon(text)) << text;
    }
    EXPECT_TRUE(parseWktPolygon("POLYGON ((1 2, 3 4))"));
}

TEST(NowcastReaderTest, BadMembersSkipTheirAnalysisOrCellOnly) {
    kivtest::CapturingLogWriter log;
    const std::string good = analysis(1800000000, 2);
    const std::string text =
        "[" + good +                                                                   // kept
        R"(,{"analysis_time":12,"Forecasts":[]})" +                                    // wrong type
        R"(,{"analysis_time":"2026-13-01T00:00:00","Forecasts":[]})" +                 // bad month
        R"(,{"analysis_time":"2026-12-10T12:00:00"})" +                                // no forecasts
        R"(,{"analysis_time":"2026-12-10T12:00:00","Forecasts":[{"forecast_time":"x","CbObjects":[]}]})" +
        R"(,{"analysis_time":"2026-12-10T12:05:00","Forecasts":[{"forecast_time":"0","CbObjects":[)" +
        cbObject("ok") + "," + cbObject("top", "high") + "," + cbObject("stage", "1", "2.5") + "," +
        cbObject("geo", "1", "1", "POLYGON(50 8)") + R"(,{"tracking_id":5},7]}]}, "not an object"])";
    std::vector<NowcastAnalysis> analyses;
    std::string error;
    ASSERT_TRUE(readNowcastAnalyses(text, analyses, error)) << error;
    ASSERT_EQ(analyses.size(), 2u);
    EXPECT_EQ(analyses[0].forecasts.size(), 2u);
    EXPECT_EQ(analyses[1].analysisTime, at("20261210T120500"));
    ASSERT_EQ(analyses[1].forecasts.size(), 1u);
    EXPECT_EQ(ids(analyses[1].forecasts[0].cbObjects), std::vector<std::string>{"ok"});
    EXPECT_TRUE(log.contains("skipped, bad analysis_time"));
    EXPECT_TRUE(log.contains("skipped, bad geometry"));
}

TEST(NowcastReaderTest, TextThatIsNotAnArrayFails) {
    std::vector<NowcastAnalysis> analyses;
    std::string error;
    EXPECT_FALSE(readNowcastAnalyses("{\"a\":1}", analyses, error));
    EXPECT_FALSE(readNowcastAnalyses("[{", analyses, error));
    EXPECT_FALSE(readNowcastAnalyses(std::string(100000, '['), analyses, error));
    EXPECT_TRUE(readNowcastAnalyses("[]", analyses, error));
}

TEST(NowcastCellTest, CellFromPath) {
    int column = -1;
    int row = -1;
    ASSERT_TRUE(Nowcast::cellOfPath("/wx/CbNowcasting/cbn_26-6_x.wdp", column, row));
    EXPECT_EQ(column, 6);
    EXPECT_EQ(row, 6);
    ASSERT_TRUE(Nowcast::cellOfPath("/wx/cbn_27-11.wdp", column, row));
    EXPECT_EQ(column, 11);
    EXPECT_EQ(row, 7);
    for (const char* path : {"/wx/CbNowcasting_26-6.wdp", "/wx/cbn_28-1.wdp", "/wx/cbn_26-12.wdp", "/wx/cbn_2",
                             "/wx/cbn_19-1.wdp", "/wx/cbn_x6-1"}) {
        EXPECT_FALSE(Nowcast::cellOfPath(path, column, row)) << path;
    }
}

TEST_F(NowcastTest, AnalysesOlderThanFourHoursAreNotStored) {
    clock.set(T + 14401);
    deliver(3, 2, "[" + analysis(T, 1) + "]");
    EXPECT_EQ(product.getCurrentLimit(), 0);
    clock.set(T + 14340);
    deliver(3, 2, "[" + analysis(T, 1) + "]");
    EXPECT_EQ(product.getCurrentLimit(), T + 900);
}

TEST_F(NowcastTest, ObservedAndForecastCellsBySelectedTime) {
    deliver(4, 5, "[" + analysis(T, 13) + "]");
    ASSERT_EQ(product.getCurrentLimit(), T + 900);
    std::vector<NowcastPolygon> observed;
    std::vector<NowcastPolygon> forecast;

    product.setTime(T + 7 * 60);
    product.getNowcastPolygons(observed, forecast);
    EXPECT_EQ(ids(observed), std::vector<std::string>{"c1"});
    EXPECT_TRUE(forecast.empty());
    EXPECT_TRUE(product.hasCurrentTileData(4, 5));
    EXPECT_FALSE(product.hasCurrentTileData(5, 4));

    product.setTime(T + 40 * 60);
    product.getNowcastPolygons(observed, forecast);
    EXPECT_EQ(ids(observed), std::vector<std::string>{"c3"});
    EXPECT_EQ(ids(forecast), std::vector<std::string>{"c8"});
    EXPECT_EQ(product.getCurrentIssueTime(), T + 900);

    product.setTime(T + 61 * 60);
    product.getNowcastPolygons(observed, forecast);
    EXPECT_TRUE(observed.empty());
    EXPECT_TRUE(forecast.empty());
    EXPECT_FALSE(product.hasIssueAt(T + 61 * 60));
    EXPECT_TRUE(product.hasIssueAt(T));
    EXPECT_EQ(observed.size(), 0u);
    ASSERT_EQ(product.getSelectedTime(), T + 61 * 60);
    EXPECT_EQ(product.getCurrentIssueTime(), T + 900);
    EXPECT_FALSE(product.hasTileData(4, 5, 0, T - 200));  // before the analysis
    EXPECT_FALSE(product.hasTileData(12, 5, 0, T));
}

TEST_F(NowcastTest, ShortForecastsGiveNothingBeyondTheirEnd) {
    deliver(0, 0, "[" + analysis(T, 2) + "]");
    std::vector<NowcastPolygon> observed;
    std::vector<NowcastPolygon> forecast;
    product.setTime(T + 40 * 60);
    product.getNowcastPolygons(observed, forecast);
    EXPECT_TRUE(observed.empty());
    EXPECT_TRUE(forecast.empty());
}

TEST_F(NowcastTest, OlderCellsPastTheirObservedSpanDropOut) {
    // Tile (1,1) is 20 minutes older than the newest analysis: it no longer shapes the limit.
    deliver(1, 1, "[" + analysis(T - 1200, 13, "old") + "]");
    deliver(2, 2, "[" + analysis(T, 13, "new") + "]");
    EXPECT_EQ(product.getCurrentLimit(), T + 900);
    std::vector<NowcastPolygon> observed;
    std::vector<NowcastPolygon> forecast;
    product.setTime(T + 5 * 60);
    product.getNowcastPolygons(observed, forecast);
    EXPECT_EQ(ids(observed), std::vector<std::string>{"new1"});
    // Within 15 minutes of each other both shape it: the earlier one ends the span.
    deliver(1, 1, "[" + analysis(T - 600, 13, "mid") + "]", "b");
    EXPECT_EQ(product.getCurrentLimit(), T + 300);
}

TEST_F(NowcastTest, TheFirstFileOfAnAnalysisTimeWins) {
    wxtexttest::ObserverCount observer;
    product.addObserver(observer.binding());
    deliver(6, 6, "[" + analysis(T, 13, "first") + "]");
    deliver(6, 6, "[" + analysis(T, 13, "second") + "]", "b");
    EXPECT_EQ(observer.calls, 2);
    product.setTime(T);
    std::vector<NowcastPolygon> observed;
    std::vector<NowcastPolygon> forecast;
    product.getNowcastPolygons(observed, forecast);
    EXPECT_EQ(ids(observed), std::vector<std::string>{"first0"});
    ASSERT_EQ(observed[0].vertices.size(), 3u);
    EXPECT_EQ(observed[0].upperBoundary, 410);
    EXPECT_EQ(observed[0].developmentStage, 2);
}

TEST_F(NowcastTest, BrokenFilesAreLoggedAndChangeNothing) {
    kivtest::CapturingLogWriter log;
    wxtexttest::ObserverCount observer;
    product.addObserver(observer.binding());
    const std::string path = deliver(6, 6, "[{\"analysis_time\":");
    EXPECT_TRUE(log.contains("Nowcast invalid JSON file: " + path));
    deliver(6, 6, "");
    product.ProcessDataFile((dir / "missing.wdp").string());
    kivtest::writeFile(dir / "other_26-6.wdp", "[" + analysis(T, 1) + "]");
    product.ProcessDataFile((dir / "other_26-6.wdp").string());
    EXPECT_EQ(observer.calls, 0);
    EXPECT_EQ(product.getCurrentLimit(), 0);
}

TEST_F(NowcastTest, NewDataDropsAnalysesOlderThanFourHours) {
    wxproducttest::FakeDescriptorManager manager;
    Nowcast stored(&manager);
    const std::string oldPath = (dir / "cbn_20-0_a.wdp").string();
    kivtest::writeFile(oldPath, "[" + analysis(T - 3600, 1, "old") + "," + analysis(T, 1, "new") + "]");
    stored.ProcessDataFile(oldPath);
    EXPECT_TRUE(stored.hasTileData(0, 0, 0, T - 3600));
    clock.set(T + 14400 - 60);
    kivtest::CapturingLogWriter log;
    manager.deliver("CbNowcasting");
    EXPECT_TRUE(log.contains("Nowcast - cleaning data older than time_t: " + std::to_string(T)));
    EXPECT_FALSE(stored.hasTileData(0, 0, 0, T - 3600));
    EXPECT_TRUE(stored.hasTileData(0, 0, 0, T));
}

}  // namespace
}  // namespace nowcasttest
