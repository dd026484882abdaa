#pragma once

#include "messaging/WaitQueue.h"
#include "messaging/com/IComDelegate.h"
#include "messaging/message/Message.h"
#include "tools/groundsim/lib/ProfileAssignments.h"
#include "tools/groundsim/lib/ReplyGenerator.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <cstdint>
#include <mutex>
#include <optional>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace groundsim {

/// How the simulator misbehaves on purpose. Replies are numbered from 1 in
/// the order the simulator makes them, over its whole run; with a reply of
/// these numbers dropped, duplicated or corrupted, weather packages are answered
/// in turn with the other requests, so that a number picks the same reply every run.
struct Faults {
    /// Wait this long before sending each reply.
    std::chrono::milliseconds delay{0};
    /// Replies that are never sent.
    std::set<std::uint64_t> drop;
    /// Replies that are sent twice.
    std::set<std::uint64_t> duplicate;
    /// Replies whose payload is replaced by bytes that no reader accepts.
    std::set<std::uint64_t> corrupt;
};

/// The ground service's stand-in: takes the requests a transport delivers and
/// answers each with generated replies through the same transport, on threads of
/// its own so that delays never hold up the transport's receiving thread.
///
/// Requests are taken one at a time in arrival order (counted, recorded, the
/// profile store updated) and answered in that order, except weather packages:
/// a package takes a minute and more to make and send in a sanitizer build, so
/// it is made and sent beside the others, its parts in their order, and a
/// request that comes meanwhile is answered at once.
class GroundSimulator final : public zuz::com::IComDelegate {
public:
    explicit GroundSimulator(Faults faults = Faults(), std::size_t tileBytes = 1024);
    ~GroundSimulator() override;
    GroundSimulator(const GroundSimulator&) = delete;
    GroundSimulator& operator=(const GroundSimulator&) = delete;

    /// The transport replies go out through; must outlive stop().
    void setComAdapter(zuz::com::IAbstractComAdapter* adapter) { mAdapter = adapter; }
    void start();
    /// Ends and joins the workers; requests still queued are dropped.
    void stop();

    void onMessage(zuz::com::IAbstractComAdapter* sender, const zuz::com::Message& message) override;
    void onComEvent(int eventId, const std::string& eventData) override;

    /// Told the type and payload of every request, in arrival order, on one of
    /// the simulator's threads, before it is answered. Set before start().
    void setRecorder(std::function<void(int, const std::string&)> recorder) { mRecorder = std::move(recorder); }
    const ProfileAssignments& assignments() const { return mAssignments; }
    /// A dispatcher's profiles and assignment known from the start (see ProfileAssignments::load).
    bool loadAssignment(const std::string& document) { return mAssignments.load(document); }
    /// The "dispatch.mode" the served customization carries ("none" unless set). Set before start().
    void setDispatchMode(const std::string& mode) { mGenerator.setDispatchMode(mode); }
    /// Serves a dispatcher's 40 flights in the flight lists. Set before start().
    void setDispatcherFlights(bool served) { mGenerator.setDispatcherFlights(served); }
    /// See ReplyGenerator::setDispatcherFlightsMoment. Set before start().
    void setDispatcherFlightsMoment(std::int64_t moment) { mGenerator.setDispatcherFlightsMoment(moment); }
    /// See ReplyGenerator::setWeatherEpoch; from now on. Set before start().
    void setWeatherEpoch(std::int64_t epoch);
    /// See ReplyGenerator::setTileDamage. Set before start().
    void setTileDamage(WeatherPackageGenerator::TileDamage damage) { mGenerator.setTileDamage(damage); }
    const WeatherPackageGenerator& packages() const { return mGenerator.packages(); }
    /// Saved profiles are acknowledged as renamed (the name and the suffix). Set before start().
    void setRenameSuffix(const std::string& suffix) { mGenerator.setRenameSuffix(suffix); }

    /// Sends a pushed notification at once, to the sender of the last request.
    void pushNotification(const std::string& type, const std::string& text);

    std::uint64_t requestsSeen() const { return mRequests.load(); }
    /// A stop has begun: nothing more is sent.
    bool stopping() const { return mStopping.load(); }
    std::uint64_t repliesSent() const { return mSent.load(); }

    /// Weather packages answered at once beside each other and the other requests.
    static constexpr std::size_t kPackageWorkers = 2;

private:
    /// Hands each request of the queue to `handle` until the queue is stopped.
    static void drain(WaitQueue<zuz::com::Message>& queue, const std::function<void(const zuz::com::Message&)>& handle);
    void takeRequests();
    void answerPackages();
    /// Records a request and keeps what it tells; for a flight's profile request
    /// with an assignment, the profile list to answer it with.
    std::optional<Reply> take(const zuz::com::Message& request);
    /// With `assigned`, or else with the generator's replies.
    void answer(const zuz::com::Message& request, std::optional<Reply> assigned);
    void send(const zuz::com::Message& request, Reply reply, std::uint64_t number);

    Faults mFaults;
    ReplyGenerator mGenerator;
    ProfileAssignments mAssignments{ReplyGenerator::generatedProfiles()};
    std::function<void(int, const std::string&)> mRecorder;
    std::atomic<zuz::com::IAbstractComAdapter*> mAdapter{nullptr};
    WaitQueue<zuz::com::Message> mQueue;
    WaitQueue<zuz::com::Message> mPackages;
    std::thread mWorker;
    std::vector<std::thread> mPackageWorkers;
    /// Set by start() before the threads begin.
    bool mPackagesAside = false;
    std::mutex mLifecycle;
    std::mutex mDelayMutex;
    std::condition_variable mDelayWake;
    std::atomic<bool> mStopping{false};
    std::mutex mLastRequestMutex;
    std::shared_ptr<zuz::com::Message::AbstractMetaData> mLastRequestMetaData;
    std::atomic<std::uint64_t> mRequests{0};
    std::atomic<std::uint64_t> mReplyNumber{0};
    std::atomic<std::uint64_t> mSent{0};
};

}  // namespace groundsim
