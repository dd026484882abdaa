#pragma once

#include <string>

namespace zuz::com {

/// The content of the "RequestFailed" notification: the name of the request that
/// did not reach the ground service, and the cause when it was not the missing
/// connection (then after a line break), so that what is logged names the real one.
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

/// The notification that a request other than weather was returned because no queue took it, and is tried again
/// meanwhile; its content is that of "RequestFailed", with kNoQueueTookIt as the cause.
extern const char* const kRequestRefusedNotice;

}  // namespace zuz::com
