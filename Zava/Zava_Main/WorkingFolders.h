#pragma once

#include <string>

/// The application's four working folders, each formed where it is used from
/// the folder kind it belongs to: the client's own files with the user's data,
/// weather data (downloaded again when lost) in the cache. Each ends with "/".
struct WorkingFolders {
    std::string client;
    std::string flightPlans;
    std::string preflightBriefing;
    std::string wxData;

    /// Resolved through the process-wide PlatformHelpers, in this order.
    static WorkingFolders resolve();
};

/// Makes the weather data folder with every missing parent; a failure is
/// logged at ERROR and reported as false. The name goes to no command
/// interpreter, so blanks and shell characters in it are plain characters.
bool createWxDataFolder(const std::string& folder);
