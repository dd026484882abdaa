#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace evnt {

class EventBase;

/// A receiver of one event class. The service does not own handlers; an event
/// id of 0 marks an empty handler, which the service refuses.
class EventHandler {
public:
    EventHandler(std::string name, std::uint32_t eventId) : mName(std::move(name)), mEventId(eventId) {}
    virtual ~EventHandler() = default;
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    virtual void handleEvent(const std::shared_ptr<EventBase>& event) = 0;

    const std::string& getName() const { return mName; }
    std::uint32_t getEventId() const { return mEventId; }

private:
    std::string mName;
    std::uint32_t mEventId;
};

}  // namespace evnt
