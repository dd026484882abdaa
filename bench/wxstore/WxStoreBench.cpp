// Storing a full weather package (19 products x 96 tiles x 4 frames of 10 KB tiles, every
// other one a zlib stream), beside a bare unzip + inflate + write of the same package as its
// peer, rebuilding the store from a tree of 5,000 product files at start, and packages the
// store refuses (a descriptor beyond its bounds, too many zip entries) beside a real package of their
// size, and the extraction of crafted archives (entries sharing one deflated stream, with or without
// local headers; end records before a zip64 directory) beside a real archive of each one's size.
// Argument 0: the tiles replace the same files of the previous round (a package sent again);
// argument 1: every round starts from an empty tree (new frames).

#include "framework/files/Archive.h"
#include "framework/time/CurrentTime.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/HeapInUse.h"
#include "tests/support/ResidentPeak.h"
#include "tests/support/TempDir.h"
#include "tests/support/WxPackageBuilder.h"
#include "tests/support/ZipBuilder.h"
#include "weather/records/WxProductCatalogue.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/store/WxDescriptorManagerParam.h"
#include "weather/store/WxFrameFolderName.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTileSize = 10 * 1024;
constexpr int kFrames = 4;

std::string tileBytes(std::mt19937& random) {
    std::string bytes;
    bytes.reserve(kTileSize);
    while (bytes.size() < kTileSize) {
        const auto level = static_cast<char>(random() % 16);
        bytes.append(std::min<std::size_t>(1 + random() % 24, kTileSize - bytes.size()), level);
    }
    return bytes;
}

const std::string& fullPackage(std::size_t& tileBytesTotal) {
    static std::size_t total = 0;
    static const std::string bytes = [] {
        std::mt19937 random(7);
        kivtest::WxPackageBuilder package;
        package.storeOnly();
        const std::int64_t issue = (currentTime() / 3600) * 3600;
        for (const auto& row : WxProductCatalogue::rows()) {
            for (int frame = 0; frame < kFrames; ++frame) {
                const std::int64_t from = issue + frame * 900;
                for (int r = 0; r < 8; ++r) {
                    for (int c = 0; c < 12; ++c) {
                        const std::string id = "2" + std::to_string(r) + "-" + std::to_string(c);
                        package.tile(row.downloadName, issue, from, from + 900,
                                     {id, tileBytes(random), (r + c) % 2 == 0, "", "", ""});
                        total += kTileSize;
                    }
                }
            }
        }
        return package.bytes();
    }();
    tileBytesTotal = total;
    return bytes;
}

void BM_StorePackage(benchmark::State& state) {
    const bool fresh = state.range(0) != 0;
    std::size_t tileTotal = 0;
    const std::string& package = fullPackage(tileTotal);
    kivtest::TempDir root;
    Zava::WxDescriptorManagerParam param;
    param.dataFolder = (root.path() / "wx").string();
    auto manager = std::make_unique<Zava::WxDescriptorManager>();
    manager->Init(param);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            manager.reset();
            std::filesystem::remove_all(param.dataFolder);
            manager = std::make_unique<Zava::WxDescriptorManager>();
            manager->Init(param);
            state.ResumeTiming();
        }
        manager->storeReceivedData(package.data(), package.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tileTotal));
    state.SetItemsProcessed(state.iterations());
    state.counters["package_MB"] = static_cast<double>(package.size()) / 1e6;
}
BENCHMARK(BM_StorePackage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

bool writeAll(int fd, const unsigned char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written <= 0) {
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

/// The least any store must do: every entry read from the archive in memory, the ".z"
/// ones inflated, each written once to a file of its own.
bool bareUnpack(const std::string& package, const std::string& out) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
    const std::unique_ptr<zip_t, ZipCloser> archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return false;
    }
    std::set<std::string> folders;
    std::vector<unsigned char> input(64 * 1024);
    std::vector<unsigned char> output(64 * 1024);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        const bool packed = name.ends_with(".z");
        const std::string path = out + "/" + (packed ? name.substr(0, name.size() - 2) + ".wdp" : name);
        const std::string folder = path.substr(0, path.rfind('/'));
        if (folders.insert(folder).second) {
            std::filesystem::create_directories(folder);
        }
        const std::unique_ptr<zip_file_t, ZipFileCloser> entry(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (!entry || fd < 0) {
            return false;
        }
        z_stream stream{};
        bool ok = !packed || inflateInit(&stream) == Z_OK;
        zip_int64_t read = 0;
        while (ok && (read = zip_fread(entry.get(), input.data(), input.size())) > 0) {
            if (!packed) {
                ok = writeAll(fd, input.data(), static_cast<std::size_t>(read));
                continue;
            }
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(read);
            do {
                stream.next_out = output.data();
                stream.avail_out = static_cast<uInt>(output.size());
                const int result = inflate(&stream, Z_NO_FLUSH);
                ok = (result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR) &&
                     writeAll(fd, output.data(), output.size() - stream.avail_out);
            } while (ok && stream.avail_out == 0);
        }
        if (packed) {
            inflateEnd(&stream);
        }
        ok = ::close(fd) == 0 && ok && read == 0;
        if (!ok) {
            return false;
        }
    }
    return true;
}

void BM_BareUnzipInflateWrite(benchmark::State& state) {
    const bool fresh = state.range(0) != 0;
    std::size_t tileTotal = 0;
    const std::string& package = fullPackage(tileTotal);
    kivtest::TempDir root;
    const std::string out = (root.path() / "bare").string();
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            std::filesystem::remove_all(out);
            state.ResumeTiming();
        }
        if (!bareUnpack(package, out)) {
            state.SkipWithError("unpacking the package failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tileTotal));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareUnzipInflateWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RebuildFromTree(benchmark::State& state) {
    kivtest::TempDir root;
    const std::string data = (root.path() / "wx").string();
    const std::int64_t issue = (currentTime() / 3600) * 3600;
    int files = 0;
    for (const char* product : {"MetRadar", "Satellite07", "Lightning", "Europe", "Winds"}) {
        for (int frame = 0; frame < 10; ++frame) {
            const std::int64_t from = issue + frame * 300;
            const std::string folder =
                data + "/" + product + "/" + Zava::frameFolderName(product, issue, WxTimeRange(from, from + 300));
            std::filesystem::create_directories(folder);
            for (int tile = 0; tile < 100; ++tile) {
                // 96 coverage tiles and 4 fragments per frame folder.
                const std::string id = tile < 96 ? "2" + std::to_string(tile / 12) + "-" + std::to_string(tile % 12)
                                                 : "F" + std::to_string(tile - 96);
                std::ofstream(folder + "/" + product + "_" + id + "_" + std::to_string(tile) + ".wdp") << "tile";
                ++files;
            }
        }
    }
    for (auto _ : state) {
        Zava::WxDescriptorManager manager;
        Zava::WxDescriptorManagerParam param;
        param.dataFolder = data;
        param.defaultMaxAge = -1;
        manager.Init(param);
    }
    state.SetItemsProcessed(state.iterations() * files);
    state.counters["files"] = files;
}
BENCHMARK(BM_RebuildFromTree)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Packages the store refuses, with the lines it logs for each: a descriptor of 8,388,580 zeros
/// as products (16 MiB, deflated to 16 KB), 200,000 entries, and 2,000 entries behind 2,900
/// copies of their end record.
std::string hostilePackage(int form) {
    kivtest::WxPackageBuilder package;
    if (form == 0) {
        std::string zeros = "0";
        zeros.reserve(2 * 8388580);
        for (int i = 1; i < 8388580; ++i) {
            zeros += ",0";
        }
        return package.descriptorText("{\"Weather\":{\"Products\":[" + zeros + "]}}").bytes();
    }
    package.storeOnly().descriptorText("{\"Weather\":{\"Products\":[]}}");
    const int entries = form == 1 ? 200000 : 2000;
    for (int i = 0; i < entries; ++i) {
        package.rawEntry("e" + std::to_string(i), "");
    }
    std::string bytes = package.bytes();
    if (form == 2) {
        constexpr std::size_t kEndRecord = 22;
        constexpr std::size_t kCopies = 2900;
        const std::string end = bytes.substr(bytes.size() - kEndRecord);
        bytes[bytes.size() - 2] = static_cast<char>((kCopies * kEndRecord) & 0xFF);
        bytes[bytes.size() - 1] = static_cast<char>((kCopies * kEndRecord) >> 8);
        for (std::size_t i = 0; i < kCopies; ++i) {
            bytes += end;
        }
    }
    return bytes;
}

/// Stores the package again and again in a store of its own, with the lines each storing logs.
void storeAgainAndAgain(benchmark::State& state, const std::string& package) {
    kivtest::TempDir root;
    Zava::WxDescriptorManagerParam param;
    param.dataFolder = (root.path() / "wx").string();
    Zava::WxDescriptorManager manager;
    manager.Init(param);
    const kivtest::CapturingLogWriter log(zuz::LOG_INFO);
    const std::size_t before = log.lines().size();
    for (auto _ : state) {
        manager.storeReceivedData(package.data(), package.size());
    }
    state.counters["package_MB"] = static_cast<double>(package.size()) / 1e6;
    state.counters["log_lines"] =
        static_cast<double>(log.lines().size() - before) / static_cast<double>(state.iterations());
}

void BM_StoreHostilePackage(benchmark::State& state) {
    static const char* const kNames[] = {"8388580 zeros as products", "200000 zip entries",
                                         "2000 zip entries, 2900 end records"};
    const int form = static_cast<int>(state.range(0));
    state.SetLabel(kNames[form]);
    storeAgainAndAgain(state, hostilePackage(form));
}
BENCHMARK(BM_StoreHostilePackage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A real package of a few tiles, as large as the package of the first hostile form (16 KB).
std::string realPackageOfSize(std::size_t size) {
    std::mt19937 random(13);
    const std::int64_t issue = (currentTime() / 3600) * 3600;
    kivtest::WxPackageBuilder package;
    std::string bytes;
    for (int tile = 0; bytes.size() < size; ++tile) {
        const std::string id = "2" + std::to_string(tile / 12) + "-" + std::to_string(tile % 12);
        package.tile("MetRadar", issue, issue, issue + 300, {id, tileBytes(random), tile % 2 == 0, "", "", ""});
        bytes = package.bytes();
    }
    return bytes;
}

void BM_StoreRealPackageOfHostileSize(benchmark::State& state) {
    static const std::string package = realPackageOfSize(hostilePackage(0).size());
    storeAgainAndAgain(state, package);
}
BENCHMARK(BM_StoreRealPackageOfHostileSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- An archive whose entries share one stream, beside a real archive of its size ----------

constexpr std::size_t kSharedEntries = 16;
constexpr std::size_t kSharedStream = 16 * 1024 * 1024;

/// Bytes that deflate about 93:1, within the weather packages' ratio of 100: a byte of noise
/// among every 300 zeros.
std::string nearlyZeros(std::size_t size) {
    std::mt19937 random(5);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; i += 300) {
        bytes[i] = static_cast<char>(random());
    }
    return bytes;
}

std::string archiveBytes(const kivtest::ZipBuilder& builder) {
    const kivtest::TempDir dir;
    builder.write((dir.path() / "a.zip").string());
    return kivtest::readFile(dir.path() / "a.zip");
}

/// 16 directory entries all at local offset 0, each naming one deflated stream of 16 MiB: each
/// within its 100:1, together 256 MiB from some 180 KB. Before they were refused they unpacked
/// whole, status 0.
const std::string& sharedStreamArchive() {
    static const std::string bytes = kivtest::withSharedFirstEntry(
        archiveBytes(kivtest::ZipBuilder().add("Winds/Winds_22-0_x.wdp", nearlyZeros(kSharedStream))),
        kSharedEntries - 1);
    return bytes;
}

/// A package of tiles deflated by the archive (a few times smaller, as radar tiles), at least `size`
/// bytes large, and no more than about a tile larger.
std::string realArchiveOfSize(std::size_t size) {
    const auto archiveOf = [](int tiles) {
        std::mt19937 random(9);
        kivtest::ZipBuilder builder;
        for (int i = 0; i < tiles; ++i) {
            builder.add("MetRadar/MetRadar_" + std::to_string(i) + "_x.wdp", tileBytes(random));
        }
        return archiveBytes(builder);
    };
    // Guessed from what a tile takes, as many times as it takes to reach the size.
    const std::size_t perTile = archiveOf(16).size() / 16;
    int tiles = 0;
    std::string archive;
    while (archive.size() < size) {
        tiles += static_cast<int>(std::max<std::size_t>(1, (size - archive.size()) / perTile));
        archive = archiveOf(tiles);
    }
    return archive;
}

const std::string& realArchiveOfSharedSize() {
    static const std::string bytes = realArchiveOfSize(sharedStreamArchive().size());
    return bytes;
}

void extractWith(benchmark::State& state, const std::string& archive, const Zava::ArchiveLimits& limits,
                 std::int32_t expected) {
    const kivtest::TempDir root;
    Zava::ExtractOptions options;
    options.limits = limits;
    const kivtest::CapturingLogWriter log(zuz::LOG_INFO);
    std::uint64_t written = 0;
    double peak = 0.0;
    double kept = 0.0;
    for (auto _ : state) {
        const std::string out = (root.path() / "out").string();
        const kivtest::ResidentPeak resident;
        const double before = kivtest::heapInUse();
        const Zava::ExtractionResult result = Zava::ExtractArchiveBuffer(archive, out, options);
        kept = kivtest::heapInUse() - before;
        peak = resident.grownMiB();
        if (result.status != expected) {
            state.SkipWithError(("unexpected extraction status " + std::to_string(result.status)).c_str());
            return;
        }
        written = 0;
        for (const std::uint64_t size : result.sizes) {
            written += size;
        }
        state.PauseTiming();
        std::filesystem::remove_all(out);
        state.ResumeTiming();
    }
    state.counters["archive_KB"] = static_cast<double>(archive.size()) / 1e3;
    state.counters["written_MiB"] = static_cast<double>(written) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = peak;
    state.counters["kept_MiB"] = kept / (1024.0 * 1024.0);
    state.counters["log_lines"] = static_cast<double>(log.lines().size()) / static_cast<double>(state.iterations());
}

void BM_ExtractEntriesSharingOneStream(benchmark::State& state) {
    extractWith(state, sharedStreamArchive(), Zava::weatherPackageLimits(), Zava::EXTRACT_OVERLAPPING_ENTRIES);
}
BENCHMARK(BM_ExtractEntriesSharingOneStream)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExtractRealArchiveOfSharedStreamSize(benchmark::State& state) {
    extractWith(state, realArchiveOfSharedSize(), Zava::weatherPackageLimits(), Zava::EXTRACT_OK);
}
BENCHMARK(BM_ExtractRealArchiveOfSharedStreamSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Entries without local headers led to one stream, beside a real archive of their size ----------

/// Limits as a briefing package's: no ratio, at most 100 entries.
Zava::ArchiveLimits briefingLimits() {
    Zava::ArchiveLimits limits;
    limits.maxEntries = 100;
    return limits;
}

/// 90 entries at offsets of their own where no local header lies, each led by the lengths at +26 and +28
/// there to one deflated MiB of zeros (1 KB): before they were refused, 90 MiB came out of 100 KB under
/// limits without a ratio, status 0.
const std::string& headerlessEntriesArchive() {
    static const std::string bytes = kivtest::withHeaderlessEntriesSharingFirst(
        archiveBytes(kivtest::ZipBuilder().add("Briefing/zeros.pdf", std::string(1024 * 1024, '\0'))), 90);
    return bytes;
}

void BM_ExtractHeaderlessEntriesSharingOneStream(benchmark::State& state) {
    extractWith(state, headerlessEntriesArchive(), briefingLimits(), Zava::EXTRACT_OVERLAPPING_ENTRIES);
}
BENCHMARK(BM_ExtractHeaderlessEntriesSharingOneStream)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExtractRealArchiveOfHeaderlessSize(benchmark::State& state) {
    static const std::string bytes = realArchiveOfSize(headerlessEntriesArchive().size());
    extractWith(state, bytes, briefingLimits(), Zava::EXTRACT_OK);
}
BENCHMARK(BM_ExtractRealArchiveOfHeaderlessSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- End records before a zip64 directory, beside a real archive of their size ----------------------

/// A directory of 50,000 empty entries behind 1,561 zip64 locators with their end records (the searched
/// tail full of them), each leading to a zip64 end record of one entry over that whole directory: libzip
/// reads one entry for each and finds it inconsistent. Before the directories were walked within one
/// budget, the directory was walked again for each end record (1.4 s).
const std::string& zip64EndRecordsArchive() {
    static const std::string bytes = [] {
        kivtest::ZipBuilder builder;
        for (int i = 0; i < 50000; ++i) {
            builder.addStored(std::to_string(i), "");
        }
        return kivtest::asZip64(archiveBytes(builder), 1, 1561);
    }();
    return bytes;
}

void BM_ExtractEndRecordsBeforeZip64Directory(benchmark::State& state) {
    extractWith(state, zip64EndRecordsArchive(), Zava::weatherPackageLimits(), ZIP_ER_INCONS);
}
BENCHMARK(BM_ExtractEndRecordsBeforeZip64Directory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExtractRealArchiveOfZip64EndRecordsSize(benchmark::State& state) {
    static const std::string bytes = realArchiveOfSize(zip64EndRecordsArchive().size());
    extractWith(state, bytes, Zava::weatherPackageLimits(), Zava::EXTRACT_OK);
}
BENCHMARK(BM_ExtractRealArchiveOfZip64EndRecordsSize)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
