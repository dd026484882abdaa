#include "messaging/amqp/WakeSignal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace zuz::com {

WakeSignal::WakeSignal() : mFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (mFd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

WakeSignal::~WakeSignal() {
    ::close(mFd);
}

void WakeSignal::raise() {
    const std::uint64_t one = 1;
    // A full counter (EAGAIN) is already raised.
    [[maybe_unused]] const ssize_t written = ::write(mFd, &one, sizeof(one));
}

void WakeSignal::clear() {
    std::uint64_t count = 0;
    // Nothing to read (EAGAIN) means it was not raised.
    [[maybe_unused]] const ssize_t read = ::read(mFd, &count, sizeof(count));
}

}  // namespace zuz::com
