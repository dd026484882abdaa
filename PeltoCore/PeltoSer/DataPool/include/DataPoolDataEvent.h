/*
 * Tells the event service that a client began or stopped producing a data id, with its own copies
 * of both names; the pool fires it for writable holders only, so a change of readers raises no
 * event.
 */
#pragma once

#include "framework/events/EventBase.h"

#include <cstdint>
#include <string>

namespace zuz {

/// A producer was registered (action 0) or released (action 1) for a data id.
class DataPoolDataEvent final : public evnt::EventBase {
public:
    static constexpr std::int32_t REGISTERED = 0;
    static constexpr std::int32_t UNREGISTERED = 1;

    // The action comes last here, but first in DataPoolClientEvent.
    DataPoolDataEvent(std::string dataId, std::string producerName, std::int32_t action)
        : EventBase("DataPoolDataEvent"),
          mDataId(std::move(dataId)),
          mProducerName(std::move(producerName)),
          mAction(action) {}

    const std::string& getDataId() const { return mDataId; }
    const std::string& getProducerName() const { return mProducerName; }
    std::int32_t getAction() const { return mAction; }

private:
    std::string mDataId;
    std::string mProducerName;
    std::int32_t mAction;
};

}  // namespace zuz
