/*
 * Interface for registering and removing handlers by raw pointer and for firing an event, held by
 * shared pointer, under a numeric id.
 */
#pragma once

#include <cstdint>
#include <memory>

namespace evnt {

class EventBase;
class EventHandler;

class IEventService {
public:
    virtual void removeHandler(EventHandler* handler) = 0;
    virtual ~IEventService() = default;
    virtual void registerHandler(EventHandler* handler) = 0;
    virtual void fire(std::uint32_t eventId, const std::shared_ptr<EventBase>& event) = 0;
};

}  // namespace evnt
