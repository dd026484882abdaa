// A nowcast file at the size limit read into a fresh product, real-style and in the forms a
// hostile file within the limit may take, each the same size, so that the rows compare as
// ratios. kept_MiB is the heap the product holds after the read; the peak of a row is the
// process's, measured from outside (bench/README.md).

#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "tests/support/BenchRunOnce.h"
#include "tests/support/FakeTime.h"
#include "tests/support/HeapInUse.h"
#include "tests/support/TempDir.h"
#include "weather/convective/Nowcast.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

/// The analysis time of the files; the products read them a minute later.
const std::int64_t kNow = 1797163200;  // 2026-12-13 12:00:00 UTC

/// Just under the reader's limit of 32 MiB.
std::size_t fileBytes() { return kivbench::runOnce() ? 64u << 10 : (32u << 20) - 1024; }

std::string isoTime(std::int64_t time) {
    const std::string compact = formatUtcDateTimeCompact(time);  // YYYYMMDDThhmmss
    return compact.substr(0, 4) + "-" + compact.substr(4, 2) + "-" + compact.substr(6, 2) + "T" +
           compact.substr(9, 2) + ":" + compact.substr(11, 2) + ":" + compact.substr(13, 2);
}

/// A cell as the ground service writes one: an outline of 24 points to four decimals.
std::string realCell(int analysis, int step, int cell) {
    char number[32];
    std::string geometry = "POLYGON((";
    for (int v = 0; v < 24; ++v) {
        std::snprintf(number, sizeof number, "%s%.4f %.4f", v ? "," : "", 50.0 + cell * 0.01 + v * 0.0013,
                      8.0 + step * 0.02 + v * 0.0017);
        geometry += number;
    }
    geometry += "))";
    std::snprintf(number, sizeof number, "%d_%04d", analysis, cell);
    return std::string(R"({"tracking_id":")") + number + R"(","max_forecast_upper_boundary":"12.)" +
           std::to_string(cell % 100) + R"(","development_stage":")" + std::to_string(2 + cell % 2) +
           R"(","geometry":")" + geometry + "\"}";
}

/// The analyses of the last four hours, 5 minutes apart, each with its 13 forecasts, with as
/// many cells as it takes to fill the file.
std::string realFile() {
    const int analyses = kivbench::runOnce() ? 1 : 48;
    constexpr int kSteps = 13;
    const std::size_t cellBytes = realCell(0, 0, 0).size() + 1;
    const int cells = std::max<int>(1, static_cast<int>(fileBytes() / (analyses * kSteps * cellBytes)) - 1);
    std::string text = "[";
    for (int a = 0; a < analyses; ++a) {
        text += (a ? "," : "") + std::string(R"({"analysis_time":")") + isoTime(kNow - a * 300) + R"(","Forecasts":[)";
        for (int step = 0; step < kSteps; ++step) {
            text += (step ? "," : "") + std::string(R"({"forecast_time":")") + std::to_string(step * 5) +
                    R"(","CbObjects":[)";
            for (int c = 0; c < cells; ++c) {
                text += (c ? "," : "") + realCell(a, step, c);
            }
            text += "]}";
        }
        text += "]}";
    }
    return text + "]";
}

/// Repeats piece(i) between front and back while the file has room for it.
std::string filled(const std::string& front, const std::function<std::string(int)>& piece, const std::string& back) {
    std::string text = front;
    for (int i = 0;; ++i) {
        const std::string next = (i ? "," : "") + piece(i);
        if (text.size() + next.size() + back.size() > fileBytes()) {
            break;
        }
        text += next;
    }
    return text + back;
}

/// Keeps the heap's pages from row to row. Whether the heap hands a file's text out of pages
/// it holds or maps fresh ones otherwise depends on what the rows before freed, and on a
/// virtual machine fresh pages cost more than the parse: the rows would not compare.
void keepHeapPages() {
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        return true;
    }();
    (void)kept;
}

void readNowcast(benchmark::State& state, const std::string& content) {
    if (content.size() > fileBytes()) {
        state.SkipWithError("the file is larger than the reader takes");
        return;
    }
    keepHeapPages();
    kivtest::TempDir dir;
    const std::string path = (dir / "cbn_26-6_202612131200.wdp").string();
    kivtest::writeFile(path, content);
    kivtest::FakeTime clock(kNow + 60);
    Nowcast(nullptr).ProcessDataFile(path);  // the heap's pages, untimed
    double kept = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = kivtest::heapInUse();
        {
            Nowcast product(nullptr);
            state.ResumeTiming();
            product.ProcessDataFile(path);
            state.PauseTiming();
            kept = kivtest::heapInUse() - before;
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.size()));
    state.counters["kept_MiB"] = kept / (1024.0 * 1024.0);
}

void BM_NowcastRealFile(benchmark::State& state) { readNowcast(state, realFile()); }
BENCHMARK(BM_NowcastRealFile)->Unit(benchmark::kMillisecond);

/// Values that are no analysis, each skipped.
void BM_NowcastNoAnalyses(benchmark::State& state) {
    readNowcast(state, filled("[", [](int) { return "0"; }, "]"));
}
BENCHMARK(BM_NowcastNoAnalyses)->Unit(benchmark::kMillisecond);

/// Arrays nested as deep as the file lets them.
void BM_NowcastNested(benchmark::State& state) {
    readNowcast(state, std::string(fileBytes(), '['));
}
BENCHMARK(BM_NowcastNested)->Unit(benchmark::kMillisecond);

/// Empty analyses one second apart from four hours back on: each is a time of its own.
void BM_NowcastAnalysesOfTheirOwnTime(benchmark::State& state) {
    readNowcast(state, filled("[",
                              [](int i) {
                                  return R"({"analysis_time":")" + isoTime(kNow - 14000 + i) + R"(","Forecasts":[]})";
                              },
                              "]"));
}
BENCHMARK(BM_NowcastAnalysesOfTheirOwnTime)->Unit(benchmark::kMillisecond);

/// One analysis of empty forecasts.
void BM_NowcastForecasts(benchmark::State& state) {
    readNowcast(state, filled(R"([{"analysis_time":")" + isoTime(kNow) + R"(","Forecasts":[)",
                              [](int) { return R"({"forecast_time":"0","CbObjects":[]})"; }, "]}]"));
}
BENCHMARK(BM_NowcastForecasts)->Unit(benchmark::kMillisecond);

/// One forecast of cells that are no cells, each skipped.
void BM_NowcastBadCells(benchmark::State& state) {
    readNowcast(state, filled(R"([{"analysis_time":")" + isoTime(kNow) +
                                  R"(","Forecasts":[{"forecast_time":"0","CbObjects":[)",
                              [](int) { return "{}"; }, "]}]}]"));
}
BENCHMARK(BM_NowcastBadCells)->Unit(benchmark::kMillisecond);

/// One forecast of the smallest cells that are read.
void BM_NowcastSmallestCells(benchmark::State& state) {
    readNowcast(state, filled(R"([{"analysis_time":")" + isoTime(kNow) +
                                  R"(","Forecasts":[{"forecast_time":"0","CbObjects":[)",
                              [](int) {
                                  return R"({"tracking_id":"","max_forecast_upper_boundary":"1",)"
                                         R"j("development_stage":"2","geometry":"POLYGON((0 0))"})j";
                              },
                              "]}]}]"));
}
BENCHMARK(BM_NowcastSmallestCells)->Unit(benchmark::kMillisecond);

/// One cell whose outline fills the file with the shortest points.
void BM_NowcastLongOutline(benchmark::State& state) {
    readNowcast(state, filled(R"([{"analysis_time":")" + isoTime(kNow) +
                                  R"(","Forecasts":[{"forecast_time":"0","CbObjects":[{"tracking_id":"a",)"
                                  R"("max_forecast_upper_boundary":"1","development_stage":"2","geometry":"POLYGON(()",
                              [](int) { return "0 0"; }, "))\"}]}]}]"));
}
BENCHMARK(BM_NowcastLongOutline)->Unit(benchmark::kMillisecond);

/// One cell whose tracking id fills the file.
void BM_NowcastLongTrackingId(benchmark::State& state) {
    const std::string front = R"([{"analysis_time":")" + isoTime(kNow) +
                              R"(","Forecasts":[{"forecast_time":"0","CbObjects":[{"tracking_id":")";
    const std::string back = R"(","max_forecast_upper_boundary":"1","development_stage":"2",)"
                             R"j("geometry":"POLYGON((0 0))"}]}]}])j";
    readNowcast(state, front + std::string(fileBytes() - front.size() - back.size(), 'x') + back);
}
BENCHMARK(BM_NowcastLongTrackingId)->Unit(benchmark::kMillisecond);

}  // namespace
