#pragma once

#include "platform/instance/IInstanceSlots.h"

/// Slots as abstract-namespace Unix sockets: binding a name that is bound
/// already fails with EADDRINUSE, and the kernel frees the name when the socket
/// closes, also when the holding process dies.
class SocketInstanceSlots final : public IInstanceSlots {
public:
    std::unique_ptr<IInstanceSlot> tryTake(const std::string& name) override;

    /// The process-wide instance.
    static SocketInstanceSlots& instance();
};
