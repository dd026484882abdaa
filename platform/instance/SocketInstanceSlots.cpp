/*
 * Takes a name by binding a Unix socket to it and hands the descriptor to a slot object, whose
 * destructor closes it and so gives the name back.
 */
#include "platform/instance/SocketInstanceSlots.h"

#include "framework/logger/Logger.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

class SocketSlot final : public IInstanceSlot {
public:
    explicit SocketSlot(int fd) : mFd(fd) {}
    ~SocketSlot() override { ::close(mFd); }
    SocketSlot(const SocketSlot&) = delete;
    SocketSlot& operator=(const SocketSlot&) = delete;

private:
    int mFd;
};

}  // namespace

std::unique_ptr<IInstanceSlot> SocketInstanceSlots::tryTake(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The leading zero byte puts the name in the abstract namespace.
    const std::size_t length = std::min(name.size(), sizeof(address.sun_path) - 1);
    // The address starts zeroed, so the name goes in from byte 1. Names longer than sun_path
    // allows are cut, and two that differ only after the cut share one slot.
    std::memcpy(address.sun_path + 1, name.data(), length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::moduleId("UTIL"), "instance slot " << name << ": " << std::strerror(errno));
        return nullptr;
    }
    // Abstract names have no terminator: the size alone ends them, so "kiv" counts 1 + 3 bytes
    // after the offset.
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        // Kept first because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        // A taken name is an expected answer, so it is not logged.
        if (error != EADDRINUSE) {
            ZUZ_LOG(zuz::LOG_ERROR, zuz::moduleId("UTIL"), "instance slot " << name << ": " << std::strerror(error));
        }
        return nullptr;
    }
    return std::make_unique<SocketSlot>(fd);
}

SocketInstanceSlots& SocketInstanceSlots::instance() {
    static SocketInstanceSlots slots;
    return slots;
}
