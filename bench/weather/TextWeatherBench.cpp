// Records per second of the text weather readers, each on a generated file of 10,000
// records read the way the processing thread reads it; a PIREP file merged into a store that
// holds as many reports of the same time, at two sizes, so that the ratio shows how the merge
// grows, also where the reports crowd one place; and files of bad records read with a writer
// that takes every log line.

#include "framework/logger/Logger.h"
#include "tests/support/BenchRunOnce.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/HeapInUse.h"
#include "weather/text/CAirportWx.h"
#include "weather/text/Pirep.h"
#include "weather/text/Sigmet.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRecords = 10000;

/// A generated file in the temporary folder, removed at the end.
class GeneratedFile {
public:
    GeneratedFile(const std::string& name, const std::string& content)
        : mPath(std::filesystem::temp_directory_path() /
                ("kiv-textbench-" + std::to_string(::getpid()) + "-" + name)) {
        std::ofstream(mPath, std::ios::binary) << content;
    }
    ~GeneratedFile() { std::filesystem::remove(mPath); }
    std::string path() const { return mPath.string(); }

private:
    std::filesystem::path mPath;
};

/// One of `stations` identifiers; 26 * 26 * 26 are distinct.
std::string icao(int i, int stations = 5000) {
    std::string id = "K";
    for (int n = i % stations, k = 0; k < 3; ++k, n /= 26) {
        id += static_cast<char>('A' + n % 26);
    }
    return id;
}

std::string minuteText(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "26121%d%02d%02d", 1 + (i / 1440) % 2, (i / 60) % 24, i % 60);
    return text;
}

void readAll(benchmark::State& state, TextData& product, const std::string& path) {
    for (auto _ : state) {
        product.ProcessDataFile(path);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_MetarFile(benchmark::State& state) {
    std::string content = "HEADER";
    for (int i = 0; i < kRecords; ++i) {
        content += "#" + minuteText(i) + " " + icao(i) + " 9999 240 5.1 25 050 " + icao(i) +
                   " 101150Z 24010KT 9999 FEW025 SCT040 BKN100 12/08 Q1013 NOSIG";
    }
    const GeneratedFile file("metars_1.wdp", content);
    CAirportWx product(nullptr);
    readAll(state, product, file.path());
}
BENCHMARK(BM_MetarFile)->Unit(benchmark::kMillisecond);

void BM_TafFile(benchmark::State& state) {
    std::string content = "HEADER";
    for (int i = 0; i < kRecords; ++i) {
        content += "#" + minuteText(i) + " " + icao(i) + " TAF " + icao(i) +
                   " 101100Z 1012/1118 24010KT 9999 SCT030 BECMG 1015/1017 25015G25KT";
    }
    const GeneratedFile file("tafs_1.wdp", content);
    CAirportWx product(nullptr);
    readAll(state, product, file.path());
}
BENCHMARK(BM_TafFile)->Unit(benchmark::kMillisecond);

void BM_PirepFile(benchmark::State& state) {
    std::string content;
    for (int i = 0; i < kRecords; ++i) {
        content += minuteText(i) + " " + std::to_string(30 + i % 30) + "." + std::to_string(i % 100) + " -" +
                   std::to_string(70 + i % 50) + ".5 " + std::to_string(3 + i % 6) + " " +
                   std::to_string(3 + i % 5) + " " + std::to_string(i % 450) + " B738 UA\n/OV ABC/TM 1130/FL350#";
    }
    const GeneratedFile file("pireps_1.wdp", content);
    Pirep product(nullptr);
    readAll(state, product, file.path());
}
BENCHMARK(BM_PirepFile)->Unit(benchmark::kMillisecond);

void BM_SigmetFile(benchmark::State& state) {
    std::string content;
    for (int i = 0; i < kRecords; ++i) {
        content += "2912312359\n4\n10 47\n11 47\n11 48\n10 48\nEDWW SIGMET " + std::to_string(i) +
                   " VALID 101200/101600 EDZH-\nEDWW BREMEN FIR/UIR SEV TURB FCST AT 1200Z\nSFC/FL100 STNR NC=\n#";
    }
    const GeneratedFile file("sigmets_1.wdp", content);
    Sigmet product(nullptr);
    product.SetKeepExpired(true);  // the generated validity may lie in the past
    readAll(state, product, file.path());
}
BENCHMARK(BM_SigmetFile)->Unit(benchmark::kMillisecond);

/// The issue's reports, all of one time, each with its own text so that none is another's
/// repetition: the file a merge compares most with when it is read a second time.
std::string pirepsAtOneTime(int count) {
    std::string content;
    char record[96];
    for (int i = 0; i < count; ++i) {
        std::snprintf(record, sizeof record, "2612101130 %.2f %.2f 8 3 350 B738 r%d\nUA /OV ABC#",
                      -80 + (i % 16000) / 100.0, -170 + (i / 16000) / 10.0, i);
        content += record;
    }
    return content;
}

/// Reading a file again into a store that holds it already: every report is compared and
/// none is added. Time per report stays flat from the small row to the large one when the
/// merge grows with the reports, not with their square.
void BM_PirepMergeAtOneTime(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const GeneratedFile file("pireps_merge.wdp", pirepsAtOneTime(count));
    for (auto _ : state) {
        state.PauseTiming();
        Pirep product(nullptr);
        product.ProcessDataFile(file.path());
        state.ResumeTiming();
        product.ProcessDataFile(file.path());
        state.PauseTiming();
        std::vector<TextProductInfo> stored;
        product.GetPirepVector(stored);
        if (stored.size() != static_cast<std::size_t>(count)) {
            state.SkipWithError("the second read changed the store");
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PirepMergeAtOneTime)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

/// Reports of one time and one text, crowded into one square of the merge's grid: the second
/// file lies beside the first, partly within the tolerance of it, so that every report is
/// searched for among all of the first file's.
std::string crowdedPireps(int count, double firstLatitude) {
    std::string content;
    char record[96];
    for (int i = 0; i < count; ++i) {
        std::snprintf(record, sizeof record, "2612101130 %.10f 20 8 3 350 B738\nUA /OV ABC#",
                      firstLatitude + 0.00005 * i / count);
        content += record;
    }
    return content;
}

void BM_PirepMergeCrowded(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const GeneratedFile first("pireps_crowded_1.wdp", crowdedPireps(count, 10.0));
    const GeneratedFile second("pireps_crowded_2.wdp", crowdedPireps(count, 10.000105));
    for (auto _ : state) {
        state.PauseTiming();
        Pirep product(nullptr);
        product.ProcessDataFile(first.path());
        state.ResumeTiming();
        product.ProcessDataFile(second.path());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PirepMergeCrowded)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

/// The size of the files of bad records, and of the real ones they are measured against.
int fileBytes() { return kivbench::runOnce() ? 64 << 10 : 2 << 20; }

/// A file of 2 MB of bad records, each refused: what reaches the log must not grow with them,
/// and the file should cost about what a real file of its size does (the rows below).
void readBadFile(benchmark::State& state, TextData& product, const std::string& name, const std::string& record) {
    const int count = fileBytes() / static_cast<int>(record.size());
    std::string content;
    for (int i = 0; i < count; ++i) {
        content += record;
    }
    const GeneratedFile file(name, content);
    const kivtest::CapturingLogWriter log(zuz::LOG_INFO);
    for (auto _ : state) {
        product.ProcessDataFile(file.path());
    }
    state.SetItemsProcessed(state.iterations() * count);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["log_lines"] = static_cast<double>(log.lines().size()) / iterations;
    state.counters["log_bytes"] = static_cast<double>(log.all().size()) / iterations;
}

/// A real-style file of the same size: records made by record(i) up to 2 MB. The store holds
/// them after the first iteration, so that the others are read as a second delivery is.
void readRealFile(benchmark::State& state, TextData& product, const std::string& name, const std::string& front,
                  const std::function<std::string(int)>& record) {
    std::string content = front;
    int count = 0;
    while (content.size() < static_cast<std::size_t>(fileBytes())) {
        content += record(count++);
    }
    const GeneratedFile file(name, content);
    for (auto _ : state) {
        product.ProcessDataFile(file.path());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

std::string pirepRecord(int i) {
    return minuteText(i % 120) + " " + std::to_string(30 + i % 30) + "." + std::to_string(i % 100) + " -" +
           std::to_string(70 + i % 50) + ".5 " + std::to_string(3 + i % 6) + " " + std::to_string(3 + i % 5) + " " +
           std::to_string(i % 450) + " B738 UA\n/OV ABC/TM 1130/FL350/TP B738/TB MOD#";
}

std::string sigmetRecord(int i) {
    return "2912312359\n4\n10.5 47.25\n11.5 47.25\n11.5 48.75\n10.5 48.75\nEDWW SIGMET " + std::to_string(i) +
           " VALID 101200/101600 EDZH-\nEDWW BREMEN FIR/UIR SEV TURB FCST AT 1200Z\nSFC/FL100 STNR NC=\n#";
}

std::string metarRecord(int i) {
    return "#" + minuteText(i / 5000) + " " + icao(i) + " 9999 240 5.1 25 050 " + icao(i) +
           " 101150Z 24010KT 9999 FEW025 SCT040 BKN100 12/08 Q1013 NOSIG";
}

void BM_PirepFileOfBadRecords(benchmark::State& state) {
    Pirep product(nullptr);
    readBadFile(state, product, "pireps_bad.wdp", "x#");
}
BENCHMARK(BM_PirepFileOfBadRecords)->Unit(benchmark::kMillisecond);

/// Numbers beyond their type, the other form the decoder once refused by an exception.
void BM_PirepFileOfNumbersOutOfRange(benchmark::State& state) {
    Pirep product(nullptr);
    readBadFile(state, product, "pireps_range.wdp", "2612101130 47 8 3 3 99999999999 X\nT#");
}
BENCHMARK(BM_PirepFileOfNumbersOutOfRange)->Unit(benchmark::kMillisecond);

void BM_PirepFileOfRealRecords(benchmark::State& state) {
    Pirep product(nullptr);
    readRealFile(state, product, "pireps_real.wdp", "", pirepRecord);
}
BENCHMARK(BM_PirepFileOfRealRecords)->Unit(benchmark::kMillisecond);

void BM_SigmetFileOfBadRecords(benchmark::State& state) {
    Sigmet product(nullptr);
    product.SetKeepExpired(true);
    readBadFile(state, product, "sigmets_bad.wdp", "2612101600\nx\n#");
}
BENCHMARK(BM_SigmetFileOfBadRecords)->Unit(benchmark::kMillisecond);

void BM_SigmetFileOfRealRecords(benchmark::State& state) {
    Sigmet product(nullptr);
    product.SetKeepExpired(true);
    readRealFile(state, product, "sigmets_real.wdp", "", sigmetRecord);
}
BENCHMARK(BM_SigmetFileOfRealRecords)->Unit(benchmark::kMillisecond);

void BM_MetarFileOfBadRecords(benchmark::State& state) {
    CAirportWx product(nullptr);
    readBadFile(state, product, "metars_bad.wdp", "#2612101150 EDDF 9999 x 5 25 050 X");
}
BENCHMARK(BM_MetarFileOfBadRecords)->Unit(benchmark::kMillisecond);

void BM_MetarFileOfRealRecords(benchmark::State& state) {
    CAirportWx product(nullptr);
    readRealFile(state, product, "metars_real.wdp", "HEADER", metarRecord);
}
BENCHMARK(BM_MetarFileOfRealRecords)->Unit(benchmark::kMillisecond);

/// An airport-weather file of 16 MiB, the reader's limit, read into a fresh product;
/// kept_MiB is what the product holds after it.
void readAirportFile(benchmark::State& state, const std::string& name, const std::function<std::string(int)>& record) {
    const std::size_t bytes = kivbench::runOnce() ? 64u << 10 : TextData::kMaxStoredFileBytes;
    std::string content = "HEADER";
    int count = 0;
    for (std::string next = record(0); content.size() + next.size() <= bytes; next = record(++count)) {
        content += next;
    }
    const GeneratedFile file(name, content);
    double kept = 0.0;
    std::size_t airports = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = kivtest::heapInUse();
        {
            CAirportWx product(nullptr);
            state.ResumeTiming();
            product.ProcessDataFile(file.path());
            state.PauseTiming();
            kept = kivtest::heapInUse() - before;
            AirportWxRecord record;
            airports = product.GetAirportWx(icao(0), record) ? 1 : 0;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["kept_MiB"] = kept / (1024.0 * 1024.0);
    benchmark::DoNotOptimize(airports);
}

/// The world's reporting stations, about 15,000, each with METARs of several times.
void BM_MetarFileOfTheWorld16MiB(benchmark::State& state) {
    readAirportFile(state, "metars_world.wdp", [](int i) {
        const std::string id = icao(i, 15000);
        return "#" + minuteText(i / 15000) + " " + id + " 9999 240 5.1 25 050 " + id +
               " 101150Z 24010KT 9999 FEW025 SCT040 BKN100 12/08 Q1013 NOSIG";
    });
}
BENCHMARK(BM_MetarFileOfTheWorld16MiB)->Unit(benchmark::kMillisecond);

/// Four bytes of identifier for each of 80 million airports.
std::string distinctIdentifier(int i) {
    std::string id;
    for (int n = i, k = 0; k < 4; ++k, n /= 94) {
        id += static_cast<char>('!' + n % 94);
    }
    return id;
}

/// The shortest METARs that are stored, each of an airport of its own.
void BM_MetarFileOfDistinctAirports16MiB(benchmark::State& state) {
    readAirportFile(state, "metars_distinct.wdp",
                    [](int i) { return "#2612101150 " + distinctIdentifier(i) + " 1 1 1 1 1 X"; });
}
BENCHMARK(BM_MetarFileOfDistinctAirports16MiB)->Unit(benchmark::kMillisecond);

/// The same, with a time that cannot be read: no report is stored.
void BM_MetarFileOfDistinctAirportsWithoutTime16MiB(benchmark::State& state) {
    readAirportFile(state, "metars_untimed.wdp",
                    [](int i) { return "#xx12101150 " + distinctIdentifier(i) + " 1 1 1 1 1 X"; });
}
BENCHMARK(BM_MetarFileOfDistinctAirportsWithoutTime16MiB)->Unit(benchmark::kMillisecond);

/// Reads a file while another thread draws as the map does, and counts the longest a draw
/// waited: the lock the map reads through should not be held for a whole file.
void readWhileDrawing(benchmark::State& state, TextData& product, const std::string& path,
                      const std::function<void()>& draw) {
    double longest = 0.0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread drawing([&] {
            while (!done) {
                const auto start = std::chrono::steady_clock::now();
                draw();
                longest = std::max(longest,
                                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                                       .count());
            }
        });
        product.ProcessDataFile(path);
        done = true;
        drawing.join();
    }
    state.counters["longest_draw_ms"] = longest;
}

void BM_MetarFileOfTheWorldWhileDrawing(benchmark::State& state) {
    const std::size_t bytes = kivbench::runOnce() ? 64u << 10 : TextData::kMaxStoredFileBytes;
    std::string content = "HEADER";
    for (int i = 0; content.size() < bytes - 200; ++i) {
        content += metarRecord(i);
    }
    const GeneratedFile file("metars_drawn.wdp", content);
    CAirportWx product(nullptr);
    readWhileDrawing(state, product, file.path(), [&product] {
        MetarInfo info;
        product.GetMetarInfo(icao(7), info);
    });
}
BENCHMARK(BM_MetarFileOfTheWorldWhileDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SigmetFileWhileDrawing(benchmark::State& state) {
    const std::size_t bytes = kivbench::runOnce() ? 64u << 10 : TextData::kMaxStoredFileBytes;
    // The world's SIGMETs in force, some hundreds, delivered again and again: the map copies
    // what it draws, and a store of them is what a real file leaves.
    std::string content;
    for (int i = 0; content.size() < bytes - 400; ++i) {
        content += sigmetRecord(i % 500);
    }
    const GeneratedFile file("sigmets_drawn.wdp", content);
    Sigmet product(nullptr);
    product.SetKeepExpired(true);
    readWhileDrawing(state, product, file.path(), [&product] {
        std::vector<TextProductInfo> sigmets;
        product.GetSigmetVector(sigmets);
    });
}
BENCHMARK(BM_SigmetFileWhileDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
