/*
 * Finds the folders the program runs from, moves the process into its user-data folder and reports
 * the result. resolveProgramPaths exports relative settings first, then lets resolveStartupPaths
 * read the current folder and change it, and finally fills in the storage folders. The order
 * matters because relative paths depend on the current folder. checkStartupPaths is the step that
 * turns an empty essential folder into an exception; the earlier ones let it pass.
 */
#include "platform/linux/StartupPaths.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <filesystem>
#include <stdexcept>
#include <utility>
#include <system_error>

namespace kivplatform {

namespace {

using zuz::modules::CORE;

std::string withoutTrailingSlash(std::string folder) {
    // Stops at one character, so the root folder "/" survives; "/data//" becomes "/data".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

void log(int level, const std::string& text) {
    zuz::Logger& logger = zuz::Logger::getInstance();
    if (logger.isEnabled(level, CORE)) {
        logger.log(level, CORE, text);
    }
}

}  // namespace

StartupPaths startupPathsFrom(const std::string& executablePath, const std::string& startFolder) {
    StartupPaths paths;
    paths.startFolder = startFolder;
    // "/opt/kiv/bin/kiv" gives the folder "/opt/kiv/bin" and the root "/opt/kiv/". A program
    // directly in "/" gives two empty strings, which checkStartupPaths rejects.
    if (const auto cut = executablePath.rfind('/'); cut != std::string::npos) {
        paths.executableFolder = executablePath.substr(0, cut);
    }
    if (const auto cut = paths.executableFolder.rfind('/'); cut != std::string::npos) {
        paths.applicationRoot = paths.executableFolder.substr(0, cut + 1);
    }
    return paths;
}

StartupPaths resolveStartupPaths(const std::string& workFolder) {
    // The error code keeps these calls from throwing a filesystem error; a failed read leaves an
    // empty path for checkStartupPaths to find.
    std::error_code ec;
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    const std::string current = std::filesystem::current_path(ec).string();
    StartupPaths paths = startupPathsFrom(executable, current);
    const std::string target = withoutTrailingSlash(workFolder);
    // Compared as text, so another spelling of the same folder merely causes a needless change. An
    // empty work folder leaves the process where it is.
    if (!target.empty() && current != target) {
        std::filesystem::current_path(target, ec);
        if (ec) {
            // A failed change is logged and not fatal: the program goes on in the folder it
            // started in.
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Cannot enter the folder \"" << target << "\": " << ec.message());
        }
    }
    return paths;
}

StartupPaths resolveProgramPaths(const PlatformHelpers& folders, const PlatformHelpers::EnvLookup& env,
                                 const SettingExport& exportSetting) {
    // Fennick and the other programs started later begin in the user-data folder; a relative
    // setting would lead them below it.
    for (const auto& [name, value] : folders.resolvedRelativeSettings(env)) {
        // Has to happen before the folder change below, while relative values still mean what the
        // user wrote.
        exportSetting(name, value);
    }
    StartupPaths paths = resolveStartupPaths(folders.folderPath(IPlatformHelpers::FOLDER_USER_DATA, "."));
    paths.userDataFolder = folders.folder(IPlatformHelpers::FOLDER_USER_DATA);
    paths.appDataFolder = folders.folder(IPlatformHelpers::FOLDER_APP_DATA);
    paths.cacheFolder = folders.folder(IPlatformHelpers::FOLDER_CACHE);
    paths.resourcesFolder = folders.folder(IPlatformHelpers::FOLDER_RESOURCES);
    return paths;
}

void checkStartupPaths(const StartupPaths& paths) {
    std::string text = "Paths:\n    Started from:    \"" + paths.startFolder + "\"\n    App root path:   \"" +
                       paths.applicationRoot + "\"\n    Executable path: \"" + paths.executableFolder + "\"\n";
    const std::pair<const char*, const std::string*> storage[] = {{"User data:       ", &paths.userDataFolder},
                                                                  {"App data:        ", &paths.appDataFolder},
                                                                  {"Cache:           ", &paths.cacheFolder},
                                                                  {"Resources:       ", &paths.resourcesFolder}};
    for (const auto& [label, folder] : storage) {
        // Storage folders that are not known are left out of the report and do not count as an
        // error.
        if (!folder->empty()) {
            text += std::string("    ") + label + "\"" + *folder + "\"\n";
        }
    }
    log(zuz::LOG_INFO, text);
    // Checked after the report is logged, so the log shows which of the three is empty before the
    // exception ends the start.
    if (paths.startFolder.empty() || paths.applicationRoot.empty() || paths.executableFolder.empty()) {
        const std::string text = "Application not installed properly!.\n";
        log(zuz::LOG_ERROR, text);
        throw std::runtime_error(text);
    }
}

}  // namespace kivplatform
