#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zuz::com {

/// A message of the ground service as it travels between the EFB client, the
/// transports and the services. Copies share their meta-data objects.
class Message {
public:
    /// The transport-neutral part of a message's meta data.
    class AbstractMetaData {
    public:
        AbstractMetaData() = default;
        AbstractMetaData(const AbstractMetaData&) = default;
        AbstractMetaData& operator=(const AbstractMetaData&) = default;
        virtual ~AbstractMetaData() = default;

        std::string mUserId;
        std::map<std::string, std::string> mHeaders;
        /// Publish only when the connection lock is free at that moment, else drop.
        bool mTrySendOnly = false;
        /// 10000 (none) or one of the codings 10001-10006.
        int mContentType = 10000;
    };

    Message() = default;
    /// Copies the bytes; adopts metaData (may be null).
    Message(int type, const char* data, std::size_t size, AbstractMetaData* metaData, bool isResponse);
    Message(int type, const std::string& payload, AbstractMetaData* metaData, bool isResponse);
    Message(const Message&) = default;
    Message& operator=(const Message&) = default;
    virtual ~Message() = default;

    /// The multi-line dump the transports write into the log.
    std::string toString(bool withPayload) const;
    /// False and an empty text for an empty payload; else every byte, zero bytes included.
    bool getPayloadString(std::string& out) const;
    std::string getPayloadText() const;

    int mMessageType = 0;
    std::vector<char> mPayload;
    std::string mCorrelationId;
    bool mIsResponse = false;
    std::shared_ptr<AbstractMetaData> mMetaData;
    /// On a response: the meta data of the request it answers.
    std::shared_ptr<AbstractMetaData> mRequestMetaData;
};

}  // namespace zuz::com
