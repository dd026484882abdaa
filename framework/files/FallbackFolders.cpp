/*
 * Offers a list of folders to a caller's write, one after another, until one takes it. A new
 * private folder under the temporary one is the last resort. Each refusal is reported with the
 * folder that comes next, and the folder that worked is returned as an absolute path.
 */
#include "framework/files/FallbackFolders.h"

#include "framework/platform/PlatformHelpers.h"

#include <stdlib.h>

#include <system_error>
#include <utility>

namespace zuz {

namespace {

namespace fs = std::filesystem;

/// The folder as an absolute path without a trailing separator.
fs::path absoluteFolder(const std::string& folder, std::error_code& error) {
    const fs::path path = fs::absolute(folder, error).lexically_normal();
    // "/a/b/" has an empty last name, and its parent path is "/a/b".
    return path.has_filename() ? path : path.parent_path();
}

/// A new folder of the user's own under the shared temporary folder; empty when none can be made.
std::string privateFolderIn(const std::string& temporary) {
    std::string pattern = (fs::path(temporary) / "Kiv-report-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real path.
    return ::mkdtemp(pattern.data()) == nullptr ? std::string() : pattern;
}

}  // namespace

FallbackFolders::FallbackFolders(std::vector<std::string> folders, std::string temporary)
    : mFolders(std::move(folders)), mTemporary(std::move(temporary)) {
    // first calls front, which needs at least one folder.
    if (mFolders.empty()) {
        mFolders.emplace_back(".");
    }
}

FallbackFolders FallbackFolders::forUserFiles(const std::string& preferred) {
    const PlatformHelpers& helpers = PlatformHelpers::getInstance();
    // If no temporary folder is found the path is empty, and write then goes without a last
    // resort.
    std::error_code error;
    return FallbackFolders(
        {preferred.empty() ? helpers.folderPath(IPlatformHelpers::FOLDER_USER_DATA, ".") : preferred,
         helpers.folderPath(IPlatformHelpers::FOLDER_CACHE, ".")},
        fs::temp_directory_path(error).string());
}

std::string FallbackFolders::first() const {
    std::error_code error;
    return absoluteFolder(mFolders.front(), error).string();
}

std::optional<fs::path> FallbackFolders::write(const std::function<bool(const fs::path&)>& write,
                                               const std::function<void(const Refusal&)>& refused) const {
    std::vector<std::string> folders = mFolders;
    const bool lastResort = !mTemporary.empty();
    if (lastResort) {
        folders.push_back(mTemporary);
    }
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // Two folders and a temporary one make three, so i = 2 is the private one. It is created
        // only when its turn comes.
        const bool isPrivate = lastResort && i + 1 == folders.size();
        if (isPrivate) {
            folders[i] = privateFolderIn(mTemporary);
            if (folders[i].empty()) {
                refused(Refusal{.folder = mTemporary, .next = {}, .noPrivateFolder = true});
                break;
            }
        }
        // Absolute, so that another program finds it whatever folder it starts in.
        std::error_code error;
        const fs::path folder = absoluteFolder(folders[i], error);
        // A path that cannot be made absolute counts as refused, without calling write.
        if (!error && write(folder)) {
            return folder;
        }
        // Only the folder made here is removed, with whatever the failed write left in it.
        if (isPrivate) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
        refused(Refusal{.folder = folder.string(), .next = i + 1 < folders.size() ? folders[i + 1] : std::string()});
    }
    return std::nullopt;
}

}  // namespace zuz
