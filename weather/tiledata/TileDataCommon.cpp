/*
 * Loads a gridded tile from a file or from memory and supplies the plane decoding and cell lookup
 * that derived kinds build on. Both entry points split the bytes into the 26-byte header and the
 * payload, then share decodeRead. That interprets the header first, because the cell count sizes
 * the planes, and next calls the virtual decodePayload. mLoaded goes false at the start of a load
 * and true once both steps have succeeded. The payload is kept just for the decoding, and
 * rejectFile drops it together with the decoded planes.
 */
#include "weather/tiledata/TileDataCommon.h"

#include "flightplan/geodesy/Geodesy.h"
#include "framework/files/FileContents.h"
#include "framework/time/DateTimeText.h"
#include "weather/store/RejectedFile.h"
#include "weather/tiledata/RunLength.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zava {

namespace {

// Takes the low byte first whatever the machine's own order; the bytes 0xFF 0xFF give -1.
std::int16_t readInt16(const std::uint8_t* bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

std::uint16_t readUint16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }

}  // namespace

TileDecodeLimits& TileDecodeLimits::current() {
    static TileDecodeLimits limits;
    return limits;
}

// Plane 0 exists from the start, and rejectFile empties the planes without removing them, so
// mPlanes[0] can be indexed even after a failed load.
template <typename T>
TileDataCommon<T>::TileDataCommon() : mPlanes(1) {}

// Returns false so that a caller can reject and return in one statement. mGeometry keeps its
// values, so mLoaded is what tells whether the tile can be used.
template <typename T>
bool TileDataCommon<T>::rejectFile(const std::string& path, const char* reason) {
    logRejectedFile("Tile", reason, path);
    mLoaded = false;
    mPayload.clear();
    mPayload.shrink_to_fit();
    for (auto& plane : mPlanes) {
        plane.clear();
        plane.shrink_to_fit();
    }
    return false;
}

template <typename T>
bool TileDataCommon<T>::LoadFromWdp(const std::string& path, std::int64_t frameTime, CBasicData* observer) {
    mLoaded = false;
    if (!readFile(path)) {
        return false;
    }
    return decodeRead(path, frameTime, observer);
}

template <typename T>
bool TileDataCommon<T>::LoadFromBytes(const std::uint8_t* bytes, std::size_t size, const std::string& name,
                                      std::int64_t frameTime, CBasicData* observer) {
    mLoaded = false;
    if (bytes == nullptr || size < kTileHeaderSize) {
        return rejectFile(name, "missing or shorter than its header");
    }
    if (size > TileDecodeLimits::current().maxFileBytes) {
        return rejectFile(name, "too large");
    }
    std::memcpy(mHeader.data(), bytes, kTileHeaderSize);
    mPayload.assign(bytes + kTileHeaderSize, bytes + size);
    return decodeRead(name, frameTime, observer);
}

template <typename T>
bool TileDataCommon<T>::decodeRead(const std::string& path, std::int64_t frameTime, CBasicData* observer) {
    std::size_t payloadOffset = 0;
    if (!interpretHeader(path, payloadOffset)) {
        return false;
    }
    if (!decodePayload(payloadOffset, path, frameTime, observer)) {
        return false;
    }
    mLoaded = true;
    mPayload.clear();
    mPayload.shrink_to_fit();
    return true;
}

template <typename T>
bool TileDataCommon<T>::readFile(const std::string& path) {
    std::string bytes;
    switch (ReadRegularFile(path, TileDecodeLimits::current().maxFileBytes, bytes)) {
    case BoundedRead::Ok:
        break;
    case BoundedRead::TooLarge:
        return rejectFile(path, "too large");
    case BoundedRead::NotRegularFile:
        return rejectFile(path, describeFailedRead(BoundedRead::NotRegularFile, 0).c_str());
    case BoundedRead::Missing:
        return rejectFile(path, "missing or shorter than its header");
    case BoundedRead::Unreadable:
        return rejectFile(path, "cannot open");
    }
    if (bytes.size() < kTileHeaderSize) {
        return rejectFile(path, "missing or shorter than its header");
    }
    std::memcpy(mHeader.data(), bytes.data(), kTileHeaderSize);
    mPayload.assign(bytes.begin() + kTileHeaderSize, bytes.end());
    return true;
}

// Edges are signed hundredths of a degree, so 4750 means 47.5. mGeometry is assigned after the
// last check, so a rejected header leaves it as it was.
template <typename T>
bool TileDataCommon<T>::interpretHeader(const std::string& path, std::size_t& payloadOffset) {
    const std::uint8_t* h = mHeader.data();
    const double north = readInt16(h + 12) / 100.0;
    const double west = readInt16(h + 14) / 100.0;
    const double south = readInt16(h + 16) / 100.0;
    const double east = readInt16(h + 18) / 100.0;
    const std::uint16_t rows = readUint16(h + 20);
    const std::uint16_t columns = readUint16(h + 22);
    const std::uint16_t dataOffset = readUint16(h + 24);

    // Fewer than two rows or columns leave no step between samples.
    if (rows < 2 || columns < 2) {
        return rejectFile(path, "fewer than two rows or columns");
    }
    // Widened before multiplying, since 65535 x 65535 does not fit a 32-bit int.
    if (static_cast<std::size_t>(rows) * columns > TileDecodeLimits::current().maxCellsPerPlane) {
        return rejectFile(path, "too many cells");
    }
    // The offset counts from the start of the file while the payload begins after the header, so
    // 26 maps to 0. The first test keeps the unsigned subtraction from wrapping.
    if (dataOffset < kTileHeaderSize || dataOffset - kTileHeaderSize > mPayload.size()) {
        return rejectFile(path, "data offset outside the file");
    }
    if (!(north > south)) {
        return rejectFile(path, "north edge not above south edge");
    }

    TileGeometry geometry;
    geometry.centerLatitude = (north + south) * 0.5;
    geometry.longitudeSpan = longitudeSpanEast(west, east);
    if (!(geometry.longitudeSpan > 0.0)) {
        return rejectFile(path, "no longitude span");
    }
    geometry.centerLongitude = wrapLongitude(west + geometry.longitudeSpan * 0.5);
    geometry.columns = columns;
    geometry.rows = rows;
    // Samples lie on the edges themselves, so 5 columns across 8 degrees are 4 steps of 2 degrees.
    geometry.columnStep = geometry.longitudeSpan / (columns - 1);
    geometry.rowStep = (north - south) / (rows - 1);
    geometry.box = LatLonBox(south, west, north, east);
    // Keeps east at or above west for a tile over the antimeridian: 170 to -170 becomes -190 to
    // -170, a width of 20 that locate can compare with.
    while (geometry.box.east < geometry.box.west) {
        geometry.box.west -= 360.0;
    }
    geometry.cellsPerPlane = 0;

    // The extra byte stays zero and terminates the 12 characters copied from the header.
    char timeText[13] = {};
    std::memcpy(timeText, h, 12);
    geometry.issueTime = parseMonthDayYearTime(timeText);

    mGeometry = geometry;
    payloadOffset = dataOffset - kTileHeaderSize;
    return true;
}

template <typename T>
bool TileDataCommon<T>::decodePayload(std::size_t, const std::string& path, std::int64_t, CBasicData*) {
    return rejectFile(path, "no decoder for this kind");
}

// One-byte samples arrive run-length coded, wider ones as plain bytes. out must have room for a
// full plane. pos moves on success alone, to the byte after the plane, so a further plane can be
// decoded from there.
template <typename T>
bool TileDataCommon<T>::decodePlane(std::size_t& pos, std::uint8_t* out) {
    const std::size_t cells = cellCount();
    if (pos > mPayload.size()) {
        return false;
    }
    if (isRunLength()) {
        const std::ptrdiff_t used = decodeRunLength(mPayload.data() + pos, mPayload.size() - pos, out, cells);
        if (used < 0) {
            return false;
        }
        pos += static_cast<std::size_t>(used);
        return true;
    }
    const std::size_t bytes = cells * sizeof(T);
    if (bytes > mPayload.size() - pos) {
        return false;
    }
    std::memcpy(out, mPayload.data() + pos, bytes);
    pos += bytes;
    return true;
}

template <typename T>
bool TileDataCommon<T>::GetValue(float, float, T*, unsigned) const {
    return false;
}

template <typename T>
const std::uint8_t* TileDataCommon<T>::GetPlaneData(unsigned index) const {
    if (!mLoaded || index >= mPlanes.size() || mPlanes[index].empty()) {
        return nullptr;
    }
    return mPlanes[index].data();
}

template <typename T>
bool TileDataCommon<T>::locate(float latitude, float longitude, CellPosition& position) const {
    const LatLonBox& box = mGeometry.box;
    const double lat = latitude;
    // Written as a negated range test so that a NaN latitude is rejected too.
    if (!(lat >= box.south && lat <= box.north)) {
        return false;
    }
    // Measured eastwards from the west edge so that tiles across the antimeridian take
    // positions on both sides of it.
    double x = std::fmod(static_cast<double>(longitude) - box.west, 360.0);
    if (x < 0.0) {
        x += 360.0;
    }
    if (!(x <= box.east - box.west)) {
        return false;
    }
    const double y = (box.north - lat) / mGeometry.rowStep;
    const double xs = x / mGeometry.columnStep;
    const std::size_t rows = mGeometry.rows;
    const std::size_t columns = mGeometry.columns;
    std::size_t r = static_cast<std::size_t>(y);
    std::size_t c = static_cast<std::size_t>(xs);
    // On the south or east edge the index is the last one; the neighbour is then the cell itself
    // and the fraction 0. The limits also absorb rounding in the divisions.
    r = std::min(r, rows - 1);
    c = std::min(c, columns - 1);
    position.fy = std::clamp(y - static_cast<double>(r), 0.0, 1.0);
    position.fx = std::clamp(xs - static_cast<double>(c), 0.0, 1.0);
    const std::size_t r1 = r + 1 < rows ? r + 1 : r;
    const std::size_t c1 = c + 1 < columns ? c + 1 : c;
    // Rows are stored one after another from north to south: with 4 columns, row 1 and column 2
    // give cells 6, 7, 10 and 11 when a row follows.
    position.i00 = r * columns + c;
    position.i01 = r * columns + c1;
    position.i10 = r1 * columns + c;
    position.i11 = r1 * columns + c1;
    return true;
}

template class TileDataCommon<unsigned char>;
template class TileDataCommon<short>;

}  // namespace Zava
