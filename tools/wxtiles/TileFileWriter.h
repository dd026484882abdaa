#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wxtiles {

/// The 26-byte header of a gridded tile file. Edges in degrees (written as hundredths).
struct TileHeader {
    std::int64_t issueTime = 0;
    double north = 0.0;
    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    /// Where the payload starts; bytes between the header and it are written as zeros.
    std::uint16_t dataOffset = 26;

    /// The edges of coverage tile (column 0-11 from 174 E, row 0-7 from 80 S).
    static TileHeader forTile(int column, int row, std::uint16_t rows, std::uint16_t columns, std::int64_t issueTime);
};

/// One layer of a 3-D tile: no planes means a layer without data. Scalar tiles take one
/// plane, wind tiles the first and the second component planes (as stored in the file,
/// offset included).
struct Level8 {
    std::uint16_t lower = 0;
    std::uint16_t upper = 0;
    std::vector<std::vector<std::uint8_t>> planes;
};

struct Level16 {
    std::uint16_t lower = 0;
    std::uint16_t upper = 0;
    std::vector<std::vector<std::int16_t>> planes;
};

std::string headerBytes(const TileHeader& header);
/// One run-length stream of 8-bit samples (0-63), closed by "!".
std::string runLength(const std::vector<std::uint8_t>& samples);
/// Little-endian 16-bit samples.
std::string rawPlane(const std::vector<std::int16_t>& samples);

std::string tile2d(const TileHeader& header, const std::vector<std::uint8_t>& samples);
std::string tile2d16(const TileHeader& header, const std::vector<std::int16_t>& samples);
std::string tile3d(const TileHeader& header, const std::vector<Level8>& levels);
std::string tile3d16(const TileHeader& header, const std::vector<Level16>& levels);

/// An 8-bit wind component as the file stores it (offset 32).
inline std::uint8_t windComponent8(int knotsTenths) { return static_cast<std::uint8_t>(knotsTenths + 32); }

/// A plausible tile of a gridded product (by download name) for the coverage tile and
/// issue time: smooth fields in the product's own levels (radar 0 to 3, satellite 0 to 6,
/// lightning and icing 0 or 1, CB tops and turbulence 0 to 3, ConRad cell codes 1 to 7),
/// 3-D kinds with levels every 2000 ft from 0 to 50000 ft. Empty for names that are not gridded.
std::string sampleTileFile(const std::string& downloadName, int column, int row, std::int64_t issueTime,
                           std::uint16_t size = 64);

}  // namespace wxtiles
