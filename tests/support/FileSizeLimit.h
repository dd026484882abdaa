#pragma once

#include <csignal>
#include <sys/resource.h>

namespace kivtest {

/// While it lives, no file of this process grows past `bytes`: a write beyond fails with EFBIG,
/// as on a disk with that much room left. Needs no privileges and no file system of its own.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Past the limit the kernel also sends a signal, whose default action ends the process.
        mPreviousSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &mPrevious);
        rlimit limit = mPrevious;
        limit.rlim_cur = bytes;
        mSet = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &mPrevious);
        std::signal(SIGXFSZ, mPreviousSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isSet() const { return mSet; }

private:
    rlimit mPrevious{};
    void (*mPreviousSignal)(int) = SIG_DFL;
    bool mSet = false;
};

}  // namespace kivtest
