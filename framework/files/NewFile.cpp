/*
 * Creates a file under an unused name, writes it through a raw descriptor and removes it again
 * unless commit succeeds. The descriptor also marks the state: at -1, writes and commits fail and
 * the destructor deletes nothing. The first error number is kept for the caller.
 */
#include "framework/files/NewFile.h"

#include "framework/files/TempFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Zava {

NewFile::NewFile(std::string path) : mPath(std::move(path)) {
    mFd = ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (mFd < 0) {
        mError = errno;
    }
}

NewFile::~NewFile() {
    discard();
}

bool NewFile::write(const void* data, std::size_t length) {
    if (mFd < 0 || mFailed) {
        return false;
    }
    if (!WriteAll(mFd, data, length, mError)) {
        mFailed = true;
        return false;
    }
    return true;
}

bool NewFile::commit() {
    if (mFd < 0) {
        return false;
    }
    const int fd = mFd;
    // Given up before the close, so that the destructor cannot close the same number again.
    mFd = -1;
    if (::close(fd) != 0 && !mFailed) {
        mError = errno;
        mFailed = true;
    }
    if (mFailed) {
        ::unlink(mPath.c_str());
        return false;
    }
    mPath.clear();
    return true;
}

void NewFile::discard() {
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
        ::unlink(mPath.c_str());
    }
    mPath.clear();
    mFailed = true;
}

}  // namespace Zava
