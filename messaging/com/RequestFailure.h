#pragma once

#include <string>

namespace zuz::com {

/// The content of the "RequestFailed" notification: the name of the request that
/// did not reach the ground service, and the cause when it was not the missing
/// connection (then after a line break), so that what is logged and what the crew
/// reads name the real one.
struct RequestFailure {
    std::string name;
    /// Empty: the connection was missing or lost.
    std::string cause;

    std::string content() const;
    static RequestFailure fromContent(const std::string& content);
    /// The line the log gets for it.
    std::string logText() const;
};

/// The cause of a request the broker returned because no queue took it.
extern const char* const kNoQueueTookIt;
/// The cause of a request the broker refused (nacked) while the connection was up: a full queue set to reject
/// publishes, a quorum queue without its majority.
extern const char* const kBrokerRefusedIt;
/// The cause of a request the broker did not confirm before it expired, the connection still up.
extern const char* const kNotConfirmedInTime;
/// The cause of a request whose publication failed while the client still read ready.
extern const char* const kNotPublished;

/// The causes of a request that went no further than the broker while the connection was up: such a request
/// is tried again a little later, for a while (RequestRefusal.h), rather than at once or once the connection
/// is back. Empty (the connection was missing or lost) is not one of them.
bool isRefusal(const std::string& cause);

/// The notification that a request other than weather went no further than the broker, and is tried again
/// meanwhile; its content is that of "RequestFailed", with the cause of the refusal (isRefusal).
extern const char* const kRequestRefusedNotice;

/// The notification that requests of a name the user was told were refused are taken by the broker again; its
/// content is the name. Posted for those without a reply of their own (the aircraft states), whose notices would
/// otherwise never close.
extern const char* const kRequestTakenNotice;

}  // namespace zuz::com
