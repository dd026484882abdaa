/*
 * Collects usage events through a hook in the shared tracker; the hook captures this, so the
 * destructor removes it before the object goes.
 */
#include "tests/support/gui/RecordingUsageEvents.h"

#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"

namespace kivtest {

RecordingUsageEvents::RecordingUsageEvents() {
    UsageEventTracker::getInstance().setHook(
        [this](int eventId, const std::string& detail) { mEvents.push_back({eventId, detail}); });
}

RecordingUsageEvents::~RecordingUsageEvents() {
    UsageEventTracker::getInstance().setHook(nullptr);
}

}  // namespace kivtest
