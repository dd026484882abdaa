#pragma once

#include <cstddef>
#include <string>

namespace Zava {

/// Writes all bytes to the descriptor, retrying after signals; false with `error` set to errno otherwise.
bool WriteAll(int fd, const void* data, std::size_t length, int& error);

/// A file written under a unique temporary name beside its target and renamed onto
/// the target only when every write and the close succeeded, so that readers never
/// see a half-written file. An uncommitted file is removed by the destructor.
class TempFile {
public:
    /// mode: the permissions of the finished file (private files pass 0600).
    explicit TempFile(std::string target, unsigned mode = 0644);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    /// False when the temporary file could not be created; `error()` then holds errno.
    bool isOpen() const { return mFd >= 0; }
    int error() const { return mError; }
    /// Writes all bytes or fails; a failure is sticky.
    bool write(const void* data, std::size_t length);
    /// Closes and renames onto the target; false (and nothing at the target changed) on any failure.
    bool commit();
    /// Drops what was written.
    void discard();

private:
    std::string mTarget;
    std::string mTempName;
    int mFd = -1;
    int mError = 0;
    bool mFailed = false;
};

}  // namespace Zava
