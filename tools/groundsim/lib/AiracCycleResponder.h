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

    void onMessage(zuz::com::IAbstractComAdapter* sender, const zuz::com::Message& message) override;
    void onComEvent(int eventId, const std::string& eventData) override;

private:
    void run();
    void answer(const zuz::com::Message& request);

    BrokerSettings mBroker;
    std::unique_ptr<zuz::NotificationManager> mNotifications;
    std::unique_ptr<zuz::com::AmqpComAdapter> mAdapter;
    mutable std::mutex mMutex;
    std::map<std::string, std::vector<char>> mReplies;
    std::map<std::string, int> mRequests;
    WaitQueue<zuz::com::Message> mQueue;
    std::thread mWorker;
};

}  // namespace groundsim
