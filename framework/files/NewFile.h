#pragma once

#include <cstddef>
#include <string>

namespace Zava {

/// A file created under a name where nothing was (no link followed, nothing replaced)
/// and removed again unless committed. Written in place, so only for folders that no
/// reader looks into before the writer is done, such as a staging folder.
class NewFile {
public:
    explicit NewFile(std::string path);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    /// False when the file could not be created; `error()` then holds errno (EEXIST: the name is taken).
    bool isOpen() const { return mFd >= 0; }
    int error() const { return mError; }
    /// Writes all bytes or fails; a failure is sticky.
    bool write(const void* data, std::size_t length);
    /// Closes the file; false (and the file removed) when a write or the close failed.
    bool commit();
    /// Removes what was written.
    void discard();

private:
    std::string mPath;
    int mFd = -1;
    int mError = 0;
    bool mFailed = false;
};

}  // namespace Zava
