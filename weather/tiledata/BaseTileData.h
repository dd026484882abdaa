#pragma once

#include "framework/factory/Factory.h"

#include <cstdint>
#include <string>

class CBasicData;

namespace Zava {

/// Decoded data of one stored tile or fragment. The descriptor manager creates it through
/// the tile-data factory under the product's download name and loads it once.
class BaseTileData {
public:
    virtual ~BaseTileData() = default;

    /// Hands the tile's descriptor file on; the base has nothing to do with it.
    virtual bool ForwardDescriptorFile(const std::string& /*path*/, std::int64_t /*frameTime*/,
                                       CBasicData* /*observer*/) {
        return true;
    }
    virtual bool LoadFromWdp(const std::string& path, std::int64_t frameTime, CBasicData* observer) = 0;
};

/// The process-wide tile-data factory, keyed by download name.
using TileDataFactory = Factory<BaseTileData, std::string>;

}  // namespace Zava
