#pragma once

#include "framework/files/Archive.h"
#include "messaging/payloads/WxPackageLimits.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Zava {

struct WxDescriptorManagerParam {
    /// Root of the stored products; "/temp" under it is the working folder.
    std::string dataFolder = ".";
    /// How long after its validity end a frame stays stored; negative: forever.
    std::int64_t defaultMaxAge = 259200;
    /// Overrides the default maximum age for one product name.
    std::map<std::string, std::int64_t> maxAgeByProduct;
    /// Loaded tile data unused for longer is unloaded; negative: never.
    std::int64_t idleTime = 60;
    /// Bounds on what one received package may unpack; a package beyond them is refused whole.
    ArchiveLimits packageLimits = weatherPackageLimits();
    /// Whether a received tile file (product, path) reads as the product's data; a file
    /// that does not is not stored. Unset: every file is taken.
    std::function<bool(const std::string& product, const std::string& path)> tileCheck;
};

}  // namespace Zava
