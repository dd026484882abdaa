/*
 * Remembers a text file's path and passes it to the observer without opening the file.
 */
#include "weather/tiledata/TileDataText.h"

#include "weather/products/BasicData.h"

namespace Zava {

bool TileDataText::LoadFromWdp(const std::string& path, std::int64_t frameTime, CBasicData* observer) {
    if (observer == nullptr) {
        return true;
    }
    mPath = path;
    observer->onTileFile(path, frameTime);
    return true;
}

bool TileDataText::redeliver(CBasicData* observer) {
    // The path stays empty until a load that had an observer.
    if (observer != nullptr && !mPath.empty()) {
        observer->onTileFile(mPath, -1);
    }
    return true;
}

}  // namespace Zava
