#pragma once

#include "messaging/payloads/JsonMembers.h"

#include <string>

namespace zuz::com {

/// A notification pushed by the ground service.
struct NotificationMessage {
    std::string type;
    std::string text;
};

bool DecodeNotificationMessage(const std::string& text, NotificationMessage& message);
/// A value that is not an object leaves the record as it was and still succeeds.
bool DecodeNotificationMessage(const JsonValue& value, NotificationMessage& message);

}  // namespace zuz::com
