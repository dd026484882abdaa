// Throughput of unpacking a weather package: extracting the zip and inflating the
// zlib product files inside it, beside a plain memcpy of the same bytes as the ceiling;
// and the extraction of archive files whose opening alone would read millions of
// directory entries, which are refused before libzip opens them.

#include "framework/files/Archive.h"
#include "framework/files/Inflate.h"

#include <benchmark/benchmark.h>
#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The builder stores this many tiles and the extraction benchmark expects as many paths back, so
// both sides change together. The stored total also sets the byte count behind both throughput
// figures.
constexpr std::size_t kFileCount = 20;
constexpr std::size_t kFileSize = 1024 * 1024;  // 20 files of 1 MiB: a 20 MiB package

/// Tile-like bytes: runs of a few levels, so that they compress about as well as radar tiles.
std::string tileBytes(std::mt19937& random) {
    std::string bytes;
    bytes.reserve(kFileSize);
    while (bytes.size() < kFileSize) {
        const auto level = static_cast<char>(random() % 16);
        // Each run is 1 to 24 bytes long, cut to the space that is left, so a tile ends at exactly
        // kFileSize. With 10 bytes left and a draw of 24, only 10 are appended.
        bytes.append(std::min<std::size_t>(1 + random() % 24, kFileSize - bytes.size()), level);
    }
    return bytes;
}

std::string deflated(const std::string& plain) {
    // compressBound gives the worst-case length, so incompressible input fits too. The variable
    // then serves both ways: compress reads it as the buffer's capacity and overwrites it with the
    // length written, to which the string is cut.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
             static_cast<uLong>(plain.size()));
    packed.resize(size);
    return packed;
}

/// A package built once per run in a private temporary folder, removed at exit.
class Package {
public:
    // Built on the first call, which the benchmarks make before their timed loops, so generating
    // and compressing the tiles is not measured.
    static Package& get() {
        static Package package;
        return package;
    }
    const fs::path& folder() const { return mFolder; }
    std::string zip() const { return (mFolder / "package.zip").string(); }
    const std::string& plain() const { return mPlain; }

    ~Package() {
        std::error_code ec;
        // The overload with an error code reports a failed removal instead of throwing, which
        // would end the process from inside a destructor.
        fs::remove_all(mFolder, ec);
    }

private:
    Package() {
        std::string pattern = (fs::temp_directory_path() / "kivbench.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("no temporary folder");
        }
        // mkdtemp has replaced the X's in place, so only now does the pattern hold the real folder
        // name. zip() depends on this assignment.
        mFolder = pattern;
        // A fixed seed makes the same tiles in every run, which keeps timings comparable.
        std::mt19937 random(11);
        // Must outlive zip_close: libzip keeps only pointers into these strings and reads them
        // when the archive is written. All are added before the first pointer is taken, so no
        // reallocation can move them.
        std::vector<std::string> packed;
        for (std::size_t i = 0; i < kFileCount; ++i) {
            const std::string tile = tileBytes(random);
            mPlain += tile;
            packed.push_back(deflated(tile));
        }
        int error = 0;
        zip_t* archive = zip_open(zip().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (std::size_t i = 0; i < kFileCount; ++i) {
            zip_source_t* source = zip_source_buffer(archive, packed[i].data(), packed[i].size(), 0);
            const std::string name = "Radar/tile" + std::to_string(i) + ".wdp.z";
            const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            // The product files are compressed already, as in real packages.
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        if (zip_close(archive) != 0) {
            throw std::runtime_error("cannot write the package");
        }
    }

    fs::path mFolder;
    std::string mPlain;
};

void BM_ExtractAndInflatePackage(benchmark::State& state) {
    Package& package = Package::get();
    const fs::path out = package.folder() / "out";
    for (auto _ : state) {
        const auto result = Zava::ExtractArchive(package.zip(), out.string(), true);
        bool ok = result.status == 0 && result.paths.size() == kFileCount;
        for (const std::string& path : result.paths) {
            // Dropping the last two characters removes ".z", so "tile0.wdp.z" is inflated to
            // "tile0.wdp" beside it. After one failure the short circuit skips the remaining
            // files.
            ok = ok && Zava::InflateFile(path, path.substr(0, path.size() - 2), true);
        }
        if (!ok) {
            state.SkipWithError("unpacking the package failed");
            break;
        }
        // Clearing the output is left out of the time, and each round starts without files from
        // the last.
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
    }
    // Counts the inflated bytes, 20 x 1 MiB = 20,971,520 a round, so the rate compares directly
    // with the memcpy benchmark.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * package.plain().size()));
}
BENCHMARK(BM_ExtractAndInflatePackage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyPackageBytes(benchmark::State& state) {
    const std::string& plain = Package::get().plain();
    // Filling the vector here touches its memory before timing starts.
    std::vector<char> target(plain.size());
    for (auto _ : state) {
        std::memcpy(target.data(), plain.data(), plain.size());
        // These two calls make the copied bytes count as used; otherwise the compiler could drop
        // the memcpy.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_MemcpyPackageBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Archive files of many empty entries: 200,000 of them, and 2,000 behind 2,900 copies of their end record
/// (libzip follows each copy and reads the whole directory again), in a private temporary folder.
class HostileArchives {
public:
    static HostileArchives& get() {
        static HostileArchives archives;
        return archives;
    }
    std::string path(int form) const { return (mFolder / ("hostile" + std::to_string(form) + ".zip")).string(); }

    ~HostileArchives() {
        std::error_code ec;
        fs::remove_all(mFolder, ec);
    }

private:
    HostileArchives() {
        std::string pattern = (fs::temp_directory_path() / "kivbench.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("no temporary folder");
        }
        mFolder = pattern;
        write(path(0), 200000, 0);
        // Following every end record would mean 2,901 readings of 2,000 entries, about 5.8
        // million.
        write(path(1), 2000, 2900);
    }

    // Writes a valid archive of empty entries, then reads it back and appends copies of its end
    // record, declared as that record's comment.
    static void write(const std::string& path, int entries, std::size_t endRecordCopies) {
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (int i = 0; i < entries; ++i) {
            const std::string name = "e" + std::to_string(i);
            zip_file_add(archive, name.c_str(), zip_source_buffer(archive, "", 0, 0), ZIP_FL_ENC_UTF_8);
        }
        if (zip_close(archive) != 0) {
            throw std::runtime_error("cannot write the archive");
        }
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        constexpr std::size_t kEndRecord = 22;
        // Copied before the comment length is patched, so each appended record declares an empty
        // comment.
        const std::string end = bytes.substr(bytes.size() - kEndRecord);
        const std::size_t comment = endRecordCopies * kEndRecord;
        // The record's last two bytes hold the comment length, low byte first: 2,900 x 22 = 63,800
        // = 0xF938 gives 0x38, then 0xF9. Sixteen bits allow at most 2,978 copies; zero copies
        // leave the length at 0.
        bytes[bytes.size() - 2] = static_cast<char>(comment & 0xFF);
        bytes[bytes.size() - 1] = static_cast<char>(comment >> 8);
        for (std::size_t i = 0; i < endRecordCopies; ++i) {
            bytes += end;
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path mFolder;
};

void BM_ExtractHostileArchiveFile(benchmark::State& state) {
    static const char* const kNames[] = {"200000 entries", "2000 entries, 2900 end records"};
    const int form = static_cast<int>(state.range(0));
    const std::string path = HostileArchives::get().path(form);
    const fs::path out = fs::path(path).parent_path() / "out";
    for (auto _ : state) {
        const auto result = Zava::ExtractArchive(path, out.string(), true);
        // Refusal for the entry count is the expected result; success or another error stops the
        // run.
        if (result.status != Zava::EXTRACT_TOO_MANY_ENTRIES) {
            state.SkipWithError("the archive was not refused for its entries");
            break;
        }
    }
    state.SetLabel(kNames[form]);
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
// The range includes both ends, and its values index kNames as well as the archive files, so a new
// form needs a label and a write call too.
BENCHMARK(BM_ExtractHostileArchiveFile)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
