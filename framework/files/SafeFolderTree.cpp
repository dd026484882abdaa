/*
 * Builds chains of folders below a root and remembers those found or made, so that later calls
 * skip them. makeFolders prepares the root first, then walks down the parts and stops at the first
 * that is no real folder. It records what it creates in order, and removeCreatedFolders goes
 * through that record backwards.
 */
#include "framework/files/SafeFolderTree.h"

#include "framework/files/FileSystemUtils.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Zava {

SafeFolderTree::SafeFolderTree(std::string root) : mRoot(std::move(root)) {}

SafeFolderTree::Outcome SafeFolderTree::makeFolders(const std::vector<std::string_view>& parts, std::size_t count,
                                                    std::string& why) {
    if (!mRootReady) {
        // The root is trusted: it may be a link, and CreateDir logs its own failure.
        const bool existed = IsDirectory(mRoot);
        if (!CreateDir(mRoot)) {
            mError = 0;
            why = "cannot create the destination folder";
            return Outcome::Failed;
        }
        if (!existed) {
            // Only the root is recorded; parents that CreateDir made above it are not removed
            // later.
            mCreated.push_back(mRoot);
        }
        mRootReady = true;
    }
    std::string relative;
    for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
        if (i > 0) {
            relative += '/';
        }
        relative += parts[i];
        // The parts "a" and "b" are looked up as "a", then "a/b", so files in one folder share the
        // entries.
        if (mReady.contains(relative)) {
            continue;
        }
        const std::string path = mRoot + "/" + relative;
        if (::mkdir(path.c_str(), 0777) == 0) {
            mCreated.push_back(path);
            mReady.insert(relative);
            continue;
        }
        const int error = errno;
        struct stat st {};
        if (error != EEXIST || ::lstat(path.c_str(), &st) != 0) {
            mError = error;
            why = error == ENAMETOOLONG ? "name too long" : std::strerror(error);
            return Outcome::Failed;
        }
        // mkdir never follows a link; something already there is looked at without following it either.
        if (S_ISLNK(st.st_mode)) {
            why = "name passes through a link";
            return Outcome::ThroughLink;
        }
        if (!S_ISDIR(st.st_mode)) {
            mError = ENOTDIR;
            why = "a file stands where a folder is needed";
            return Outcome::Failed;
        }
        mReady.insert(relative);
    }
    return Outcome::Ready;
}

void SafeFolderTree::removeCreatedFolders() {
    // A parent is recorded before its children, so going backwards empties it first. rmdir refuses
    // a folder that still holds something, which therefore stays.
    for (auto folder = mCreated.rbegin(); folder != mCreated.rend(); ++folder) {
        ::rmdir(folder->c_str());
    }
    mCreated.clear();
    mReady.clear();
    // The remembered folders may be gone now, so the next makeFolders checks everything anew.
    mRootReady = false;
}

}  // namespace Zava
