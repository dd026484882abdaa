// The border reader must survive any .shp and .shx bytes: a file or record it
// cannot use is skipped, and every outline it keeps is finite and in range.
// Input: a 4-byte little-endian length of the .shp bytes, the .shp bytes, then the .shx bytes.
#include "Zava/Map/Terrain/ShapefileOutline.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string gFolder;

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/kiv-fuzz-shp-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    gFolder = std::string(pattern) + "/";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t declared = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::size_t>(data[3]) << 24);
    const std::size_t shpSize = declared % (size - 3);
    writeFile(gFolder + "f.shp", data + 4, shpSize);
    writeFile(gFolder + "f.shx", data + 4 + shpSize, size - 4 - shpSize);

    std::vector<std::unique_ptr<ShapefileOutline>> outlines;
    readShapefileOutlines(gFolder, "f", "shp", outlines);
    for (const auto& outline : outlines) {
        if (!outline || outline->vertices.empty() || outline->vertices.size() % 2 != 0) std::abort();
        for (std::size_t k = 0; k < outline->vertices.size(); k += 2) {
            const float lon = outline->vertices[k];
            const float lat = outline->vertices[k + 1];
            if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lon) > 180.0f || std::fabs(lat) > 90.0f) {
                std::abort();
            }
        }
    }
    return 0;
}
