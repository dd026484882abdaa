#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/// Hands the aircraft interface device's connection state and device list from
/// the notification thread to the GUI thread. Between two frames only the latest
/// state and the latest list count.
class AidConnectionRelay {
public:
    using StateCallback = std::function<void(bool connected)>;
    using ListCallback = std::function<void(const std::vector<std::string>& devices)>;

    AidConnectionRelay(StateCallback stateCallback, ListCallback listCallback);
    AidConnectionRelay(const AidConnectionRelay&) = delete;
    AidConnectionRelay& operator=(const AidConnectionRelay&) = delete;

    /// Any thread: replaces a state not yet delivered.
    void pushState(bool connected);
    /// Any thread: replaces a list not yet delivered; blank-separated device names.
    void setDeviceList(const std::string& text);
    /// GUI thread: the list first, then the state. The callbacks run without the
    /// relay's locks, so they may push again; that is delivered in the next frame.
    void deliver();

    /// The last list stored was not empty.
    bool hasDeviceList() const { return mDeviceListKnown.load(); }
    /// The last state delivered.
    bool isConnected() const { return mConnected.load(); }

private:
    std::atomic<bool> mDeviceListKnown{false};
    std::atomic<bool> mConnected{false};
    std::optional<bool> mPendingState;
    std::mutex mStateMutex;
    std::string mDeviceListText;
    std::mutex mListMutex;
    const StateCallback mStateCallback;
    const ListCallback mListCallback;
};
