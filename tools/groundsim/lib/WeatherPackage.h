#pragma once

#include "tools/groundsim/lib/GriddedWeather.h"
#include "weather/records/WxDescriptorRecords.h"

#include <cstddef>
#include <string>
#include <vector>

namespace groundsim {

/// Builds weather packages as the ground service delivers them: a zip archive
/// with "Descriptor.json" at its root and one product file per tile. Tiles of gridded
/// products are real tile files (64 x 64 cells) of the simulator's weather (GriddedWeather), text products
/// '#'-separated records (TextProductFiles); the others are deterministic bytes.
class WeatherPackageGenerator {
public:
    /// How every gridded tile of a package is broken on purpose: none, replaced by
    /// random bytes of its size, or cut to its first third.
    enum class TileDamage { None, RandomBytes, CutToAThird };

    /// Size of each generated product file in bytes, gridded tiles apart.
    explicit WeatherPackageGenerator(std::size_t tileBytes = 1024) : mTileBytes(tileBytes) {}

    /// One package holding every tile the request asks for, each frame with the
    /// validity `answeredValidity` gives it.
    std::string makePackage(const WxDescriptor& content) const;
    /// The request split as the "frame" response policy answers it: one
    /// descriptor per frame (product, issue, frame), in descriptor order.
    static std::vector<WxDescriptor> splitByFrame(const WxDescriptor& request);
    /// The validity a frame asked for is answered with. The client asks for a
    /// moment (t, t); the data found for it is valid for the product's sample
    /// duration from t, so that a later request for the same moment finds it
    /// stored. A forecast product's moment gets the 3-hour frame of the grid
    /// 01:30, 04:30, ... UTC that holds it; another product without a duration
    /// in the tables gets 450 s; a frame asked for as a span (text products)
    /// keeps its span.
    static WxTimeRange answeredValidity(const std::string& product, const WxTimeRange& requested);
    /// The issue a frame is answered under: as asked, except that a forecast
    /// product's issue starts at the grid frame that holds now.
    static WxTimeRange answeredIssue(const std::string& product, const WxTimeRange& requested);
    /// The name of the product file of a tile: "<product>/<stem>_<tile>_<time>.wdp", the
    /// stem of TextProductFiles::fileStem, so that the store finds the tile id again
    /// between the first two "_" and the airport-weather reader the kind of its records.
    static std::string fileName(const std::string& product, const std::string& tileId, std::int64_t validFrom);

    /// See GriddedWeather::setTimeShift.
    void setWeatherTimeShift(std::int64_t seconds) { mWeather.setTimeShift(seconds); }
    void setTileDamage(TileDamage damage) { mDamage = damage; }

private:
    std::string damaged(std::string tile, const std::string& name) const;

    std::size_t mTileBytes;
    TileDamage mDamage = TileDamage::None;
    GriddedWeather mWeather;
};

/// One entry of a package with its size and the size the archive stores it in.
struct PackedEntry {
    std::string name;
    std::int64_t size = 0;
    std::int64_t packedSize = 0;
};

/// Every entry of a package with its sizes; false when the bytes are no zip.
bool readPackedEntries(const std::string& package, std::vector<PackedEntry>& out);
/// Reads "Descriptor.json" of a package; false when the bytes are no zip or it is missing.
bool readPackageDescriptor(const std::string& package, WxDescriptor& out);
/// Every entry of a package by name; false when the bytes are no zip.
bool readPackageEntries(const std::string& package, std::vector<std::pair<std::string, std::string>>& out);

}  // namespace groundsim
