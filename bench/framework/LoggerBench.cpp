#include "PeltoCore/PeltoSer/LoggerRotatingFileWriter/LoggerRotatingFileWriter.h"
#include "framework/logger/Logger.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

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

    const std::filesystem::path& folder() const { return mFolder; }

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

/// The floor of a line written on its own: one write() of a log line's length (150 bytes) to a
/// file in the same folder, started afresh at the writer's rotating limit.
void BM_PlainWriteOfALine(benchmark::State& state) {
    const std::string path = (BenchLog::instance().folder() / "plain.log").string();
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) {
        state.SkipWithError("cannot open the plain file");
        return;
    }
    const std::string line(149, 'x');
    const std::string ended = line + "\n";
    constexpr off_t LIMIT = 1048576;
    off_t position = 0;
    for (auto _ : state) {
        if (::write(file, ended.data(), ended.size()) != static_cast<ssize_t>(ended.size())) {
            state.SkipWithError("write failed");
            break;
        }
        position += static_cast<off_t>(ended.size());
        if (position > LIMIT) {
            benchmark::DoNotOptimize(::ftruncate(file, 0));
            benchmark::DoNotOptimize(::lseek(file, 0, SEEK_SET));
            position = 0;
        }
    }
    ::close(file);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainWriteOfALine)->UseRealTime();

void BM_IsEnabledForDisabledLevel(benchmark::State& state) {
    BenchLog::instance();
    zuz::Logger& logger = zuz::Logger::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(logger.isEnabled(zuz::LOG_VER3, BENCH_MODULE));
    }
}
BENCHMARK(BM_IsEnabledForDisabledLevel);

}  // namespace
