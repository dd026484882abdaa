#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kivplatform {

/// A physical display size in millimetres; 0 x 0 when unknown.
struct SizeMm {
    int width = 0;
    int height = 0;

    bool operator==(const SizeMm&) const = default;
};

/// The image size of the first detailed timing descriptor of an EDID block
/// (bytes 66 to 68); 0 x 0 when the block is too short to hold it.
SizeMm edidSizeMm(const unsigned char* data, std::size_t size);
SizeMm edidSizeMm(const std::vector<unsigned char>& edid);

/// The size of the monitor with the largest area; the earlier one on equal areas.
SizeMm largestEdidSize(const std::vector<std::vector<unsigned char>>& edids);

/// The EDID blocks of the connected connectors under a DRM class folder
/// ("/sys/class/drm"), in the order of the connector names; unreadable ones left out.
std::vector<std::vector<unsigned char>> readConnectedEdids(const std::string& drmFolder);

}  // namespace kivplatform
