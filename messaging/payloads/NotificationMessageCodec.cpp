/*
 * Reads the type and text of a notification: the text overload has the reply parsed and its member
 * found, then hands that value to the value overload.
 */
#include "messaging/payloads/NotificationMessageCodec.h"

#include "messaging/payloads/PayloadShapes.h"

namespace zuz::com {

bool DecodeNotificationMessage(const JsonValue& value, NotificationMessage& message) {
    if (!value.IsObject()) return true;
    // An absent member overwrites the field with the empty text.
    message.type = GetStringMember(value, "Type");
    message.text = GetStringMember(value, "Text");
    return true;
}

bool DecodeNotificationMessage(const std::string& text, NotificationMessage& message) {
    return DecodeTextMember(text, "DecodeNotificationMessage", "NotificationMessage", notificationMessageShape(),
                            [&message](const JsonValue& value) { return DecodeNotificationMessage(value, message); });
}

}  // namespace zuz::com
