// What a customization costs to read from the stored file and to check as a reply: the
// defaults, the largest document the bounds take at the file's size limit, and hostile
// documents of that size that are refused (nesting, a long name above many values, more
// values than a customization has). Compare the rows by bytes per second.

#include "services/customization/CustomizationFlattening.h"
#include "services/customization/CustomizationManager.h"
#include "services/customization/DefaultCustomization.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// The stored file's size limit.
constexpr std::size_t kFileBytes = 4 * 1024 * 1024;

/// A private folder for the stored file, removed with the case.
class StoredFile {
public:
    explicit StoredFile(const std::string& text)
        : mFolder(std::filesystem::temp_directory_path() / ("kiv-cust-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(mFolder);
        std::ofstream(mFolder / "default.cust", std::ios::binary) << text;
    }
    ~StoredFile() {
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }
    std::string folder() const { return mFolder.string() + "/"; }

private:
    std::filesystem::path mFolder;
};

void readStored(benchmark::State& state, const std::string& text, bool expected) {
    const StoredFile file(text);
    zuz::CustomizationManager manager;
    manager.SetUseEncryption(false);
    for (auto _ : state) {
        if (manager.ReadCustomizationFromFile(file.folder().c_str(), "default", "cust") != expected) {
            state.SkipWithError("unexpected read result");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void checkReply(benchmark::State& state, const std::string& text, bool expected) {
    zuz::CustomizationManager manager;
    for (auto _ : state) {
        if (manager.IsValidCustomization(text) != expected) {
            state.SkipWithError("unexpected check result");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

/// Members "<prefix>0", "<prefix>1", ... each holding `value`, up to `bytes`.
std::string membersUpTo(std::size_t bytes, const std::string& prefix, const std::string& value) {
    std::string text = "{";
    for (std::size_t i = 0; text.size() + prefix.size() + value.size() + 16 < bytes; ++i) {
        text += (i == 0 ? "\"" : ",\"") + prefix + std::to_string(i) + "\":" + value;
    }
    return text + "}";
}

void BM_CustomizationReadsTheDefaults(benchmark::State& state) {
    readStored(state, zuz::defaultCustomizationFull(), true);
}
BENCHMARK(BM_CustomizationReadsTheDefaults)->Unit(benchmark::kMicrosecond);

void BM_CustomizationReadsTheLargestItTakes(benchmark::State& state) {
    // As many entries as it takes, each with the longest key, their texts filling the file.
    const std::size_t entries = zuz::kMaxCustomizationEntries;
    const std::string value(kFileBytes / entries - zuz::kMaxCustomizationKeyBytes - 8, 'v');
    std::string text = "{";
    for (std::size_t i = 0; i < entries; ++i) {
        std::string key = std::to_string(i);
        key.insert(0, zuz::kMaxCustomizationKeyBytes - key.size(), 'k');
        text += (i == 0 ? "\"" : ",\"") + key + "\":\"" + value + "\"";
    }
    readStored(state, text + "}", true);
}
BENCHMARK(BM_CustomizationReadsTheLargestItTakes)->Unit(benchmark::kMillisecond);

void BM_CustomizationRefusesALongNameAboveManyValues(benchmark::State& state) {
    const std::string name(kFileBytes / 4, 'n');
    readStored(state, "{\"" + name + "\":" + membersUpTo(kFileBytes - name.size() - 8, "k", "1") + "}", false);
}
BENCHMARK(BM_CustomizationRefusesALongNameAboveManyValues)->Unit(benchmark::kMillisecond);

void BM_CustomizationRefusesMoreValuesThanItTakes(benchmark::State& state) {
    readStored(state, membersUpTo(kFileBytes, "k", "1"), false);
}
BENCHMARK(BM_CustomizationRefusesMoreValuesThanItTakes)->Unit(benchmark::kMillisecond);

void BM_CustomizationRefusesAFileOfBrackets(benchmark::State& state) {
    readStored(state, std::string(kFileBytes, '['), false);
}
BENCHMARK(BM_CustomizationRefusesAFileOfBrackets)->Unit(benchmark::kMicrosecond);

void BM_CustomizationReplyCheckRefusesADeepObject(benchmark::State& state) {
    // 20,000 objects deep, about 120 KB: valid JSON that was once stored and then ended every start.
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += "{\"a\":";
    }
    checkReply(state, text + "1" + std::string(20000, '}'), false);
}
BENCHMARK(BM_CustomizationReplyCheckRefusesADeepObject)->Unit(benchmark::kMicrosecond);

}  // namespace
