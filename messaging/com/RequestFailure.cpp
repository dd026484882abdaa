/*
 * Packs a failed request's name and cause into one notification text, unpacks it again and words
 * the log line. The text is split at the first line break, so a name must not contain one, while a
 * cause may.
 */
#include "messaging/com/RequestFailure.h"

namespace zuz::com {

const char* const kNoQueueTookIt = "the broker returned it: no queue took it";
const char* const kBrokerRefusedIt = "the broker refused it";
const char* const kNotConfirmedInTime = "the broker did not confirm it in time";
const char* const kNotPublished = "it could not be published";
const char* const kRequestRefusedNotice = "RequestRefused";
const char* const kRequestTakenNotice = "RequestTaken";

bool isRefusal(const std::string& cause) {
    // The left side is a std::string, so these compare characters and not pointers; a cause read
    // back by fromContent matches too.
    return cause == kNoQueueTookIt || cause == kBrokerRefusedIt || cause == kNotConfirmedInTime ||
           cause == kNotPublished;
}

std::string RequestFailure::content() const {
    // For example "FlightPlan" alone, or "FlightPlan", a line break and "the broker refused it".
    return cause.empty() ? name : name + "\n" + cause;
}

RequestFailure RequestFailure::fromContent(const std::string& content) {
    const std::size_t split = content.find('\n');
    if (split == std::string::npos) {
        return RequestFailure{content, std::string()};
    }
    return RequestFailure{content.substr(0, split), content.substr(split + 1)};
}

std::string RequestFailure::logText() const {
    if (cause.empty()) {
        return "Sending of " + name + " request failed because of missing connection.";
    }
    return "Sending of " + name + " request failed: " + cause + ".";
}

}  // namespace zuz::com
