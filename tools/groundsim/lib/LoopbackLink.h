#pragma once

#include "messaging/com/IAbstractComAdapter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace zuz::com {
class IComDelegate;
}

namespace groundsim {

/// An in-process transport between a client and the simulator, without a
/// broker: requests published on the client end reach the simulator with a new
/// correlation id, responses published on the simulator end reach the client.
/// Both ends deliver on the publishing thread.
class LoopbackLink {
public:
    LoopbackLink();
    ~LoopbackLink();
    LoopbackLink(const LoopbackLink&) = delete;
    LoopbackLink& operator=(const LoopbackLink&) = delete;

    /// Who receives what each end publishes.
    void connect(zuz::com::IComDelegate* client, zuz::com::IComDelegate* server);
    zuz::com::IAbstractComAdapter& clientEnd();
    zuz::com::IAbstractComAdapter& serverEnd();

private:
    class End;
    std::unique_ptr<End> mClientEnd;
    std::unique_ptr<End> mServerEnd;
};

}  // namespace groundsim
