/*
 * Finds the physical size of monitors from the EDID blocks the kernel exposes. readConnectedEdids
 * collects the raw bytes of connected connectors, and largestEdidSize decodes each block through
 * edidSizeMm and keeps the one with the largest area. A block too short to decode counts as 0 x 0
 * and so never wins.
 */
#include "platform/display/EdidSize.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kivplatform {

namespace {

constexpr std::size_t HORIZONTAL_LOW = 66;
constexpr std::size_t VERTICAL_LOW = 67;
constexpr std::size_t HIGH_NIBBLES = 68;
// A real block is 128 bytes per extension; anything longer is not a monitor's.
constexpr std::uintmax_t MAX_EDID_BYTES = 32768;

// A file that cannot be read gives an empty line, which the caller takes as not connected.
std::string firstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

SizeMm edidSizeMm(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size <= HIGH_NIBBLES) {
        return {};
    }
    const int high = data[HIGH_NIBBLES];
    // The upper nibble holds bits 8 to 11 of the width, the lower one those of the height. Bytes
    // 0x09, 0x25 and 0x21 give 512 + 9 = 521 by 256 + 37 = 293 mm.
    return {((high & 0xF0) << 4) + data[HORIZONTAL_LOW], ((high & 0x0F) << 8) + data[VERTICAL_LOW]};
}

SizeMm edidSizeMm(const std::vector<unsigned char>& edid) {
    return edidSizeMm(edid.data(), edid.size());
}

SizeMm largestEdidSize(const std::vector<std::vector<unsigned char>>& edids) {
    SizeMm best;
    long bestArea = 0;
    for (const auto& edid : edids) {
        const SizeMm size = edidSizeMm(edid);
        const long area = static_cast<long>(size.width) * size.height;
        // The strict test against a start of 0 keeps the earlier of two equal areas and returns 0
        // x 0 when no block has a size.
        if (area > bestArea) {
            best = size;
            bestArea = area;
        }
    }
    return best;
}

std::vector<std::vector<unsigned char>> readConnectedEdids(const std::string& drmFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> connectors;
    // The error code replaces exceptions: a missing folder yields an empty list.
    for (fs::directory_iterator it(drmFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Connectors are named "card<N>-<connector>"; the cards themselves have no dash.
        if (name.rfind("card", 0) == 0 && name.find('-') != std::string::npos) {
            connectors.push_back(it->path());
        }
    }
    // Directory order is unspecified; sorting makes the choice between equal monitors repeatable.
    std::sort(connectors.begin(), connectors.end());
    std::vector<std::vector<unsigned char>> edids;
    for (const auto& connector : connectors) {
        if (firstLine(connector / "status") != "connected") {
            continue;
        }
        const fs::path edidPath = connector / "edid";
        // sysfs reports a nominal size, so the read is bounded instead.
        std::ifstream in(edidPath, std::ios::binary);
        if (!in) {
            continue;
        }
        std::vector<unsigned char> bytes;
        char c = 0;
        while (bytes.size() < MAX_EDID_BYTES && in.get(c)) {
            bytes.push_back(static_cast<unsigned char>(c));
        }
        if (!bytes.empty()) {
            edids.push_back(std::move(bytes));
        }
    }
    return edids;
}

}  // namespace kivplatform
