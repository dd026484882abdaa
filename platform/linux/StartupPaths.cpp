#include "platform/linux/StartupPaths.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace kivplatform {

namespace {

using zuz::modules::CORE;

std::string withoutTrailingSlash(std::string folder) {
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
    if (const auto cut = executablePath.rfind('/'); cut != std::string::npos) {
        paths.executableFolder = executablePath.substr(0, cut);
    }
    if (const auto cut = paths.executableFolder.rfind('/'); cut != std::string::npos) {
        paths.applicationRoot = paths.executableFolder.substr(0, cut + 1);
    }
    return paths;
}

StartupPaths resolveStartupPaths(const std::string& workFolder) {
    std::error_code ec;
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    const std::string current = std::filesystem::current_path(ec).string();
    StartupPaths paths = startupPathsFrom(executable, current);
    const std::string target = withoutTrailingSlash(workFolder);
    if (!target.empty() && current != target) {
        std::filesystem::current_path(target, ec);
        if (ec) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Cannot enter the folder \"" << target << "\": " << ec.message());
        }
    }
    return paths;
}

void checkStartupPaths(const StartupPaths& paths) {
    log(zuz::LOG_INFO, "Paths:\n    Started from:    \"" + paths.startFolder + "\"\n    App root path:   \"" +
                           paths.applicationRoot + "\"\n    Executable path: \"" + paths.executableFolder + "\"\n");
    if (paths.startFolder.empty() || paths.applicationRoot.empty() || paths.executableFolder.empty()) {
        const std::string text = "Application not installed properly!.\n";
        log(zuz::LOG_ERROR, text);
        throw std::runtime_error(text);
    }
}

}  // namespace kivplatform
