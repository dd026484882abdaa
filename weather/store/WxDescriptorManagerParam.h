#pragma once

#include "framework/files/Archive.h"

#include <cstdint>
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
    ArchiveLimits packageLimits;
};

}  // namespace Zava
