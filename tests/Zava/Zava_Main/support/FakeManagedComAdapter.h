/*
 * Stands in for real transports and writes every bind, activate, deactivate, connect and
 * disconnect into a shared event list. Several fakes can share one AdapterEvents, which then shows
 * the order of operations across transports, told apart by their name prefix. State is stored
 * before its event is added, so a test that waits for the event can then read the matching
 * bindings, properties or timer flag.
 */
#pragma once

#include "Zava/Zava_Main/IManagedComAdapter.h"
#include "tests/Zava/Zava_Main/support/ProcessThreads.h"
#include "tests/support/FakeComAdapter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kivtest {

/// What the fake transports were asked to do, in order, as "<name>:<operation>".
class AdapterEvents {
public:
    void add(const std::string& event) {
        {
            std::lock_guard lock(mMutex);
            mEvents.push_back(event);
        }
        // Notified after the lock is released, so a woken waiter does not block on it at once.
        mChanged.notify_all();
    }
    std::vector<std::string> all() const {
        std::lock_guard lock(mMutex);
        return mEvents;
    }
    std::size_t count(const std::string& event) const {
        std::lock_guard lock(mMutex);
        return static_cast<std::size_t>(std::count(mEvents.begin(), mEvents.end(), event));
    }
    // Counts events already in the list, so it returns at once for something that happened
    // earlier. Call clear first to wait for a repeat.
    bool waitFor(const std::string& event, std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
        return waitForCount(event, 1, limit);
    }
    bool waitForCount(const std::string& event, std::size_t count,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
        std::unique_lock lock(mMutex);
        // The condition is checked before waiting and after each wake-up, so no event is missed
        // and a spurious wake-up does no harm. The result is false if the count is not reached
        // within the limit.
        return mChanged.wait_for(lock, limit, [&] {
            return static_cast<std::size_t>(std::count(mEvents.begin(), mEvents.end(), event)) >= count;
        });
    }
    void clear() {
        std::lock_guard lock(mMutex);
        mEvents.clear();
    }

private:
    mutable std::mutex mMutex;
    mutable std::condition_variable mChanged;
    std::vector<std::string> mEvents;
};

/// A transport that records its connects and disconnects.
class RecordingComAdapter final : public FakeComAdapter {
public:
    RecordingComAdapter(std::string name, std::shared_ptr<AdapterEvents> events)
        : mName(std::move(name)), mEvents(std::move(events)) {}
    void Connect() override {
        // Recorded before the base call, so a waiter may wake while the connect is still under
        // way.
        mEvents->add(mName + ":connect");
        FakeComAdapter::Connect();
    }
    void Disconnect() override {
        mEvents->add(mName + ":disconnect");
        FakeComAdapter::Disconnect();
    }

private:
    std::string mName;
    std::shared_ptr<AdapterEvents> mEvents;
};

/// A managed transport over the recording adapter; remembers its bindings, the
/// last activation set and whether the receiver-timeout thread still ran when
/// it was deactivated.
class FakeManagedComAdapter final : public IManagedComAdapter {
public:
    // Members are initialized in the order of their declaration, so mName and mEvents take their
    // copies before the arguments are moved into mAdapter. Declaring mAdapter earlier would leave
    // them with moved-from values.
    FakeManagedComAdapter(std::string name, std::shared_ptr<AdapterEvents> events, double responseTimeout)
        : mName(name), mEvents(events), mAdapter(std::move(name), std::move(events)) {
        mAdapter.mResponseTimeout = responseTimeout;
    }

    zuz::com::IAbstractComAdapter& adapter() override { return mAdapter; }
    void bind(const ComAdapterBindings& bindings) override {
        mBindings = bindings;
        mEvents->add(mName + ":bind");
    }
    void activate(const zuz::ServiceProperties& properties) override {
        {
            // Guarded because lastProperties may be called from the test's thread while another
            // activates.
            std::lock_guard lock(mMutex);
            mLastProperties = properties;
        }
        mEvents->add(mName + ":activate");
    }
    void deactivate() override {
        // Sampled before the event is added. The check is by thread name over the whole process,
        // and each deactivation overwrites the last answer.
        mTimerRanAtDeactivation = processHasThread("Services - AMQP");
        mEvents->add(mName + ":deactivate");
    }

    const ComAdapterBindings& bindings() const { return mBindings; }
    zuz::ServiceProperties lastProperties() const {
        std::lock_guard lock(mMutex);
        return mLastProperties;
    }
    bool timerRanAtDeactivation() const { return mTimerRanAtDeactivation.load(); }

private:
    std::string mName;
    std::shared_ptr<AdapterEvents> mEvents;
    RecordingComAdapter mAdapter;
    ComAdapterBindings mBindings;
    mutable std::mutex mMutex;
    zuz::ServiceProperties mLastProperties;
    std::atomic<bool> mTimerRanAtDeactivation{false};
};

}  // namespace kivtest
