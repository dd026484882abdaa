#pragma once

#include "framework/events/IEventService.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"

#include <map>
#include <vector>

namespace evnt {

/// Delivers typed events synchronously to the handlers registered for their id.
/// It has no lock: callers serialise registration, removal and delivery.
class EventService final : public IEventService {
public:
    EventService() = default;
    ~EventService() override = default;
    EventService(const EventService&) = delete;
    EventService& operator=(const EventService&) = delete;

    void removeHandler(EventHandler* handler) override;
    void registerHandler(EventHandler* handler) override;
    void fire(std::uint32_t eventId, const std::shared_ptr<EventBase>& event) override;

    void activate(const zuz::ServiceProperties* properties);
    void deactivate();

private:
    std::map<std::uint32_t, std::vector<EventHandler*>> mHandlers;
};

}  // namespace evnt
