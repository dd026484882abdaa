#pragma once

#include "messaging/WaitQueue.h"
#include "messaging/com/IComDelegate.h"
#include "messaging/message/Message.h"
#include "tools/groundsim/lib/AmqpGroundService.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zuz {
class NotificationManager;
}
namespace zuz::com {
class AmqpComAdapter;
}

namespace groundsim {

/// The navigation-data side of the ground service on a broker: answers each "AiracData"
/// request (type 11) with the binary reply (type 12) set for its action, the way the client's
/// AIRAC data manager reads it: the response code as one byte, for cycle files followed by the
/// compressed database. The replies are set by the caller, typically made with the navigation
/// database generator (navdb::downloadReplyPayload).
class AiracCycleResponder final : public zuz::com::IComDelegate {
public:
    explicit AiracCycleResponder(const BrokerSettings& broker);
    ~AiracCycleResponder() override;
    AiracCycleResponder(const AiracCycleResponder&) = delete;
    AiracCycleResponder& operator=(const AiracCycleResponder&) = delete;

    /// The reply payload for an action text ("check", "current", "last_update"); an action
    /// without one gets no reply.
    void setReply(const std::string& action, std::vector<char> payload);

    /// Connects and starts answering; false when the broker did not accept within the wait.
    bool start(std::chrono::milliseconds wait = std::chrono::seconds(5));
    void stop();

    /// Requests seen per action text.
    int requests(const std::string& action) const;
    /// The correlation ids of the requests seen for an action text, in the order they came.
    std::vector<std::string> requestIds(const std::string& action) const;
    /// While held, requests are seen but not answered, as by a ground service slower than the client waits.
    void holdReplies(bool hold);
    /// Answers the requests held so far, in the order they came; returns how many.
    int releaseHeld();

    void onMessage(zuz::com::IAbstractComAdapter* sender, const zuz::com::Message& message) override;
    void onComEvent(int eventId, const std::string& eventData) override;

private:
    void run();
    void answer(const zuz::com::Message& request);
    void reply(const zuz::com::Message& request, const std::vector<char>& payload);

    BrokerSettings mBroker;
    std::unique_ptr<zuz::NotificationManager> mNotifications;
    std::unique_ptr<zuz::com::AmqpComAdapter> mAdapter;
    mutable std::mutex mMutex;
    std::map<std::string, std::vector<char>> mReplies;
    std::map<std::string, int> mRequests;
    std::map<std::string, std::vector<std::string>> mRequestIds;
    bool mHold = false;
    std::vector<std::pair<zuz::com::Message, std::vector<char>>> mHeld;
    WaitQueue<zuz::com::Message> mQueue;
    std::thread mWorker;
};

}  // namespace groundsim
