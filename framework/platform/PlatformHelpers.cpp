/*
 * Works out four folder texts at construction from environment settings, XDG variables and the
 * executable's location, then hands them out as copies. The mutex guards those texts alone:
 * folderPath takes its copy through folder and touches the file system after the lock is released.
 * The listing methods differ just in the filter, form and suffix they pass to listFolder. The
 * other path questions split text at the last separator or ask the file system through calls that
 * report errors by code, so a failed query reads as "no" instead of throwing.
 */
#include "framework/platform/PlatformHelpers.h"

#include <glob.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The link /proc/self/exe names the running binary, so the result does not depend on the current
// folder. If the link cannot be read, "./" is used, which does depend on it.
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
    // For example "/data" gives "/data/Kiv/", while "data" or an empty value moves on to the home
    // folder.
    if (const auto value = env(variable); value && !value->empty() && value->front() == '/') {
        return PlatformHelpers::normaliseFolder(*value) + "Kiv/";
    }
    // A home of "/home/u" with the default ".config/" gives "/home/u/.config/Kiv/". With HOME
    // unset or empty the fallback is returned as it is, with no "Kiv/" level added.
    if (const auto home = env("HOME"); home && !home->empty()) {
        return PlatformHelpers::normaliseFolder(*home) + homeDefault + "Kiv/";
    }
    return fallback;
}

/// The settings that replace the folders, by kind.
struct FolderSetting {
    const char* variable;
    int kind;
};
// The constructor names the same four variables itself, so a new folder setting has to be entered
// both there and here.
constexpr FolderSetting kFolderSettings[] = {
    {"KIV_RESOURCES_DIR", IPlatformHelpers::FOLDER_RESOURCES},
    {"KIV_USER_DATA_DIR", IPlatformHelpers::FOLDER_USER_DATA},
    {"KIV_APP_DATA_DIR", IPlatformHelpers::FOLDER_APP_DATA},
    {"KIV_CACHE_DIR", IPlatformHelpers::FOLDER_CACHE},
};

// The constructor uses this test to choose what to resolve, and resolvedRelativeSettings to choose
// what to report, so both must keep sharing it. Unset and empty both mean "no setting" and so are
// not relative.
bool isRelativeSetting(const std::optional<std::string>& value) {
    return value && !value->empty() && value->front() != '/';
}

// Empty when the current folder cannot be determined; the constructor then leaves relative
// settings relative.
std::string currentFolder() {
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    return ec ? std::string() : current.string();
}

// An empty suffix matches every name, which lets listFolder run without a suffix. The size test
// must come first, because the unsigned subtraction would wrap for a text shorter than the suffix.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string forwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Whichever separator comes last wins: "a/b\c" gives 3. Without one the result is npos, which
// callers must test before using it as a position.
std::size_t lastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

/// One listing pass: every entry of the folder that the filter keeps. The base is
/// the folder text with a separator, as the listed paths carry it.
std::vector<std::string> listFolder(const std::string& folder, int filter, bool bareNames,
                                    const std::string& suffix = {}) {
    // This must come before the base is built: back() needs a non-empty text, and adding "/" to an
    // empty one would list the root folder.
    if (folder.empty()) {
        throw std::invalid_argument("listing a folder needs a folder text");
    }
    // The caller's own separators stay in the returned paths; forward slashes are used just for
    // opening the folder. Listing "data\" opens "data/" but returns "data\a.txt".
    const std::string base =
        folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/";
    std::vector<std::string> entries;
    std::error_code ec;
    // A folder that cannot be opened makes the loop end at once with an empty list, and an error
    // while advancing ends it with the entries found so far.
    for (fs::directory_iterator it(forwardSlashes(base), ec), end; !ec && it != end; it.increment(ec)) {
        if (filter == IPlatformHelpers::ENTRIES_FILES_ONLY) {
            // The check follows links, so a link to a folder is dropped too. An entry whose type
            // cannot be read counts as a file, and its error is kept apart from ec so that it does
            // not end the listing.
            std::error_code typeError;
            if (it->is_directory(typeError)) {
                continue;
            }
        }
        const std::string name = it->path().filename().string();
        if (endsWith(name, suffix)) {
            entries.push_back(bareNames ? name : base + name);
        }
    }
    return entries;
}

}  // namespace

// The language makes this initialisation thread-safe. Environment changes after the first call do
// not reach the instance; setFolder does.
PlatformHelpers& PlatformHelpers::getInstance() {
    static PlatformHelpers instance;
    return instance;
}

// The value is copied at once, because a later change to the environment may invalidate the
// pointer from getenv. A variable set to nothing gives an empty string, not nullopt.
std::optional<std::string> PlatformHelpers::processEnvironment(const std::string& name) {
    if (const char* value = std::getenv(name.c_str())) {
        return std::string(value);
    }
    return std::nullopt;
}

PlatformHelpers::PlatformHelpers(const EnvLookup& env, const std::string& startFolder) {
    const std::string start = startFolder.empty() ? currentFolder() : startFolder;
    // Gives nullopt for an unset or empty variable, so that value_or below falls back to the
    // default folder of that kind.
    const auto overridden = [&env, &start](const char* variable) -> std::optional<std::string> {
        const auto value = env(variable);
        if (!value || value->empty()) {
            return std::nullopt;
        }
        // With a start folder of "/work", the setting "../data" becomes "/work/../data", then
        // "/data" and finally "/data/".
        if (isRelativeSetting(value) && !start.empty()) {
            // The program enters its user-data folder after this; a relative setting read
            // later would name a folder below it instead of the one meant.
            return normaliseFolder((fs::path(start) / *value).lexically_normal().string());
        }
        return normaliseFolder(*value);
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

// Asks env again which settings are relative but takes the folders from the stored texts, so env
// should hold the same settings the constructor saw.
std::vector<std::pair<std::string, std::string>> PlatformHelpers::resolvedRelativeSettings(
    const EnvLookup& env) const {
    std::vector<std::pair<std::string, std::string>> settings;
    for (const FolderSetting& setting : kFolderSettings) {
        if (isRelativeSetting(env(setting.variable))) {
            settings.emplace_back(setting.variable, folder(setting.kind));
        }
    }
    return settings;
}

// Applying this twice changes nothing. An empty text must not simply gain a "/", since that would
// turn "here" into the root folder.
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
    // Slashes are converted first so that "data\" becomes "data/" and does not gain a second
    // separator.
    mFolders[static_cast<std::size_t>(kind)] = normaliseFolder(forwardSlashes(path));
}

// Returns a copy made under the lock, so a setFolder call on another thread cannot change a text
// the caller is using.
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
        path += normaliseFolder(forwardSlashes(subPath));
    }
    // Missing parent folders are created as well, and an existing folder is no error, so repeated
    // calls do no harm. The resources folder is only read from here, never made.
    if (kind != FOLDER_RESOURCES && !path.empty()) {
        // Best effort: a folder that cannot be made shows up when its files are written.
        std::error_code ec;
        fs::create_directories(path, ec);
    }
    return path;
}

std::vector<std::string> PlatformHelpers::listFileNames(const std::string& folder) const {
    return listFolder(folder, ENTRIES_FILES_ONLY, true);
}

std::vector<std::string> PlatformHelpers::listFilePaths(const std::string& folder) const {
    return listFolder(folder, ENTRIES_FILES_ONLY, false);
}

// listFolder tests for ENTRIES_FILES_ONLY alone, so this filter value keeps folders as well as
// files.
std::vector<std::string> PlatformHelpers::listEntryNames(const std::string& folder) const {
    return listFolder(folder, ENTRIES_WITHOUT_NORMAL, true);
}

std::vector<std::string> PlatformHelpers::listEntryPaths(const std::string& folder) const {
    return listFolder(folder, ENTRIES_WITHOUT_NORMAL, false);
}

std::vector<std::string> PlatformHelpers::listEntries(const std::string& folder, int filter, bool bareNames) const {
    return listFolder(folder, filter, bareNames);
}

std::vector<std::string> PlatformHelpers::listFilesWithSuffix(const std::string& folder, const std::string& suffix,
                                                              bool bareNames) const {
    return listFolder(folder, ENTRIES_FILES_ONLY, bareNames, suffix);
}

bool PlatformHelpers::exists(const std::string& path) const {
    if (path.find_first_of("*?[") != std::string::npos) {
        glob_t found{};
        // The order is irrelevant because just the count is used, hence GLOB_NOSORT. The count has
        // to be read before globfree releases the result.
        const int result = ::glob(path.c_str(), GLOB_NOSORT, nullptr, &found);
        const bool any = result == 0 && found.gl_pathc > 0;
        ::globfree(&found);
        return any;
    }
    std::error_code ec;
    // The link itself is examined, not its target, which is why a dangling link counts here but
    // not in pathExists.
    return fs::exists(fs::symlink_status(path, ec));
}

std::string PlatformHelpers::fileName(const std::string& path) const {
    const std::size_t separator = lastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Unlike the stored folder texts, the result has no closing separator: "a/b" gives "a", and "/etc"
// gives an empty text.
std::string PlatformHelpers::folderOf(const std::string& path) const {
    const std::size_t separator = lastSeparator(path);
    return separator == std::string::npos ? path : path.substr(0, separator);
}

std::string PlatformHelpers::withoutExtension(const std::string& path) const {
    // The dot is searched in the file name alone, so dots in folder names survive: "a.b/c.tar.gz"
    // gives "a.b/c".
    const std::string name = fileName(path);
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) {
        return path;
    }
    const std::size_t separator = lastSeparator(path);
    const std::string folderPart = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    return folderPart + name.substr(0, dot);
}

// The cut is at the first dot, so "c.tar.gz" gives "tar.gz" and ".profile" gives "profile".
std::string PlatformHelpers::extension(const std::string& path) const {
    const std::string name = fileName(path);
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool PlatformHelpers::isAbsolute(const std::string& path) const {
    return (!path.empty() && path.front() == '/') || path.find(":\\") != std::string::npos ||
           path.find(":/") != std::string::npos;
}

bool PlatformHelpers::pathExists(const std::string& path) const {
    std::error_code ec;
    return fs::exists(fs::status(path, ec));
}

bool PlatformHelpers::isDirectory(const std::string& path) const {
    std::string trimmed = path;
    if (!trimmed.empty() && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    if (trimmed.empty()) {
        return false;
    }
    std::error_code ec;
    return fs::is_directory(fs::status(trimmed, ec));
}
