#pragma once

#include "weather/tiledata/BaseTileData.h"
#include "weather/tiledata/TileGeometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Zava {

/// Size of the fixed header at the start of every gridded tile file.
inline constexpr std::size_t kTileHeaderSize = 26;

/// Bounds that keep a lying or hostile tile file from exhausting memory. The defaults are
/// far above what the ground service sends (512 x 512 cells, about 40 levels).
struct TileDecodeLimits {
    std::size_t maxFileBytes = 64u << 20;
    std::size_t maxCellsPerPlane = 4096u * 4096u;
    std::size_t maxDecodedBytes = 512u << 20;

    static TileDecodeLimits& current();
};

/// A sample position resolved to its four neighbouring cells and the fractions between them.
struct CellPosition {
    std::size_t i00 = 0;
    std::size_t i01 = 0;
    std::size_t i10 = 0;
    std::size_t i11 = 0;
    double fx = 0.0;
    double fy = 0.0;
};

/// Reads the common part of a gridded tile file (header and payload) and answers
/// geometry questions. Kinds derived from it decode the payload into planes.
///
/// Files come from outside: every size, offset and count is checked; a bad file fails
/// the load with a log line and leaves the object not loaded.
template <typename T>
class TileDataCommon : public BaseTileData {
public:
    using Sample = T;

    TileDataCommon();
    ~TileDataCommon() override = default;

    bool LoadFromWdp(const std::string& path, std::int64_t frameTime, CBasicData* observer) override;
    /// The same decoding for tile bytes already in memory; name stands for the file in log lines.
    bool LoadFromBytes(const std::uint8_t* bytes, std::size_t size, const std::string& name, std::int64_t frameTime,
                       CBasicData* observer);

    /// The interpolated sample of the plane at the position; false when there is none.
    virtual bool GetValue(float latitude, float longitude, T* out, unsigned plane) const;
    /// First byte of the plane's samples; null when not loaded or no such plane.
    virtual const std::uint8_t* GetPlaneData(unsigned index) const;
    /// Planes per cell that a texture copy takes.
    virtual int GetPlaneCount() const { return 1; }

    const TileGeometry& GetGeometry() const { return mGeometry; }
    int GetBytesPerSample() const { return static_cast<int>(sizeof(T)); }
    bool isRunLength() const { return sizeof(T) == 1; }
    bool isLoaded() const { return mLoaded; }
    std::size_t cellCount() const { return static_cast<std::size_t>(mGeometry.columns) * mGeometry.rows; }

protected:
    /// Decodes the payload (from payloadOffset on) into the planes; logs and returns false on bad data.
    virtual bool decodePayload(std::size_t payloadOffset, const std::string& path, std::int64_t frameTime,
                               CBasicData* observer);

    /// Containment test and cell lookup shared by every kind.
    bool locate(float latitude, float longitude, CellPosition& position) const;
    /// The bilinear blend of the four cells, without rounding.
    template <typename S>
    static double blend(const std::uint8_t* plane, const CellPosition& position);
    /// Decodes one plane of cellCount() samples from the payload at pos into out; advances pos.
    bool decodePlane(std::size_t& pos, std::uint8_t* out);
    /// Whether another n bytes of decoded data stay within the decode limit.
    bool withinDecodeLimit(std::size_t total) const { return total <= TileDecodeLimits::current().maxDecodedBytes; }

    static T readSample(const std::uint8_t* plane, std::size_t index);
    static void writeSample(std::uint8_t* plane, std::size_t index, T value);

    bool rejectFile(const std::string& path, const char* reason);

    TileGeometry mGeometry;
    std::vector<std::vector<std::uint8_t>> mPlanes;
    bool mLoaded = false;
    std::array<std::uint8_t, kTileHeaderSize> mHeader{};
    std::vector<std::uint8_t> mPayload;

private:
    bool readFile(const std::string& path);
    bool decodeRead(const std::string& path, std::int64_t frameTime, CBasicData* observer);
    bool interpretHeader(const std::string& path, std::size_t& payloadOffset);
};

template <typename T>
template <typename S>
double TileDataCommon<T>::blend(const std::uint8_t* plane, const CellPosition& position) {
    const auto at = [plane](std::size_t index) {
        S value;
        std::memcpy(&value, plane + index * sizeof(S), sizeof(S));
        return static_cast<double>(value);
    };
    const double fx = position.fx;
    const double fy = position.fy;
    return (1 - fy) * (1 - fx) * at(position.i00) + (1 - fy) * fx * at(position.i01) +
           fy * (1 - fx) * at(position.i10) + fy * fx * at(position.i11);
}

template <typename T>
T TileDataCommon<T>::readSample(const std::uint8_t* plane, std::size_t index) {
    T value;
    std::memcpy(&value, plane + index * sizeof(T), sizeof(T));
    return value;
}

template <typename T>
void TileDataCommon<T>::writeSample(std::uint8_t* plane, std::size_t index, T value) {
    std::memcpy(plane + index * sizeof(T), &value, sizeof(T));
}

extern template class TileDataCommon<unsigned char>;
extern template class TileDataCommon<short>;

}  // namespace Zava
