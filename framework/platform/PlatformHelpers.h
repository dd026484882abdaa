#pragma once

#include "framework/platform/IPlatformHelpers.h"

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// The process-wide folders of the program on Linux:
/// - resources: the executable's folder;
/// - user data: $XDG_DATA_HOME/Kiv/ (~/.local/share/Kiv/);
/// - application data: $XDG_CONFIG_HOME/Kiv/ (~/.config/Kiv/);
/// - cache: $XDG_CACHE_HOME/Kiv/ (~/.cache/Kiv/).
/// KIV_RESOURCES_DIR, KIV_USER_DATA_DIR, KIV_APP_DATA_DIR and KIV_CACHE_DIR
/// replace them, for running from a build tree and for tests; setFolder too.
/// A relative setting is resolved once, from the folder current at construction
/// (the folder the program was started in), so that entering another folder
/// later does not move it.
class PlatformHelpers final : public IPlatformHelpers {
public:
    using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

    /// Built on first use from the process environment, destroyed at exit.
    static PlatformHelpers& getInstance();

    /// Resolves the four folders from env (the process environment by default);
    /// relative settings from startFolder, by default the current folder.
    explicit PlatformHelpers(const EnvLookup& env = processEnvironment, const std::string& startFolder = {});

    std::vector<std::string> listFileNames(const std::string& folder) const override;
    std::vector<std::string> listFilePaths(const std::string& folder) const override;
    std::vector<std::string> listEntryNames(const std::string& folder) const override;
    std::vector<std::string> listEntryPaths(const std::string& folder) const override;
    std::vector<std::string> listEntries(const std::string& folder, int filter, bool bareNames) const override;
    std::vector<std::string> listFilesWithSuffix(const std::string& folder, const std::string& suffix,
                                                 bool bareNames) const override;
    bool exists(const std::string& path) const override;
    std::string fileName(const std::string& path) const override;
    std::string folderOf(const std::string& path) const override;
    std::string withoutExtension(const std::string& path) const override;
    std::string extension(const std::string& path) const override;
    bool isAbsolute(const std::string& path) const override;
    std::string folderPath(int kind, const std::string& subPath) const override;
    bool pathExists(const std::string& path) const override;
    bool isDirectory(const std::string& path) const override;

    /// Stores path as the folder of a kind (0 to 3; other kinds are ignored), ""
    /// turned into "/". The folder is created when first asked for, not here.
    void setFolder(int kind, const std::string& path);
    /// The folder text of a kind, without creating it; empty for an unknown kind.
    std::string folder(int kind) const;

    /// The folder settings that env holds relative, each with the absolute folder it
    /// was resolved to: what a program started later from another current folder
    /// must be given to find the same folders.
    std::vector<std::pair<std::string, std::string>> resolvedRelativeSettings(const EnvLookup& env) const;

    /// "" and "." become "./"; any other text gets a "/" unless it ends with one.
    static std::string normaliseFolder(const std::string& path);
    static std::optional<std::string> processEnvironment(const std::string& name);

private:
    static constexpr int KIND_COUNT = 4;

    mutable std::mutex mMutex;
    std::array<std::string, KIND_COUNT> mFolders;
};
