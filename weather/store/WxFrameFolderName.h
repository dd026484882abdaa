#pragma once

#include "weather/records/WxDescriptorRecords.h"

#include <cstdint>
#include <string>

namespace Zava {

/// "<product>_<issue>_<reference>_<hhmmss>": the folder of one frame of one issue. Times
/// are UTC "YYYYMMDDhhmmss"; the reference is the validity start for observation products
/// and the middle of the validity for the others.
std::string frameFolderName(const std::string& productName, std::int64_t issueTime, const WxTimeRange& validity);

/// Issue key and frame validity read back from a frame folder name.
struct FrameFolderTimes {
    WxTimeRange issueKey;
    WxTimeRange validity;
};

/// False for a name that is too short or not split in three by "_" in its last 36 characters (more when the
/// duration's hours take more than two digits).
bool parseFrameFolderName(const std::string& folderName, FrameFolderTimes& times);

}  // namespace Zava
