/*
 * Turns a requested weather descriptor into a zip package and reads such packages back.
 * makePackage walks product, issue and frame, moves the issue and validity keys to the times the
 * answer carries, and collects names and bytes beside a second descriptor, which goes in front
 * before writeZipArchive packs the list. Forecast moments snap to a three-hour grid, while file
 * names and gridded contents keep the requested start. Damage mode and time shift act during
 * packing, so they must be set beforehand. The readers work on the bytes in memory and need no
 * generator.
 */
#include "tools/groundsim/lib/WeatherPackage.h"

#include "flightplan/geodesy/TileIds.h"
#include "framework/time/CurrentTime.h"
#include "messaging/payloads/JsonMembers.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "messaging/payloads/WxFileTime.h"
#include "tools/groundsim/lib/GriddedWeather.h"
#include "tools/groundsim/lib/TextProductFiles.h"
#include "tools/groundsim/lib/ZipArchiveWriter.h"
#include "weather/records/WxProductTables.h"

#include <zip.h>

#include <functional>
#include <memory>
#include <random>
#include <set>

namespace groundsim {

namespace {

constexpr std::int64_t kFrameSecondsWithoutTable = 450;
/// Forecast frames cover 3 hours each on the grid 01:30, 04:30, ... 22:30 UTC.
constexpr std::int64_t kForecastFrameSeconds = 10800;
constexpr std::int64_t kForecastGridOffset = 5400;

bool isForecastProduct(const std::string& product) {
    static const std::set<std::string> forecasts = {"Convection", "Turb", "Winds", "Icing", "TempHR", "WindsHR"};
    return forecasts.count(product) != 0;
}

// Rounds down to the grid: 10:00 UTC, 36000 s into a day, is 30600 s past the offset, which leaves
// 9000 after the modulo and gives 27000, or 07:30. Adding a frame before the second modulo keeps
// the remainder from being negative for times before the offset, where the result would otherwise
// be rounded up.
std::int64_t forecastFrameStart(std::int64_t time) {
    return time -
           ((time - kForecastGridOffset) % kForecastFrameSeconds + kForecastFrameSeconds) % kForecastFrameSeconds;
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

/// Deterministic bytes, different per tile, so that a mixed-up file shows.
std::string tileContent(const std::string& seed, std::size_t size) {
    std::string content(size, '\0');
    // An FNV-1a hash of the seed starts a linear congruential generator; both rely on 32-bit
    // wraparound.
    std::uint32_t state = 2166136261u;
    for (char c : seed) {
        state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        content[i] = static_cast<char>(state >> 24);
    }
    return content;
}

/// A gridded product's tile or a text product's records in the format the program decodes;
/// other products get deterministic bytes of the configured size.
std::string productFile(const GriddedWeather& weather, const std::string& product, const std::string& tileId,
                        const WxTimeRange& validity, const std::string& name, std::size_t placeholderBytes) {
    if (TextProductFiles::isTextProduct(product)) {
        // A text frame spans the time up to the request; its records are as new as its end.
        return TextProductFiles::content(product, tileId, std::max(validity.start, validity.end));
    }
    const std::int64_t validFrom = validity.start;
    int column = 0;
    int row = 0;
    // Ids that do not parse or lie outside the grid, and products for which the weather returns an
    // empty tile, fall through to the placeholder below, seeded with the file name.
    if (zuz::com::TileIdToTileIndexes(tileId.c_str(), column, row) && zuz::com::isTileInGrid(column, row)) {
        std::string tile = weather.tileFile(product, column, row, validFrom);
        if (!tile.empty()) {
            return tile;
        }
    }
    return tileContent(name, placeholderBytes);
}

/// Opens an in-memory archive over the bytes; null when they are no zip.
std::unique_ptr<zip_t, ZipCloser> openArchive(const std::string& bytes) {
    // libzip borrows the buffer here and does not copy it, so the string must outlive the returned
    // archive.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it.
        zip_source_free(source);
        return nullptr;
    }
    return std::unique_ptr<zip_t, ZipCloser>(archive);
}

bool readEntry(zip_t* archive, zip_uint64_t index, std::string& out) {
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (file == nullptr) {
        return false;
    }
    out.assign(stat.size, '\0');
    // An empty entry skips the read and succeeds with 0 bytes; an error (-1) or a short read fails
    // the comparison below.
    const zip_int64_t read = out.empty() ? 0 : zip_fread(file, out.data(), out.size());
    zip_fclose(file);
    return read == static_cast<zip_int64_t>(out.size());
}

}  // namespace

std::string WeatherPackageGenerator::fileName(const std::string& product, const std::string& tileId,
                                              std::int64_t validFrom) {
    return product + "/" + TextProductFiles::fileStem(product) + "_" + tileId + "_" +
           zuz::com::formatWxFileTime(validFrom) + ".wdp";
}

WxTimeRange WeatherPackageGenerator::answeredValidity(const std::string& product, const WxTimeRange& requested) {
    // An end at or before the start counts as a moment. This test comes first, so a forecast
    // product asked for as a span keeps it too, while a forecast moment at 10:00 gets 07:30 to
    // 10:30.
    if (requested.end > requested.start) {
        return requested;
    }
    if (isForecastProduct(product)) {
        const std::int64_t start = forecastFrameStart(requested.start);
        return WxTimeRange(start, start + kForecastFrameSeconds);
    }
    const std::int64_t sample = productSampleSeconds(product);
    return WxTimeRange(requested.start, requested.start + (sample > 0 ? sample : kFrameSecondsWithoutTable));
}

WxTimeRange WeatherPackageGenerator::answeredIssue(const std::string& product, const WxTimeRange& requested) {
    if (!isForecastProduct(product)) {
        return requested;
    }
    // A forecast run was issued at the start of the frame that holds now, before every frame it covers,
    // so that all frames of one download share it.
    const std::int64_t issued = forecastFrameStart(currentTime());
    // Keeps the requested length, so an issue asked for as a moment stays a moment, moved to the
    // grid.
    return WxTimeRange(issued, issued + (requested.end - requested.start));
}

std::string WeatherPackageGenerator::makePackage(const WxDescriptor& content) const {
    // The descriptor names every file as the package carries it.
    WxDescriptor described;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [product, issues] : content) {
        WxProductIssues& outIssues = described[product];
        for (const auto& [issueKey, frames] : issues) {
            // Several requested keys can map to one answered key, and the lookup then adds to the
            // entry already there. The same holds for frames below: forecast moments 10:00 and
            // 10:15 share the frame 07:30 to 10:30.
            WxIssue& outFrames = outIssues[answeredIssue(product, issueKey)];
            for (const auto& [validity, frame] : frames) {
                WxFrame& outFrame = outFrames[answeredValidity(product, validity)];
                for (const auto& [tileId, entry] : frame.tiles) {
                    // Built from the requested start, not the answered one; the same string goes
                    // into the descriptor and the archive, which links the two.
                    const std::string name = fileName(product, tileId, validity.start);
                    outFrame.tiles[tileId] = WxTileEntry(name, std::string());
                    std::string file = productFile(mWeather, product, tileId, validity, name, mTileBytes);
                    // Text products are exempt from damage, and so are the fragments below, which
                    // are placeholder bytes unless the product is text.
                    files.emplace_back(name, TextProductFiles::isTextProduct(product) ? file : damaged(file, name));
                }
                for (const auto& [fragmentId, entry] : frame.fragments) {
                    const std::string name = fileName(product, fragmentId, validity.start);
                    outFrame.fragments[fragmentId] = WxTileEntry(name, std::string());
                    files.emplace_back(name, TextProductFiles::isTextProduct(product)
                                                 ? productFile(mWeather, product, fragmentId, validity, name, mTileBytes)
                                                 : tileContent(name, mTileBytes));
                }
            }
        }
    }
    zuz::com::JsonDocument document;
    document.SetObject();
    zuz::com::EncodeWxDescriptor(described, document);
    // Encoded after the loops have named the files, yet placed first; the writer keeps the order
    // of the list.
    files.emplace(files.begin(), "Descriptor.json", zuz::com::JsonToString(document));
    return writeZipArchive(files);
}

std::string WeatherPackageGenerator::damaged(std::string tile, const std::string& name) const {
    switch (mDamage) {
    case TileDamage::None:
        break;
    case TileDamage::RandomBytes: {
        // The same bytes for the same file in every run.
        std::mt19937 random(static_cast<std::uint32_t>(std::hash<std::string>()(name)));
        for (char& byte : tile) {
            byte = static_cast<char>(random() & 0xFF);
        }
        break;
    }
    case TileDamage::CutToAThird:
        // Integer division: 1024 bytes become 341, and fewer than 3 become none.
        tile.resize(tile.size() / 3);
        break;
    }
    return tile;
}

std::vector<WxDescriptor> WeatherPackageGenerator::splitByFrame(const WxDescriptor& request) {
    std::vector<WxDescriptor> parts;
    for (const auto& [product, issues] : request) {
        for (const auto& [issueKey, frames] : issues) {
            for (const auto& [validity, frame] : frames) {
                WxDescriptor part;
                // The keys stay as requested, since makePackage is what moves the times; an empty
                // request yields no parts.
                part[product][issueKey][validity] = frame;
                parts.push_back(std::move(part));
            }
        }
    }
    return parts;
}

// Appends to `out` without clearing it; when a later entry cannot be read, the result is false and
// the entries before it remain.
bool readPackageEntries(const std::string& package, std::vector<std::pair<std::string, std::string>>& out) {
    auto archive = openArchive(package);
    if (!archive) {
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        std::string content;
        if (name == nullptr || !readEntry(archive.get(), static_cast<zip_uint64_t>(i), content)) {
            return false;
        }
        out.emplace_back(name, std::move(content));
    }
    return true;
}

bool readPackedEntries(const std::string& package, std::vector<PackedEntry>& out) {
    auto archive = openArchive(package);
    if (!archive) {
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // Comparing with the whole mask demands all three fields, where a plain non-zero test
        // would pass with one. Entry contents are not read.
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            (stat.valid & (ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) !=
                (ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) {
            return false;
        }
        out.push_back(PackedEntry{stat.name, static_cast<std::int64_t>(stat.size),
                                  static_cast<std::int64_t>(stat.comp_size)});
    }
    return true;
}

bool readPackageDescriptor(const std::string& package, WxDescriptor& out) {
    auto archive = openArchive(package);
    if (!archive) {
        return false;
    }
    const zip_int64_t index = zip_name_locate(archive.get(), "Descriptor.json", 0);
    std::string text;
    // The index is negative when the name is not found; the short circuit keeps it from being cast
    // to a huge unsigned value.
    if (index < 0 || !readEntry(archive.get(), static_cast<zip_uint64_t>(index), text)) {
        return false;
    }
    return zuz::com::DecodeWxDescriptor(text, out);
}

}  // namespace groundsim
