#pragma once

#include <functional>
#include <string>

namespace Zava {

/// One file or folder opened only to flush it to disk. Once `flush` succeeded, what was written into a file, or
/// for a folder the names made, renamed or removed in it, outlasts a power loss.
class FlushHandle {
public:
    explicit FlushHandle(const std::string& path);
    ~FlushHandle();
    FlushHandle(const FlushHandle&) = delete;
    FlushHandle& operator=(const FlushHandle&) = delete;

    /// 0 once it is on disk; otherwise errno, of the open when that failed.
    int flush();

private:
    int mFd = -1;
    int mError = 0;
};

/// The file or folder at `path` flushed to disk: 0, or errno.
int FlushToDisk(const std::string& path);

/// Flushes each regular file and folder under `folder` through `flush`, then `folder` itself; links and other
/// entries are not opened (their names are flushed with their folder). Stops at the first failure: its errno,
/// with its path in `failed`. 0 once all is on disk.
int FlushTreeToDisk(const std::string& folder, const std::function<int(const std::string&)>& flush,
                    std::string& failed);

}  // namespace Zava
