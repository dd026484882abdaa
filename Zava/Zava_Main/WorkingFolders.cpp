/*
 * Forms the working folder paths through PlatformHelpers and creates the weather data folder on
 * disk.
 */
#include "Zava/Zava_Main/WorkingFolders.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/platform/PlatformHelpers.h"

#include <filesystem>

namespace {

using zuz::modules::CORE;

}  // namespace

WorkingFolders WorkingFolders::resolve() {
    const PlatformHelpers& folders = PlatformHelpers::getInstance();
    WorkingFolders result;
    result.client = folders.folderPath(IPlatformHelpers::FOLDER_USER_DATA, "ZavaClient");
    result.flightPlans = folders.folderPath(IPlatformHelpers::FOLDER_USER_DATA, "ZavaClient/FlightPlans");
    result.preflightBriefing = folders.folderPath(IPlatformHelpers::FOLDER_USER_DATA, "ZavaClient/PreflightBriefing");
    result.wxData = folders.folderPath(IPlatformHelpers::FOLDER_CACHE, "ZavaServer/INETActiveData");
    return result;
}

bool createWxDataFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // create_directories returns false for a folder that already exists, so its result is not the
    // test; the error code and a look at the path are. The error_code overloads report file system
    // errors here instead of throwing.
    if (error || !std::filesystem::is_directory(folder, error)) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Could not create the weather data folder " << folder << ": " << error.message());
        return false;
    }
    return true;
}
