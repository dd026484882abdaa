#include "Zava/Map/Terrain/ShapefileOutline.h"

#include "framework/files/FileSystemUtils.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <shapefil.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using zuz::modules::MAP;

/// Published data sets carry rounding noise at the edges of the world (a longitude of
/// 180.00000000000006 on the antimeridian); that much is still the edge.
constexpr double kEdgeTolerance = 1e-9;

/// The coordinate pulled back onto the limit when it lies within the noise beyond it; empty
/// when it is not a number or lies really outside.
std::optional<double> withinLimit(double value, double limit) {
    if (!std::isfinite(value) || std::fabs(value) > limit + kEdgeTolerance) {
        return std::nullopt;
    }
    return std::clamp(value, -limit, limit);
}

/// Closes the file on every way out.
struct ShapefileCloser {
    void operator()(SHPInfo* handle) const { SHPClose(handle); }
};

struct ShapeDestroyer {
    void operator()(SHPObject* shape) const { SHPDestroyObject(shape); }
};

/// The index beside `shapePath` as shapelib looks for it: lower-case extension first.
std::optional<std::filesystem::path> findIndex(const std::string& shapePath) {
    for (const char* extension : {".shx", ".SHX"}) {
        std::filesystem::path index(shapePath);
        index.replace_extension(extension);
        std::error_code error;
        if (std::filesystem::is_regular_file(index, error)) {
            return index;
        }
    }
    return std::nullopt;
}

/// Why the index cannot be trusted, or empty when it can. shapelib sizes its record tables from
/// the length the index header claims and checks that claim against the file only when the file
/// is longer than its header, so a 100-byte index claiming 200 million records has it ask for
/// gigabytes before it reads a single record. Only a claim the file holds goes to shapelib.
std::optional<std::string> indexFault(const std::filesystem::path& index) {
    constexpr std::uintmax_t kHeaderBytes = 100;
    std::error_code error;
    const std::uintmax_t actual = std::filesystem::file_size(index, error);
    if (error) {
        return std::nullopt;  // shapelib opens it next and reports what is wrong
    }
    std::array<unsigned char, 28> header{};
    std::ifstream in(index, std::ios::binary);
    if (actual < kHeaderBytes || !in.read(reinterpret_cast<char*>(header.data()), header.size())) {
        return "is shorter than its header";
    }
    // The file length in 16-bit words, big-endian, read as shapelib does (top bit dropped).
    const std::uintmax_t claimed = 2 * ((std::uintmax_t{header[24] & 0x7Fu} << 24) | (std::uintmax_t{header[25]} << 16) |
                                        (std::uintmax_t{header[26]} << 8) | std::uintmax_t{header[27]});
    if (claimed > actual) {
        return "claims " + std::to_string(claimed) + " bytes but holds " + std::to_string(actual);
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<ShapefileOutline> makeShapefileOutline(const SHPObject& shape, int part) {
    if (part < 0 || part >= shape.nParts || shape.panPartStart == nullptr || shape.nVertices <= 0) {
        return nullptr;
    }
    const int start = shape.panPartStart[part];
    const int end = part + 1 < shape.nParts ? shape.panPartStart[part + 1] : shape.nVertices;
    if (start < 0 || end > shape.nVertices || start >= end) {
        return nullptr;
    }
    auto outline = std::make_unique<ShapefileOutline>();
    outline->vertices.reserve(static_cast<std::size_t>(end - start) * 2);
    for (int v = start; v < end; ++v) {
        const std::optional<double> longitude = withinLimit(shape.padfX[v], 180.0);
        const std::optional<double> latitude = withinLimit(shape.padfY[v], 90.0);
        if (!longitude || !latitude) {
            return nullptr;
        }
        const double lon = *longitude;
        const double lat = *latitude;
        if (v == start) {
            outline->box = LatLonBox(lat, lon, lat, lon);
        } else {
            outline->box.extend(lon, lat);
        }
        outline->vertices.push_back(static_cast<float>(lon));
        outline->vertices.push_back(static_cast<float>(lat));
    }
    return outline;
}

void readShapefileOutlines(const std::string& folder, const std::string& name, const std::string& extension,
                           std::vector<std::unique_ptr<ShapefileOutline>>& out) {
    std::string path;
    Zava::ComposeFilePath(folder, name, extension, path);
    if (const auto index = findIndex(path)) {
        if (const auto fault = indexFault(*index)) {
            ZUZ_LOG(zuz::LOG_WARN, MAP, "Shapefile " << path << ": its index " << fault.value() << "; no outlines from it.");
            return;
        }
    }
    const std::unique_ptr<SHPInfo, ShapefileCloser> file(SHPOpen(path.c_str(), "rb"));
    if (!file) {
        ZUZ_LOG(zuz::LOG_WARN, MAP, "Shapefile " << path << " cannot be opened; no outlines from it.");
        return;
    }
    int count = 0;
    int type = 0;
    SHPGetInfo(file.get(), &count, &type, nullptr, nullptr);
    if (type != SHPT_POLYGON) {
        ZUZ_LOG(zuz::LOG_WARN, MAP, "Shapefile " << path << " is of type " << type << ", not polygon; skipped.");
        return;
    }
    out.reserve(out.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<SHPObject, ShapeDestroyer> shape(SHPReadObject(file.get(), i));
        if (!shape) {
            ZUZ_LOG(zuz::LOG_WARN, MAP, "Shapefile " << path << ": record " << i << " is unreadable; skipped.");
            continue;
        }
        if (shape->nSHPType == SHPT_NULL) {
            continue;
        }
        if (shape->nSHPType != SHPT_POLYGON) {
            ZUZ_LOG(zuz::LOG_WARN, MAP, "Shapefile " << path << ": record " << i << " is not a polygon; skipped.");
            continue;
        }
        int skipped = 0;
        for (int part = 0; part < shape->nParts; ++part) {
            if (auto outline = makeShapefileOutline(*shape, part)) {
                out.push_back(std::move(outline));
            } else {
                ++skipped;
            }
        }
        if (skipped > 0) {
            ZUZ_LOG(zuz::LOG_WARN, MAP,
                    "Shapefile " << path << ": record " << i << " has " << skipped << " damaged or empty rings; skipped.");
        }
    }
}
