#pragma once

#include <functional>
#include <string>

/// Records how the program is used: counted events by id and events with a
/// detail text, handed to the analytics sink. Process-wide, created on first
/// use; GUI thread only.
class UsageEventTracker {
public:
    /// Usage events with a detail text of their own.
    static constexpr int POPUP_WINDOW = 15;
    static constexpr int FLICK_WINDOW_ON_OFF = 38;

    /// Sees every recorded event: its id and its detail text (empty for a counted event).
    using Hook = std::function<void(int eventId, const std::string& detail)>;

    static UsageEventTracker& getInstance();
    /// Deletes the tracker with its hook; the next getInstance() makes a new one.
    static void destroyInstance();

    /// A counted event; an id without a counter is logged as an error.
    void trackEvent(int eventId);
    /// Which pop-up was opened.
    void trackPopupWindow(const std::string& text);
    /// A sliding window was opened or closed; the flag is not part of the record.
    void trackWindowToggled(const std::string& name, bool open);

    void setHook(Hook hook) { mHook = std::move(hook); }

private:
    UsageEventTracker() = default;

    void record(int eventId, const std::string& detail);

    Hook mHook;
};
