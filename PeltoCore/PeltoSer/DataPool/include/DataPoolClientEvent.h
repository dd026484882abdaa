/*
 * Carries a client's name and an action code to the event service; the pool fires it under its
 * mutex in registerClient and unregisterClient, once the client map already shows the change.
 */
#pragma once

#include "framework/events/EventBase.h"

#include <cstdint>
#include <string>

namespace zuz {

/// A client was registered (action 0) or unregistered (action 1).
class DataPoolClientEvent final : public evnt::EventBase {
public:
    static constexpr std::int32_t REGISTERED = 0;
    static constexpr std::int32_t UNREGISTERED = 1;

    DataPoolClientEvent(std::int32_t action, std::string clientName)
        : EventBase("DataPoolClientEvent"), mAction(action), mClientName(std::move(clientName)) {}

    std::int32_t getAction() const { return mAction; }
    const std::string& getClientName() const { return mClientName; }

private:
    std::int32_t mAction;
    std::string mClientName;
};

}  // namespace zuz
