/*
 * Flushes single paths or whole trees to disk with fsync, the tree walk handing files to the
 * caller's flush as it finds them and folders once the walk is over.
 */
#include "framework/files/DiskFlush.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Zava {

FlushHandle::FlushHandle(const std::string& path) {
    // Read-only is enough for fsync, also for a folder; without blocking on whatever stands there.
    mFd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // The errno is kept because the constructor returns nothing; flush reports it later.
    if (mFd < 0) {
        mError = errno;
    }
}

FlushHandle::~FlushHandle() {
    if (mFd >= 0) {
        ::close(mFd);
    }
}

int FlushHandle::flush() {
    if (mFd < 0) {
        return mError;
    }
    // A signal may interrupt fsync before it is done, so EINTR means another try.
    while (::fsync(mFd) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

int FlushToDisk(const std::string& path) {
    return FlushHandle(path).flush();
}

int FlushTreeToDisk(const std::string& folder, const std::function<int(const std::string&)>& flush,
                    std::string& failed) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Folders after what they hold, the deepest last listed first.
    std::vector<std::string> folders{folder};
    fs::recursive_directory_iterator entry(folder, error);
    for (const fs::recursive_directory_iterator end; !error && entry != end; entry.increment(error)) {
        // Does not follow links, so a link to a folder is not taken for a folder.
        const fs::file_status status = entry->symlink_status(error);
        if (error) {
            break;
        }
        const std::string path = entry->path().string();
        if (fs::is_directory(status)) {
            folders.push_back(path);
        } else if (fs::is_regular_file(status)) {
            if (const int flushError = flush(path); flushError != 0) {
                failed = path;
                return flushError;
            }
        }
    }
    if (error) {
        // A failed start or step leaves the iterator at its end, with no entry to name.
        failed = entry == fs::recursive_directory_iterator() ? folder : entry->path().string();
        return error.value();
    }
    // Parents were listed before their children, so "d", "d/a", "d/a/b" are flushed from "d/a/b"
    // back to "d".
    for (auto path = folders.rbegin(); path != folders.rend(); ++path) {
        if (const int flushError = flush(*path); flushError != 0) {
            failed = *path;
            return flushError;
        }
    }
    return 0;
}

}  // namespace Zava
