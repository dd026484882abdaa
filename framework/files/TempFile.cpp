/*
 * Takes a file from creation in the constructor through write() to its end in commit() or
 * discard(). Writes are accepted while mFd is open and mFailed is unset; a failed write makes
 * commit() unlink the file instead of renaming it. A non-empty mTempName marks a file still to be
 * removed, and both endings clear it, so the destructor may follow either.
 */
#include "framework/files/TempFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Zava {

bool WriteAll(int fd, const void* data, std::size_t length, int& error) {
    const auto* bytes = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        // A write may take fewer bytes than asked: after 4 of 10, the next call sends the
        // remaining 6.
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

TempFile::TempFile(std::string target, unsigned mode) : mTarget(std::move(target)), mTempName(mTarget + ".part-XXXXXX") {
    // mkstemp replaces the X's in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> name(mTempName.begin(), mTempName.end());
    name.push_back('\0');
    mFd = ::mkstemp(name.data());
    if (mFd < 0) {
        mError = errno;
        mTempName.clear();
        return;
    }
    mTempName = name.data();
    // mkstemp makes the file private to its owner; most files the program writes may be read by others.
    ::fchmod(mFd, static_cast<mode_t>(mode));
}

TempFile::~TempFile() {
    discard();
}

bool TempFile::write(const void* data, std::size_t length) {
    if (mFd < 0 || mFailed) {
        return false;
    }
    if (!WriteAll(mFd, data, length, mError)) {
        mFailed = true;
        return false;
    }
    return true;
}

bool TempFile::commit() {
    if (mFd < 0) {
        return false;
    }
    const int fd = mFd;
    // Cleared before closing, so that the destructor cannot close the same descriptor number
    // again, even when close fails.
    mFd = -1;
    if (::close(fd) != 0) {
        mError = errno;
        mFailed = true;
    }
    if (!mFailed && std::rename(mTempName.c_str(), mTarget.c_str()) != 0) {
        mError = errno;
        mFailed = true;
    }
    if (mFailed) {
        ::unlink(mTempName.c_str());
    }
    mTempName.clear();
    return !mFailed;
}

void TempFile::discard() {
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
    }
    if (!mTempName.empty()) {
        ::unlink(mTempName.c_str());
        mTempName.clear();
    }
    mFailed = true;
}

}  // namespace Zava
