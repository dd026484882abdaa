#pragma once

#include "messaging/com/IComDelegate.h"

#include <atomic>

namespace zuz::com {

class IAbstractComAdapter;
class Message;

/// A receiver of adapter messages that can also send through the adapter bound to it.
class IClient : public IComDelegate {
public:
    IClient();
    ~IClient() override = default;
    IClient(const IClient&) = delete;
    IClient& operator=(const IClient&) = delete;

    /// Queues the message for publishing.
    virtual void PublishMessage(const Message& message) = 0;
    /// True when an adapter is bound and connected.
    virtual bool isReady();

protected:
    std::atomic<IAbstractComAdapter*> mAbstractComAdapter;
};

}  // namespace zuz::com
