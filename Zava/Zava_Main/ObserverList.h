#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

/// Observers in registration order (the same one may stand twice), called from
/// a snapshot outside the list's lock, so that a handler may query the subject
/// or unregister itself without deadlock. Once remove() returns, the observer
/// is not called again and no call of it runs on another thread.
template <class Observer>
class ObserverList {
public:
    void add(Observer* observer) {
        const std::lock_guard lock(mMutex);
        mObservers.push_back(observer);
    }

    /// Removes every occurrence; waits for running calls of it on other threads.
    void remove(Observer* observer) {
        std::unique_lock lock(mMutex);
        std::erase(mObservers, observer);
        const auto self = std::this_thread::get_id();
        mCallEnded.wait(lock, [&] {
            return std::none_of(mRunning.begin(), mRunning.end(),
                                [&](const Call& call) { return call.first == observer && call.second != self; });
        });
    }

    /// Calls notify(observer) for each observer still registered when its turn comes.
    template <class Notify>
    void forEach(Notify&& notify) {
        std::vector<Observer*> snapshot;
        {
            const std::lock_guard lock(mMutex);
            snapshot = mObservers;
        }
        for (Observer* observer : snapshot) {
            if (!begin(observer)) {
                continue;
            }
            const RunningCall running{*this, observer};
            notify(*observer);
        }
    }

private:
    using Call = std::pair<Observer*, std::thread::id>;

    // Ends the record of one running call even when the observer throws.
    struct RunningCall {
        ObserverList& list;
        Observer* observer;
        ~RunningCall() { list.end(observer); }
    };

    bool begin(Observer* observer) {
        const std::lock_guard lock(mMutex);
        if (std::find(mObservers.begin(), mObservers.end(), observer) == mObservers.end()) {
            return false;
        }
        mRunning.emplace_back(observer, std::this_thread::get_id());
        return true;
    }

    void end(Observer* observer) {
        {
            const std::lock_guard lock(mMutex);
            const auto it = std::find(mRunning.begin(), mRunning.end(), Call{observer, std::this_thread::get_id()});
            if (it != mRunning.end()) {
                mRunning.erase(it);
            }
        }
        mCallEnded.notify_all();
    }

    std::mutex mMutex;
    std::condition_variable mCallEnded;
    std::vector<Observer*> mObservers;
    std::vector<Call> mRunning;
};
