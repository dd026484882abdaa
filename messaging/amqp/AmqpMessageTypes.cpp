/*
 * Turns the adapter's untyped properties into a table of message-type rows and answers lookups by
 * number or by text from it. SetData reads the default row and then the list through readRow,
 * which uses readInteger for the number; the finders scan that list and fall back to the default
 * row. The loaded flag ties the two halves together: it is set only after a complete load, and
 * until then the finders throw.
 */
#include "messaging/amqp/AmqpMessageTypes.h"

#include <limits>
#include <stdexcept>

namespace zuz::com {

namespace {

std::int32_t readInteger(const Any& value) {
    if (const int* v = value.heldPointer<int>()) return *v;
    // Property files may hold whole numbers in a wider type; they are still integers.
    auto fits = [](auto v) {
        return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    };
    if (const long long* v = value.heldPointer<long long>(); v && fits(*v)) return static_cast<std::int32_t>(*v);
    // Unsigned values are taken up to 2147483647; 3000000000 would turn negative in the cast, so
    // it goes on to the throw below.
    if (const unsigned int* v = value.heldPointer<unsigned int>(); v && *v <= 0x7FFFFFFFu) {
        return static_cast<std::int32_t>(*v);
    }
    throw BadAnyCastException("AmqpMessageTypes: \"type\" is not an integer");
}

AmqpMessageType readRow(const ServiceProperties& props) {
    // Keys that are absent leave the field defaults: type 0, empty texts and isResponse false.
    AmqpMessageType row;
    auto text = [&props](const char* key, std::string& target) {
        if (const auto it = props.find(key); it != props.end()) target = any_cast<std::string>(it->second);
    };
    if (const auto it = props.find("type"); it != props.end()) row.type = readInteger(it->second);
    text("text", row.text);
    text("exchange", row.exchange);
    text("routingKey", row.routingKey);
    text("replyToExchange", row.replyToExchange);
    if (const auto it = props.find("isResponse"); it != props.end()) row.isResponse = any_cast<bool>(it->second);
    text("preferredResponseEncoding", row.preferredResponseEncoding);
    return row;
}

}  // namespace

bool AmqpMessageTypes::SetData(const ServiceProperties* properties) {
    try {
        if (properties == nullptr) throw std::runtime_error("AmqpMessageTypes::SetData - pointer is NULL");
        if (const auto it = properties->find("DefaultAmqpMessageType"); it != properties->end()) {
            mDefault = readRow(RefAnyCast<ServiceProperties>(it->second));
        }
        // The old rows go before the new list is read, so row references handed out by the finders
        // must not be kept across a load.
        mRows.clear();
        if (const auto it = properties->find("AmqpMessageTypes"); it != properties->end()) {
            for (const Any& element : RefAnyCast<AnyList>(it->second)) {
                mRows.push_back(readRow(RefAnyCast<ServiceProperties>(element)));
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    mLoaded = true;
    return true;
}

void AmqpMessageTypes::requireLoaded() const {
    if (!mLoaded) throw std::runtime_error("Missing configured Amqp data");
}

const AmqpMessageType& AmqpMessageTypes::findByType(std::int32_t type) const {
    requireLoaded();
    for (const AmqpMessageType& row : mRows) {
        if (row.type == type) return row;
    }
    return mDefault;
}

const AmqpMessageType& AmqpMessageTypes::findByText(const std::string& text) const {
    requireLoaded();
    for (const AmqpMessageType& row : mRows) {
        if (row.text == text) return row;
    }
    return mDefault;
}

}  // namespace zuz::com
