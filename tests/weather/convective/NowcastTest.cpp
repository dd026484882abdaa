/*
 * Tests how nowcast files become storm cell polygons for a selected time. Small builders assemble
 * the JSON text, so that each test breaks or repeats just one part of it. The reader tests pass
 * such text straight to the parsing functions and look at the analyses kept and the counts of what
 * was skipped. The fixture tests write it to a file whose name gives the tile, hand that to
 * Nowcast and query the product by time. Ages depend on the fake clock, which some tests move
 * before they deliver data.
 */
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

// Cuts the compact form at fixed positions and skips the T at index 8: 20261210T120000 becomes
// 2026-12-10T12:00:00.
std::string isoExtended(std::int64_t time) {
    std::string compact = formatUtcDateTimeCompact(time);  // YYYYMMDDThhmmss
    return compact.substr(0, 4) + "-" + compact.substr(4, 2) + "-" + compact.substr(6, 2) + "T" +
           compact.substr(9, 2) + ":" + compact.substr(11, 2) + ":" + compact.substr(13, 2);
}

// The defaults describe a valid cell, so a test overrides only the member it wants to be wrong.
// All values, numbers included, are written as JSON strings, and nothing is escaped.
std::string cbObject(const std::string& id, const std::string& top = "12.5", const std::string& stage = "2",
                     const std::string& geometry = "POLYGON((50.1 8.2,50.3 8.4,50.1 8.2))") {
    return R"({"tracking_id":")" + id + R"(","max_forecast_upper_boundary":")" + top +
           R"(","development_stage":")" + stage + R"(","geometry":")" + geometry + "\"}";
}

/// One analysis with the given number of forecasts; the cell of forecast k is named "<prefix>k".
std::string analysis(std::int64_t time, int forecasts, const std::string& prefix = "c") {
    std::string text = R"({"analysis_time":")" + isoExtended(time) + R"(","Forecasts":[)";
    for (int k = 0; k < forecasts; ++k) {
        // Forecast k lies k * 5 minutes after the analysis: 0, 5, 10 and so on. The std::string is
        // needed because two character pointers cannot be added.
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

// The product has no descriptor manager here, so data reaches it only through deliver or a direct
// ProcessDataFile. Tests can read the result as soon as that call returns. The clock is declared
// before the product and stands one minute after T when the product is built.
class NowcastTest : public ::testing::Test {
protected:
    /// Writes a nowcast file of the tile and hands it to the product as the store would.
    std::string deliver(int column, int row, const std::string& content, const std::string& suffix = "") {
        // Column 4 of row 5 gives cbn_25-4_202612101200.wdp. The suffix lets a second file of the
        // same tile stand beside the first.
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
    // The first number of a pair is the latitude and the second the longitude.
    EXPECT_EQ((*outline)[0], LatLon(50.1, 8.2));
    EXPECT_EQ((*outline)[1], LatLon(50.3, 8.4));
    // The top is in hundreds of feet with the fraction cut off: 12.5 km are 41010 feet, giving
    // 410. Minus 1 km is -3281 feet, and -32.8 is cut towards zero to -32.
    EXPECT_EQ(nowcastTopFromKilometres("12.5"), 410);
    EXPECT_EQ(nowcastTopFromKilometres("-1.0"), -32);
}

TEST(NowcastReaderTest, AnalysisTimesReadAsTheExtendedIsoForm) {
    // The Z shows that text after the seconds is allowed. February 30 is in this list because both
    // parsers have to treat it alike; it is not one of the refused dates below.
    for (const char* text : {"2026-12-10T12:00:00", "2024-02-29T23:59:59", "2026-02-30T01:02:03", "1970-01-01T00:00:00",
                             "2099-12-31T23:59:59"}) {
        EXPECT_EQ(parseNowcastTime(std::string(text) + "Z"), parseIsoDateTime(text, true)) << text;
    }
    // Refused are a time without seconds, one before 1970, month 0, day 32, hour 24, a space in
    // place of the T, and a letter among the digits.
    for (const char* text : {"2026-12-10T12:00", "1969-12-31T23:59:59", "2026-00-10T12:00:00", "2026-12-32T12:00:00",
                             "2026-12-10T24:00:00", "2026-12-10 12:00:00", "2026-12-1xT12:00:00"}) {
        EXPECT_FALSE(parseNowcastTime(text)) << text;
    }
}

TEST(NowcastReaderTest, MalformedGeometryIsRefused) {
    // These include cut-off text, a point with one number, a comma with no point after it, nan,
    // and 1e999, which is too large for a double.
    for (const char* text : {"", "POLYGON", "POLYGON((", "POLYGON((50.1 8.2", "POLYGON((50.1,8.2))",
                             "POINT((50.1 8.2))", "POLYGON((50.1 8.2,))", "POLYGON((nan 8.2))",
                             "POLYGON((50.1 x))", "POLYGON((1e999 8.2))", " POLYGO"}) {
        EXPECT_FALSE(parseWktPolygon(text)) << text;
    }
    // Spaces before the parentheses and after a comma are accepted, and the outline need not
    // return to its first point.
    EXPECT_TRUE(parseWktPolygon("POLYGON ((1 2, 3 4))"));
    // No cell's outline has more points than the bound.
    std::string outline = "POLYGON((0 0";
    // The loop starts at 1 because the prefix already holds the first point, so the outline ends
    // up with exactly the allowed number.
    for (std::size_t i = 1; i < kNowcastMaxOutlinePoints; ++i) {
        outline += ",0 0";
    }
    EXPECT_EQ(parseWktPolygon(outline + "))")->size(), kNowcastMaxOutlinePoints);
    EXPECT_FALSE(parseWktPolygon(outline + ",0 0))"));
}

TEST(NowcastReaderTest, BadMembersSkipTheirAnalysisOrCellOnly) {
    kivtest::CapturingLogWriter log;
    const std::string good = analysis(1800000000, 2);
    // Seven array members, of which the first and the sixth are good. The sixth mixes one good
    // cell with five bad ones to show that a bad cell costs only itself, while a bad forecast_time
    // costs the whole analysis.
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
    NowcastSkipped skipped;
    ASSERT_TRUE(readNowcastAnalyses(text, analyses, error, skipped)) << error;
    ASSERT_EQ(analyses.size(), 2u);  // in time order
    // The first analysis in the text, at 1800000000, falls in January 2027, so the one from
    // December 2026 is sorted before it.
    EXPECT_EQ(analyses[0].analysisTime, at("20261210T120500"));
    ASSERT_EQ(analyses[0].forecasts.size(), 1u);
    EXPECT_EQ(ids(analyses[0].forecasts[0].cbObjects), std::vector<std::string>{"ok"});
    EXPECT_EQ(analyses[1].forecasts.size(), 2u);
    // Four objects with bad members and the plain string at the end make five, out of seven array
    // members.
    EXPECT_EQ(skipped.analyses, 5u);
    EXPECT_EQ(skipped.analysesRead, 7u);
    EXPECT_EQ(skipped.cbObjects, 5u);  // top, stage, geometry, tracking id and one that is no object
    // Two cells of the first analysis and six of the sixth are read. The skipped analyses add
    // none.
    EXPECT_EQ(skipped.cbObjectsRead, 8u);
    // Positions in messages count from 0, so the first bad member after the good one is analysis
    // 1.
    EXPECT_EQ(skipped.first, "analysis 1 skipped, bad analysis_time");
    // The reader only counts; its caller logs once for the file.
    EXPECT_EQ(log.all(), "");
}

/// An analysis at time T of the given forecasts, each given as the text of its cells.
std::string analysisOf(std::int64_t time, const std::vector<std::string>& forecasts, const std::string& extra = "") {
    // The extra text goes in front of Forecasts as it is, so it has to bring its own trailing
    // comma.
    std::string text = R"({"analysis_time":")" + isoExtended(time) + R"(",)" + extra + R"("Forecasts":[)";
    for (std::size_t k = 0; k < forecasts.size(); ++k) {
        text += (k ? "," : "") + std::string(R"({"forecast_time":")") + std::to_string(k * 5) + R"(","CbObjects":[)" +
                forecasts[k] + "]}";
    }
    return text + "]}";
}

TEST(NowcastReaderTest, MembersComeInAnyOrderTheFirstOfANameCountsAndOthersAreWalkedOver) {
    // The first analysis has its members in reverse order, text after its time, and unknown
    // members that contain known names. The second has a bad analysis_time followed by a good one,
    // and the bad one counts. The third repeats tracking_id with a wrong type, which is ignored
    // because the first was good.
    const std::string text =
        R"([{"extra":{"deep":[[{"analysis_time":"x"}]]},"Forecasts":[{"CbObjects":[)" + cbObject("a") +
        R"(],"forecast_time":"0","x":[1,{"CbObjects":7}]}],"analysis_time":"2026-12-10T12:00:00Z more"},)"
        R"({"analysis_time":"bad","analysis_time":"2026-12-10T12:05:00","Forecasts":[]},)" +
        R"({"analysis_time":"2026-12-10T12:10:00","Forecasts":[{"forecast_time":"0","CbObjects":[)" +
        R"({"tracking_id":"b","tracking_id":7,"max_forecast_upper_boundary":"1","development_stage":"2",)"
        R"j("geometry":"POLYGON((1 2))"}]}]},)j" +
        // A second analysis of a time: the first counts, as among the files of a tile.
        analysisOf(at("20261210T121000"), {cbObject("second")}) + "]";
    std::vector<NowcastAnalysis> analyses;
    std::string error;
    NowcastSkipped skipped;
    ASSERT_TRUE(readNowcastAnalyses(text, analyses, error, skipped)) << error;
    // Cell a from the first analysis and cell b from the third remain. The fourth repeats the time
    // of the third and is dropped.
    ASSERT_EQ(analyses.size(), 2u);
    EXPECT_EQ(analyses[0].analysisTime, at("20261210T120000"));
    ASSERT_EQ(analyses[0].forecasts.size(), 1u);
    EXPECT_EQ(ids(analyses[0].forecasts[0].cbObjects), std::vector<std::string>{"a"});
    EXPECT_EQ(ids(analyses[1].forecasts[0].cbObjects), std::vector<std::string>{"b"});
    EXPECT_EQ(skipped.first, "analysis 1 skipped, bad analysis_time");
}

TEST(NowcastReaderTest, ForecastsPastTheLastFrameAreCheckedButNotKept) {
    std::vector<std::string> fourteen(14, cbObject("c"));
    std::vector<NowcastAnalysis> analyses;
    std::string error;
    NowcastSkipped skipped;
    ASSERT_TRUE(readNowcastAnalyses("[" + analysisOf(1800000000, fourteen) + "]", analyses, error, skipped));
    ASSERT_EQ(analyses.size(), 1u);
    // All fourteen forecasts are read, but the list ends at the number the product can show.
    EXPECT_EQ(analyses[0].forecasts.size(), kNowcastKeptForecasts);
    // A bad forecast after them still skips the analysis, as it would have moved the ones after it.
    std::string text = "[" + analysisOf(1800000000, fourteen) + "]";
    // The text ends with a bracket, a brace and a bracket. Searching back from the brace skips the
    // outer array's end and finds the end of Forecasts, so the new entry becomes forecast 14.
    text.insert(text.rfind(']', text.size() - 2), R"(,{"forecast_time":"x","CbObjects":[]})");
    ASSERT_TRUE(readNowcastAnalyses(text, analyses, error, skipped)) << error;
    // The analysis kept by the first call is gone too: each read starts with an empty result.
    EXPECT_TRUE(analyses.empty());
    EXPECT_EQ(skipped.first, "analysis 0 skipped, bad forecast 14 forecast_time");
}

TEST(NowcastReaderTest, CellsPastTheBoundsOfAForecastAreSkippedAndCounted) {
    std::string cells;
    // Two cells more than a forecast may hold; both are skipped and the earlier ones stay.
    for (std::size_t i = 0; i < kNowcastMaxCbObjects + 2; ++i) {
        cells += (i ? "," : "") + cbObject("c", "1", "2", "POLYGON((1 2))");
    }
    std::string points;
    for (std::size_t i = 0; i < kNowcastMaxOutlinePoints + 1; ++i) {
        points += (i ? "," : "") + std::string("1 2");
    }
    const std::string longestId(kNowcastMaxTrackingIdBytes, 'i');
    // Dropping the first four characters, one point and its comma, leaves an outline of exactly
    // the allowed size. The id has the greatest allowed length as well.
    const std::string within = cbObject(longestId) + "," + cbObject("n", "1", "2", "POLYGON((" +
                                                                        points.substr(4) + "))");
    // Here each cell breaks one bound by one: the id by a byte, the outline by a point.
    const std::string beyond = cbObject(longestId + "i") + "," + cbObject("n", "1", "2", "POLYGON((" + points + "))");
    std::vector<NowcastAnalysis> analyses;
    std::string error;
    NowcastSkipped skipped;
    ASSERT_TRUE(readNowcastAnalyses("[" + analysisOf(1800000000, {cells, within, beyond}) + "]", analyses, error,
                                    skipped))
        << error;
    ASSERT_EQ(analyses.size(), 1u);
    ASSERT_EQ(analyses[0].forecasts.size(), 3u);
    EXPECT_EQ(analyses[0].forecasts[0].cbObjects.size(), kNowcastMaxCbObjects);
    ASSERT_EQ(analyses[0].forecasts[1].cbObjects.size(), 2u);
    EXPECT_EQ(analyses[0].forecasts[1].cbObjects[1].vertices.size(), kNowcastMaxOutlinePoints);
    EXPECT_TRUE(analyses[0].forecasts[2].cbObjects.empty());
    // Two cells over the count in forecast 0, none in forecast 1 and both cells of forecast 2.
    EXPECT_EQ(skipped.cbObjects, 4u);
    // With positions from 0, the first cell past the bound has the bound itself as its number.
    EXPECT_EQ(skipped.first, "CB object " + std::to_string(kNowcastMaxCbObjects) +
                                 " of forecast 0 of analysis 0 skipped, bad CbObjects, more than a forecast keeps");
}

TEST(NowcastReaderTest, TextThatIsNotAnArrayOrNestedTooDeeplyFails) {
    std::vector<NowcastAnalysis> analyses;
    std::string error;
    NowcastSkipped skipped;
    EXPECT_FALSE(readNowcastAnalyses("{\"a\":1}", analyses, error, skipped));
    EXPECT_EQ(error, "the file is not an array of analyses");
    EXPECT_FALSE(readNowcastAnalyses("7", analyses, error, skipped));
    // Text that stops early is refused, and so is anything but the array itself, such as the x
    // after it in the next case.
    EXPECT_FALSE(readNowcastAnalyses("[{", analyses, error, skipped));
    EXPECT_FALSE(readNowcastAnalyses("[" + analysis(1800000000, 1) + "] x", analyses, error, skipped));
    EXPECT_TRUE(analyses.empty());
    EXPECT_FALSE(readNowcastAnalyses(std::string(1000000, '['), analyses, error, skipped));
    // The brackets at offsets 0 to 31 are the 32 allowed levels. The one at offset 32 ends the
    // read, so the remaining brackets cost neither stack nor time.
    EXPECT_EQ(error, "nested deeper than 32 levels at offset 32");
    // An empty array is a valid file without analyses.
    EXPECT_TRUE(readNowcastAnalyses("[]", analyses, error, skipped));
    // Members the reader does not know may nest, to the bound.
    const auto nestedIn = [](std::size_t levels) {
        return "[" + analysisOf(1800000000, {}, R"("extra":)" + std::string(levels, '[') + std::string(levels, ']') +
                                                    ",") +
               "]";
    };
    // The outer array and the analysis object use two levels themselves. With a bound of 32, 30
    // brackets inside them still fit and 31 do not.
    EXPECT_TRUE(readNowcastAnalyses(nestedIn(kNowcastMaxDepth - 2), analyses, error, skipped)) << error;
    EXPECT_EQ(analyses.size(), 1u);
    EXPECT_FALSE(readNowcastAnalyses(nestedIn(kNowcastMaxDepth - 1), analyses, error, skipped));
    // A failed read leaves no analyses behind, not even the one from the successful call before.
    EXPECT_TRUE(analyses.empty());
}

TEST(NowcastCellTest, CellFromPath) {
    int column = -1;
    int row = -1;
    // Row and column are equal here, so only the next path, row 7 and column 11, would show them
    // swapped.
    ASSERT_TRUE(Nowcast::cellOfPath("/wx/CbNowcasting/cbn_26-6_x.wdp", column, row));
    EXPECT_EQ(column, 6);
    EXPECT_EQ(row, 6);
    ASSERT_TRUE(Nowcast::cellOfPath("/wx/cbn_27-11.wdp", column, row));
    EXPECT_EQ(column, 11);
    EXPECT_EQ(row, 7);
    // Refused are a name without cbn_, row 8, column 12, a missing column, a first digit other
    // than 2, and a letter in its place.
    for (const char* path : {"/wx/CbNowcasting_26-6.wdp", "/wx/cbn_28-1.wdp", "/wx/cbn_26-12.wdp", "/wx/cbn_2",
                             "/wx/cbn_19-1.wdp", "/wx/cbn_x6-1"}) {
        EXPECT_FALSE(Nowcast::cellOfPath(path, column, row)) << path;
    }
}

TEST_F(NowcastTest, AnalysesOlderThanFourHoursAreNotStored) {
    // One second past four hours the analysis is refused and the limit stays 0. The same content
    // is taken once the clock shows an age of 14340 seconds.
    clock.set(T + 14401);
    deliver(3, 2, "[" + analysis(T, 1) + "]");
    EXPECT_EQ(product.getCurrentLimit(), 0);
    clock.set(T + 14340);
    deliver(3, 2, "[" + analysis(T, 1) + "]");
    EXPECT_EQ(product.getCurrentLimit(), T + 900);
}

TEST_F(NowcastTest, ObservedAndForecastCellsBySelectedTime) {
    // Thirteen forecasts, c0 to c12, cover the hour from T to T + 60 minutes.
    deliver(4, 5, "[" + analysis(T, 13) + "]");
    ASSERT_EQ(product.getCurrentLimit(), T + 900);
    std::vector<NowcastPolygon> observed;
    std::vector<NowcastPolygon> forecast;

    product.setTime(T + 7 * 60);
    product.getNowcastPolygons(observed, forecast);
    // Seven minutes fall into the second step of five, so c1 is shown. The time is within the 15
    // observed minutes, so there is no forecast part.
    EXPECT_EQ(ids(observed), std::vector<std::string>{"c1"});
    EXPECT_TRUE(forecast.empty());
    EXPECT_TRUE(product.hasCurrentTileData(4, 5));
    EXPECT_FALSE(product.hasCurrentTileData(5, 4));

    product.setTime(T + 40 * 60);
    product.getNowcastPolygons(observed, forecast);
    // Past the limit the observed cells stay at the limit, 15 / 5 = 3, and the forecast follows
    // the selected time, 40 / 5 = 8.
    EXPECT_EQ(ids(observed), std::vector<std::string>{"c3"});
    EXPECT_EQ(ids(forecast), std::vector<std::string>{"c8"});
    EXPECT_EQ(product.getCurrentIssueTime(), T + 900);

    product.setTime(T + 61 * 60);
    product.getNowcastPolygons(observed, forecast);
    // The lists still held c3 and c8 from the call before, so the product has to clear them even
    // when it has nothing to add.
    EXPECT_TRUE(observed.empty());
    EXPECT_TRUE(forecast.empty());
    EXPECT_FALSE(product.hasIssueAt(T + 61 * 60));
    EXPECT_TRUE(product.hasIssueAt(T));
    EXPECT_EQ(observed.size(), 0u);
    ASSERT_EQ(product.getSelectedTime(), T + 61 * 60);
    // The issue time does not go past the limit, however far ahead the selected time is.
    EXPECT_EQ(product.getCurrentIssueTime(), T + 900);
    EXPECT_FALSE(product.hasTileData(4, 5, 0, T - 200));  // before the analysis
    // Columns end at 11, and a column outside the grid gives false.
    EXPECT_FALSE(product.hasTileData(12, 5, 0, T));
}

TEST_F(NowcastTest, ShortForecastsGiveNothingBeyondTheirEnd) {
    deliver(0, 0, "[" + analysis(T, 2) + "]");
    std::vector<NowcastPolygon> observed;
    std::vector<NowcastPolygon> forecast;
    // The tile has only c0 and c1, while this time asks for steps 3 and 8. The product does not
    // fall back on the last forecast it has.
    product.setTime(T + 40 * 60);
    product.getNowcastPolygons(observed, forecast);
    EXPECT_TRUE(observed.empty());
    EXPECT_TRUE(forecast.empty());
}

TEST_F(NowcastTest, OlderCellsPastTheirObservedSpanDropOut) {
    // Tile (1,1) is 20 minutes older than the newest analysis: it no longer shapes the limit.
    deliver(1, 1, "[" + analysis(T - 1200, 13, "old") + "]");
    deliver(2, 2, "[" + analysis(T, 13, "new") + "]");
    // The older tile's observed span ended at T - 1200 + 900 = T - 300, before the newest
    // analysis, so only T + 900 counts.
    EXPECT_EQ(product.getCurrentLimit(), T + 900);
    std::vector<NowcastPolygon> observed;
    std::vector<NowcastPolygon> forecast;
    product.setTime(T + 5 * 60);
    product.getNowcastPolygons(observed, forecast);
    // At this time the older tile would have shown old5, as 25 minutes have passed since its
    // analysis. It has dropped out altogether.
    EXPECT_EQ(ids(observed), std::vector<std::string>{"new1"});
    // Within 15 minutes of each other both shape it: the earlier one ends the span.
    deliver(1, 1, "[" + analysis(T - 600, 13, "mid") + "]", "b");
    // The middle analysis ends at T - 600 + 900 = T + 300, which is earlier than T + 900 and
    // becomes the limit.
    EXPECT_EQ(product.getCurrentLimit(), T + 300);
}

TEST_F(NowcastTest, TheFirstFileOfAnAnalysisTimeWins) {
    wxtexttest::ObserverCount observer;
    product.addObserver(observer.binding());
    deliver(6, 6, "[" + analysis(T, 13, "first") + "]");
    deliver(6, 6, "[" + analysis(T, 13, "second") + "]", "b");
    // The second file changes no cells, yet it was read successfully and is reported like the
    // first.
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
    // The text breaks off inside an object, which makes the whole file invalid. The message names
    // the path so that the file can be found.
    const std::string path = deliver(6, 6, "[{\"analysis_time\":");
    EXPECT_TRUE(log.contains("Nowcast invalid JSON file: " + path));
    deliver(6, 6, "");
    product.ProcessDataFile((dir / "missing.wdp").string());
    kivtest::writeFile(dir / "other_26-6.wdp", "[" + analysis(T, 1) + "]");
    // The content is good, but the name does not start with cbn_ and so gives no tile. Like the
    // empty and the missing file, it neither stores anything nor notifies.
    product.ProcessDataFile((dir / "other_26-6.wdp").string());
    EXPECT_EQ(observer.calls, 0);
    EXPECT_EQ(product.getCurrentLimit(), 0);
}

TEST_F(NowcastTest, AFileOfManyBadAnalysesAndCellsIsLoggedOnceWithTheirCounts) {
    // The good cell comes first, so the first bad one has position 1 in the message below.
    std::string cells = cbObject("kept");
    for (int i = 0; i < 3000; ++i) {
        cells += "," + cbObject("bad", "high");
    }
    std::string text = R"([{"analysis_time":")" + isoExtended(T) + R"(","Forecasts":[{"forecast_time":"0","CbObjects":[)" +
                       cells + "]}]}";
    for (int i = 0; i < 2000; ++i) {
        text += R"(,{"analysis_time":"late","Forecasts":[]})";
    }
    // Capturing begins after the text is built and before the file is delivered, so it holds only
    // what reading this file logs.
    const kivtest::CapturingLogWriter log(zuz::LOG_INFO);
    const std::string path = deliver(6, 6, text + "]");

    const auto lines = log.lines();
    // If the product logged each bad entry there would be thousands of lines; the cut keeps the
    // failure message short.
    ASSERT_EQ(lines.size(), 1U) << log.all().substr(0, 2000);
    const std::string& line = lines.front().text;
    EXPECT_EQ(lines.front().level, zuz::LOG_WARN);
    EXPECT_NE(line.find(path), std::string::npos) << line;
    // Each total counts the good entry too: 2000 bad of 2001 analyses and 3000 bad of 3001 cells.
    EXPECT_NE(line.find("2000 of 2001 analyses"), std::string::npos) << line;
    EXPECT_NE(line.find("3000 of 3001 CB objects"), std::string::npos) << line;
    EXPECT_NE(line.find("the first: CB object 1 of forecast 0 of analysis 0 skipped, bad max_forecast_upper_boundary"),
              std::string::npos)
        << line;
    product.setTime(T);
    std::vector<NowcastPolygon> observed;
    std::vector<NowcastPolygon> forecast;
    product.getNowcastPolygons(observed, forecast);
    EXPECT_EQ(ids(observed), std::vector<std::string>{"kept"});
}

TEST_F(NowcastTest, ATileKeepsItsNewestAnalysesUpToTheBound) {
    // Sixty more than a tile keeps, listed from the newest to the oldest, each 30 seconds before
    // the last.
    constexpr std::int64_t kCount = Nowcast::kMaxAnalysesPerCell + 60;
    std::string text = "[";
    for (std::int64_t i = 0; i < kCount; ++i) {
        text += (i ? "," : "") + analysis(T - i * 30, 1);
    }
    deliver(2, 3, text + "]");
    // The newest is number 0, so the last one kept is number kMaxAnalysesPerCell - 1.
    const std::int64_t oldestKept = T - (Nowcast::kMaxAnalysesPerCell - 1) * 30;
    EXPECT_TRUE(product.hasTileData(2, 3, 0, oldestKept));
    // The sixty dropped analyses reached 1800 seconds further back, so without the bound there
    // would be data at this time.
    EXPECT_FALSE(product.hasTileData(2, 3, 0, oldestKept - 200));
    EXPECT_EQ(product.getCurrentLimit(), T + 900);
}

TEST_F(NowcastTest, NewDataDropsAnalysesOlderThanFourHours) {
    wxproducttest::FakeDescriptorManager manager;
    Nowcast stored(&manager);
    const std::string oldPath = (dir / "cbn_20-0_a.wdp").string();
    // One file with two analyses of the same tile. At the fixture's time both are young enough to
    // be stored.
    kivtest::writeFile(oldPath, "[" + analysis(T - 3600, 1, "old") + "," + analysis(T, 1, "new") + "]");
    stored.ProcessDataFile(oldPath);
    EXPECT_TRUE(stored.hasTileData(0, 0, 0, T - 3600));
    // The clock stands 14340 seconds after T and the message below gives T as the cut, so the cut
    // lies that far back. An analysis exactly at the cut stays, and the one an hour older goes.
    clock.set(T + 14400 - 60);
    kivtest::CapturingLogWriter log;
    // The cleaning runs when the manager announces new data, not when the clock moves.
    manager.deliver("CbNowcasting");
    EXPECT_TRUE(log.contains("Nowcast - cleaning data older than time_t: " + std::to_string(T)));
    EXPECT_FALSE(stored.hasTileData(0, 0, 0, T - 3600));
    EXPECT_TRUE(stored.hasTileData(0, 0, 0, T));
}

}  // namespace
}  // namespace nowcasttest
