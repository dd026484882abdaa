/*
 * Keeps a list of handler pointers per event id and calls them directly from fire, on the caller's
 * thread. Handlers join and leave the lists by the id they carry. The pointers are not owned, so a
 * handler has to be removed before it is destroyed.
 */
#include "framework/events/EventService.h"

#include "framework/events/EventBase.h"
#include "framework/events/EventHandler.h"
#include "framework/logger/Logger.h"

#include <algorithm>

namespace evnt {

namespace {
constexpr const char* kStars = "******************************";
}

void EventService::registerHandler(EventHandler* handler) {
    if (handler->getEventId() == 0) {
        ZUZ_LOG(zuz::LOG_WARN, zuz::MODULE_MAIN,
                "Cannot register empty handler: " << "name=\"" << handler->getName() << "\" "
                                                  << "eventId=\"" << handler->getEventId() << "\" ");
        return;
    }
    // Handlers are called in order of registration, and one registered twice is called twice.
    mHandlers[handler->getEventId()].push_back(handler);
}

void EventService::removeHandler(EventHandler* handler) {
    const auto it = mHandlers.find(handler->getEventId());
    if (it == mHandlers.end()) {
        return;
    }
    // The list stays in the map even when it becomes empty.
    std::erase(it->second, handler);
}

void EventService::fire(std::uint32_t eventId, const std::shared_ptr<EventBase>& event) {
    const auto it = mHandlers.find(eventId);
    if (it == mHandlers.end()) {
        ZUZ_LOG(zuz::LOG_DEBG, zuz::MODULE_MAIN, "Event NOT Found");
        return;
    }
    ZUZ_LOG(zuz::LOG_DEBG, zuz::MODULE_MAIN,
            "Fireing Handler for Event: " << "name=\"" << (event ? event->getName() : std::string()) << "\" ");
    // This walks the live list, so a handler must not register or remove handlers for the same id
    // while it runs. An exception from one handler keeps the later ones from being called.
    for (EventHandler* handler : it->second) {
        handler->handleEvent(event);
    }
}

void EventService::activate(const zuz::ServiceProperties*) {
    ZUZ_LOG(zuz::LOG_DEBG, zuz::MODULE_MAIN, kStars << "\nEventService::activate()\n" << kStars);
}

void EventService::deactivate() {
    ZUZ_LOG(zuz::LOG_DEBG, zuz::MODULE_MAIN, kStars << "\nEventService::deactivate()\n" << kStars);
}

}  // namespace evnt
