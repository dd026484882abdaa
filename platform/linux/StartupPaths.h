#pragma once

#include "framework/platform/PlatformHelpers.h"

#include <functional>
#include <string>
#include <utility>

namespace kivplatform {

/// The three folders the program starts from, held for the whole run.
struct StartupPaths {
    StartupPaths() = default;
    StartupPaths(std::string executable, std::string root, std::string start)
        : executableFolder(std::move(executable)), applicationRoot(std::move(root)), startFolder(std::move(start)) {}

    /// The program file's folder, without a trailing "/"; empty when the path has no "/".
    std::string executableFolder;
    /// The executable folder's parent with a trailing "/"; empty when the
    /// executable folder has no "/".
    std::string applicationRoot;
    /// The current folder when the program started.
    std::string startFolder;
    /// The storage folders as resolved, for the log; empty when not known.
    std::string userDataFolder;
    std::string appDataFolder;
    std::string cacheFolder;
    std::string resourcesFolder;
};

/// Hands a folder setting on to the programs started later (the process environment).
using SettingExport = std::function<void(const std::string& name, const std::string& value)>;

/// The folders for a program file path and the start folder.
StartupPaths startupPathsFrom(const std::string& executablePath, const std::string& startFolder);

/// Reads the program file (/proc/self/exe) and the current folder, then makes
/// workFolder (the user-data folder) current when the current folder is not
/// exactly it. The start folder keeps the folder read before the change.
StartupPaths resolveStartupPaths(const std::string& workFolder);

/// The program's start: the folders as folders resolved them (relative settings from
/// the start folder, which is still current), the relative settings handed on absolute
/// through exportSetting, then the user-data folder made current as resolveStartupPaths does.
StartupPaths resolveProgramPaths(const PlatformHelpers& folders, const PlatformHelpers::EnvLookup& env,
                                 const SettingExport& exportSetting);

/// Logs the three folders and the storage folders that are known; throws
/// std::runtime_error when one of the three is empty.
void checkStartupPaths(const StartupPaths& paths);

}  // namespace kivplatform
