#include "framework/platform/PlatformHelpers.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string executableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        return "./";
    }
    return PlatformHelpers::normaliseFolder(exe.parent_path().string());
}

/// An XDG base folder: the variable when it holds an absolute path (the XDG rules
/// ignore relative ones), otherwise the default below the home folder.
std::string xdgFolder(const PlatformHelpers::EnvLookup& env, const std::string& variable,
                      const std::string& homeDefault, const std::string& fallback) {
    if (const auto value = env(variable); value && !value->empty() && value->front() == '/') {
        return PlatformHelpers::normaliseFolder(*value) + "Kiv/";
    }
    if (const auto home = env("HOME"); home && !home->empty()) {
        return PlatformHelpers::normaliseFolder(*home) + homeDefault + "Kiv/";
    }
    return fallback;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

PlatformHelpers& PlatformHelpers::getInstance() {
    static PlatformHelpers instance;
    return instance;
}

std::optional<std::string> PlatformHelpers::processEnvironment(const std::string& name) {
    if (const char* value = std::getenv(name.c_str())) {
        return std::string(value);
    }
    return std::nullopt;
}

PlatformHelpers::PlatformHelpers(const EnvLookup& env) {
    const auto overridden = [&env](const char* variable) -> std::optional<std::string> {
        if (const auto value = env(variable); value && !value->empty()) {
            return normaliseFolder(*value);
        }
        return std::nullopt;
    };
    const std::string exeFolder = executableFolder();
    mFolders[FOLDER_RESOURCES] = overridden("KIV_RESOURCES_DIR").value_or(exeFolder);
    mFolders[FOLDER_USER_DATA] = overridden("KIV_USER_DATA_DIR")
                                     .value_or(xdgFolder(env, "XDG_DATA_HOME", ".local/share/", exeFolder));
    mFolders[FOLDER_APP_DATA] =
        overridden("KIV_APP_DATA_DIR").value_or(xdgFolder(env, "XDG_CONFIG_HOME", ".config/", exeFolder));
    mFolders[FOLDER_CACHE] =
        overridden("KIV_CACHE_DIR").value_or(xdgFolder(env, "XDG_CACHE_HOME", ".cache/", exeFolder));
}

std::string PlatformHelpers::normaliseFolder(const std::string& path) {
    if (path.empty() || path == ".") {
        return "./";
    }
    return path.back() == '/' ? path : path + "/";
}

void PlatformHelpers::setFolder(int kind, const std::string& path) {
    if (kind < 0 || kind >= KIND_COUNT) {
        return;
    }
    std::lock_guard lock(mMutex);
    mFolders[static_cast<std::size_t>(kind)] = normaliseFolder(path);
}

std::string PlatformHelpers::folder(int kind) const {
    if (kind < 0 || kind >= KIND_COUNT) {
        return {};
    }
    std::lock_guard lock(mMutex);
    return mFolders[static_cast<std::size_t>(kind)];
}

std::string PlatformHelpers::folderPath(int kind, const std::string& subPath) const {
    std::string path = folder(kind);
    if (!subPath.empty() && subPath != ".") {
        path += normaliseFolder(subPath);
    }
    if (kind != FOLDER_RESOURCES && !path.empty()) {
        // Best effort: a folder that cannot be made shows up when its files are written.
        std::error_code ec;
        fs::create_directories(path, ec);
    }
    return path;
}

std::vector<std::string> PlatformHelpers::listFileNames(const std::string& folder) const {
    return listFilesWithSuffix(folder, "", true);
}

std::vector<std::string> PlatformHelpers::listFilesWithSuffix(const std::string& folder, const std::string& suffix,
                                                              bool bareNames) const {
    if (folder.empty()) {
        throw std::invalid_argument("listing a folder needs a folder text");
    }
    const std::string base = normaliseFolder(folder);
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        if (endsWith(name, suffix)) {
            files.push_back(bareNames ? name : base + name);
        }
    }
    return files;
}
