#pragma once

#include "weather/records/WxDescriptorRecords.h"

#include <functional>
#include <string>

namespace Zava {

/// One product file put into (or found in) the permanent tree.
struct WxStoredEntry {
    std::string product;
    WxTimeRange issueKey;
    WxTimeRange validity;
    /// Tile id, or the fragment's id when `fragment` is set.
    std::string id;
    bool fragment = false;
    WxTileEntry entry;
};

using WxStoredEntrySink = std::function<void(const WxStoredEntry&)>;

}  // namespace Zava
