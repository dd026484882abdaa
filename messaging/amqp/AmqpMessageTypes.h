#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zuz::com {

/// One row of the message-type table: how a message type travels over AMQP.
struct AmqpMessageType {
    std::int32_t type = 0;
    std::string text;
    std::string exchange;
    std::string routingKey;
    std::string replyToExchange;
    bool isResponse = false;
    std::string preferredResponseEncoding;
};

/// Ties message type numbers to their AMQP type text, exchange and routing key.
/// The rows come from the adapter's properties; the program defines none.
class AmqpMessageTypes {
public:
    AmqpMessageTypes() = default;
    virtual ~AmqpMessageTypes() = default;

    /// Loads "DefaultAmqpMessageType" and the "AmqpMessageTypes" list. A value of
    /// the wrong type ends the load with false; rows read before it stay.
    bool SetData(const ServiceProperties* properties);

    /// First row with the type, else the default row. Throws std::runtime_error before a load.
    const AmqpMessageType& findByType(std::int32_t type) const;
    /// First row whose text equals exactly, else the default row. Throws before a load.
    const AmqpMessageType& findByText(const std::string& text) const;

    bool isLoaded() const { return mLoaded; }
    const std::vector<AmqpMessageType>& rows() const { return mRows; }
    const AmqpMessageType& defaultRow() const { return mDefault; }

private:
    void requireLoaded() const;

    std::vector<AmqpMessageType> mRows;
    AmqpMessageType mDefault;
    bool mLoaded = false;
};

}  // namespace zuz::com
