/*
 * Creates, tests and removes folders and puts path texts together. Creation tries the folder
 * itself first, climbs to the parents only when one is missing, and makes the levels on the way
 * back. The existence tests follow links, so a dangling link counts as absent, while removal looks
 * at the links themselves. No state is kept, so an answer holds only until another process changes
 * the tree.
 */
#include "framework/files/FileSystemUtils.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Zava {
namespace {

using zuz::modules::UTIL;

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void logCreateDirFailure(const std::string& path, int error) {
    ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Zava::CreateDir(\"" << path << "\") failed with error - " << std::strerror(error));
}

/// One attempt without creating parents; errno is kept for the caller.
bool makeFolder(const std::string& path, int& error) {
    // The process's umask narrows these permissions.
    if (::mkdir(path.c_str(), 0777) == 0) {
        return true;
    }
    // Saved before isFolder runs, whose stat may overwrite errno.
    error = errno;
    // Something that is not a folder under that name is no success.
    return error == EEXIST && isFolder(path);
}

}  // namespace

bool CreateDir(const std::string& path) {
    int error = 0;
    if (makeFolder(path, error)) {
        return true;
    }
    // A parent is missing. For "a/b/c" with none of it there, the calls go down to "a", which is
    // made, and then "a/b" and "a/b/c" are each tried a second time.
    if (error == ENOENT) {
        const auto separator = path.find_last_of("/\\");
        // A separator at position 0, as in "/x", has no parent text before it to create.
        if (separator != std::string::npos && separator > 0) {
            if (!CreateDir(path.substr(0, separator))) {
                // The inner call has already logged the folder that failed, so it is not logged
                // again for each level.
                return false;
            }
            if (makeFolder(path, error)) {
                return true;
            }
        }
    }
    logCreateDirFailure(path, error);
    return false;
}

bool FileExists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool PathExists(const std::string& path) {
    return FileExists(path);
}

bool IsDirectory(const std::string& path) {
    return !path.empty() && isFolder(path);
}

bool ResolvePath(const std::string& path, std::string& resolved) {
    resolved = path;
    return FileExists(resolved);
}

bool ComposeFilePath(const std::string& folder, const std::string& name, const std::string& extension,
                     std::string& resolved) {
    // No separator is added: folder must end with its own, as "data/" with "x" and "txt" gives
    // "data/x.txt".
    resolved = folder + name + "." + extension;
    return FileExists(resolved);
}

int RemoveDirectoryTree(const std::string& path) {
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), &::closedir);
    if (!folder) {
        return -1;
    }
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string child = path + "/" + name;
        // lstat: a link to a folder is removed as a link, never followed into another tree.
        struct stat st {};
        int result = ::lstat(child.c_str(), &st);
        if (result == 0) {
            result = S_ISDIR(st.st_mode) ? RemoveDirectoryTree(child) : ::unlink(child.c_str());
        }
        // The first failure ends the work, and what was deleted before it stays deleted.
        if (result != 0) {
            return result;
        }
    }
    return ::rmdir(path.c_str());
}

void TrimTrailingPathSeparators(std::string& path) {
    // "a/b//" becomes "a/b"; a path made only of separators, such as "/", becomes empty.
    const auto last = path.find_last_not_of("/\\");
    path.erase(last == std::string::npos ? 0 : last + 1);
}

}  // namespace Zava
