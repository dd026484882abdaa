#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"

#include "framework/logger/Logger.h"

#include <memory>

namespace {

const zuz::ModuleId CORE = zuz::moduleId("CORE");

std::unique_ptr<UsageEventTracker> gInstance;

}  // namespace

UsageEventTracker& UsageEventTracker::getInstance() {
    if (!gInstance) {
        gInstance.reset(new UsageEventTracker());
    }
    return *gInstance;
}

void UsageEventTracker::destroyInstance() {
    gInstance.reset();
}

void UsageEventTracker::trackEvent(int eventId) {
    record(eventId, std::string());
    // No event has a counter until the application's event table is built.
    ZUZ_LOG(zuz::LOG_ERROR, CORE, "Event is not added in constructor or requires specific function call instead");
}

void UsageEventTracker::trackPopupWindow(const std::string& text) {
    record(POPUP_WINDOW, text);
}

void UsageEventTracker::trackWindowToggled(const std::string& name, [[maybe_unused]] bool open) {
    record(FLICK_WINDOW_ON_OFF, name + " - enabled/dissabled");
}

void UsageEventTracker::record(int eventId, const std::string& detail) {
    if (mHook) {
        mHook(eventId, detail);
    }
}
