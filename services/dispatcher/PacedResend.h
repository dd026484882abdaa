#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace dispatcher {

/// Paces the sending again of what a message lost with its connection carried: once the connection is back,
/// but never at once after a loss told while the connection is up (it came back before the word of the loss
/// did) and never sooner than the refusal rule's pause after the last sending again, so that a connection that
/// drops at every message cannot make each loss a message. What may go at once goes on the caller's thread;
/// what waits goes on a worker of its own, which looks at the clock (currentTime) while something waits.
class PacedResend {
public:
    /// resend sends what is owed and returns whether it sent anything; threadName names the worker.
    PacedResend(std::string threadName, std::function<bool()> resend);
    ~PacedResend();
    PacedResend(const PacedResend&) = delete;
    PacedResend& operator=(const PacedResend&) = delete;

    /// A loss was told while the connection is up: sent again after the pause.
    void lostWhileConnected();
    /// The connection is back: sent again now, or at the end of the pause after the last sending again.
    void connectionBack();
    /// Nothing is owed any more.
    void cancel();
    /// A sending again is due by the clock, or going out on the worker: what a move of the clock set off is
    /// not over yet.
    bool isDueOrSending() const;

    /// Seconds between two sendings again: those of the refusal rule.
    std::int64_t mPauseSeconds;
    /// How long the worker waits between two looks at the clock; tests shorten it.
    std::chrono::milliseconds mLookPeriod{100};

private:
    /// Under the mutex: sent again at that time, or earlier if another wait ends first.
    void waitUntil(std::int64_t due, std::unique_lock<std::mutex>& lock);
    void workerLoop();
    /// Sends now, without the mutex, once mSending was set under it; notes when a sending went out.
    void resendNow();

    const std::string mThreadName;
    const std::function<bool()> mResend;
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::optional<std::int64_t> mDue;
    std::optional<std::int64_t> mLastResend;
    bool mStopping = false;
    /// A sending again goes out now, on the worker or on a caller: no other starts meanwhile.
    bool mSending = false;
    /// The connection came back while one went out.
    bool mBackWhileSending = false;
    std::thread mWorker;
};

}  // namespace dispatcher
