#pragma once

#include "weather/tiledata/BaseTileData.h"

#include <string>

namespace Zava {

/// Tile data of text products: it reads nothing itself but hands the stored file's path
/// to its product, which decodes it on its own thread.
class TileDataText : public BaseTileData {
public:
    bool LoadFromWdp(const std::string& path, std::int64_t frameTime, CBasicData* observer) override;
    /// Hands the stored path to the observer again (frame time -1).
    bool redeliver(CBasicData* observer);

    const std::string& path() const { return mPath; }

private:
    std::string mPath;
};

}  // namespace Zava
