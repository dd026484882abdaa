#pragma once

#include "weather/tiledata/BaseTileData.h"

#include <string>

namespace Zava {

/// Tile data of a text product: decodes nothing, it hands the stored file's path to the
/// product, whose own thread reads it.
class TileDataText final : public BaseTileData {
public:
    bool LoadFromWdp(const std::string& path, std::int64_t frameTime, CBasicData* observer) override;
    /// Hands the stored path to the observer again (frame time -1); true.
    bool redeliver(CBasicData* observer);

    const std::string& path() const { return mPath; }

private:
    std::string mPath;
};

}  // namespace Zava
