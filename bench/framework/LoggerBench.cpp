#include "PeltoCore/PeltoSer/LoggerRotatingFileWriter/LoggerRotatingFileWriter.h"
#include "framework/logger/Logger.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr zuz::ModuleId BENCH_MODULE = zuz::moduleId("BNCH");

/// One rotating file writer in a fresh temporary folder, registered with the
/// process-wide logger for the whole run and removed with its folder at exit.
class BenchLog {
public:
    BenchLog() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kivbench.XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) {
            std::abort();
        }
        mFolder = buffer.data();
        mWriter.modified(zuz::ServiceProperties{
            {"VerbosityLevels", zuz::Any(zuz::ServiceProperties{{"BNCH", zuz::Any("INFO")}})},
            {"path", zuz::Any(mFolder.string() + "/")},
            {"full_path", zuz::Any(true)},
            {"file", zuz::Any("bench")},
            {"ext", zuz::Any("log")}});
        mWriter.setSizeLimits(102400, 1048576);
        mWriter.endStartupLog();
        zuz::Logger::getInstance().addWriter(&mWriter);
    }
    ~BenchLog() {
        zuz::Logger::getInstance().removeWriter(&mWriter);
        std::error_code ec;
        std::filesystem::remove_all(mFolder, ec);
    }

    static BenchLog& instance() {
        static BenchLog log;
        return log;
    }

private:
    std::filesystem::path mFolder;
    zuz::LoggerRotatingFileWriter mWriter;
};

// A message of 100 bytes with its line end; the default format puts the date,
// tag, level, clock and logger name in front.
const std::string MESSAGE(99, 'x');

void BM_LogLineToRotatingFile(benchmark::State& state) {
    BenchLog::instance();
    for (auto _ : state) {
        ZUZ_LOG(zuz::LOG_INFO, BENCH_MODULE, MESSAGE);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLineToRotatingFile)->Threads(1)->Threads(4)->UseRealTime();

void BM_IsEnabledForDisabledLevel(benchmark::State& state) {
    BenchLog::instance();
    zuz::Logger& logger = zuz::Logger::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(logger.isEnabled(zuz::LOG_VER3, BENCH_MODULE));
    }
}
BENCHMARK(BM_IsEnabledForDisabledLevel);

}  // namespace
