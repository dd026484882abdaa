#pragma once

#include <string>
#include <vector>

namespace kivtest {

/// Installs a hook in the process-wide usage-event tracker that keeps every
/// recorded event; removes it on destruction.
class RecordingUsageEvents {
public:
    struct Event {
        int id;
        std::string detail;
        bool operator==(const Event&) const = default;
    };

    RecordingUsageEvents();
    ~RecordingUsageEvents();
    RecordingUsageEvents(const RecordingUsageEvents&) = delete;
    RecordingUsageEvents& operator=(const RecordingUsageEvents&) = delete;

    const std::vector<Event>& events() const { return mEvents; }
    void clear() { mEvents.clear(); }

private:
    std::vector<Event> mEvents;
};

}  // namespace kivtest
