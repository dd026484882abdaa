// The wire side of the connector: deliveries into messages, messages onto the broker.
#include "messaging/amqp/AmqpConnector.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "messaging/coding/ContentCoding.h"
#include "messaging/coding/ContentType.h"
#include "messaging/coding/CorrelationId.h"

#include <chrono>
#include <sstream>
#include <utility>
#include <vector>

namespace zuz::com {

namespace {

using zuz::modules::AMQP;
// The same key serves both directions: publishRequest writes it with the encoding wanted for the
// reply, and publishResponse looks it up in the request's headers to choose the content type. Both
// sides of the exchange must agree on this text.
const char* const PREFERRED_RESPONSE_ENCODING = "preferredResponseEncoding";
// AMQP carries a message's expiration as decimal text in milliseconds, hence a string here: 600000
// is ten minutes. It must stay equal to REQUEST_LIFETIME, from which the connector derives how
// long it awaits a confirmation; nothing in the code ties the two together. Responses go out with
// it as well.
const char* const EXPIRATION_MILLISECONDS = "600000";

// Copies by length, since AMQP byte fields carry no terminating zero. The copy outlives the
// envelope it came from, and the pointer of an empty field is never read.
std::string toText(const amqp_bytes_t& bytes) {
    return bytes.len == 0 ? std::string() : std::string(static_cast<const char*>(bytes.bytes), bytes.len);
}

// Borrows the text instead of copying it: the result is valid only while the string lives and
// stays unchanged. The const_cast is there because amqp_bytes_t has a single non-const pointer for
// reading and writing; use the result for sending only.
amqp_bytes_t toBytes(const std::string& text) {
    amqp_bytes_t bytes;
    bytes.len = text.size();
    bytes.bytes = const_cast<char*>(text.data());
    return bytes;
}

/// True for the content types whose coding copies the bytes unchanged.
bool carriesPlainBytes(int contentType) {
    // The coded types are listed and all others, unknown values included, count as plain. A new
    // content type that transforms its bytes must be added here, or publish will send its payload
    // without calling EncodeContent.
    switch (contentType) {
    case CONTENT_BASE64:
    case CONTENT_ZLIB:
    case CONTENT_BASE85:
    case CONTENT_ESCAPED:
    case CONTENT_ZLIB_BASE85:
        return false;
    default:
        return true;
    }
}

void describeAmqpMetaData(std::ostream& out, const AmqpConnector::AmqpMetaData& meta) {
    out << "    routingKey:    \"" << meta.mRoutingKey << "\"\n";
    out << "    exchange:      \"" << meta.mExchange << "\"\n";
    out << "    consumer:      \"" << meta.mConsumerTag << "\"\n";
    out << "    channel:       \"" << meta.mChannel << "\"\n";
    out << "    reply to:      \"" << meta.mReplyToExchange << "\" / \"" << meta.mReplyToRoutingKey << "\"\n";
}

}  // namespace

// Copies everything it needs out of the envelope, so neither row nor message points into it
// afterwards. Both are overwritten. The type lookup throws when no table is loaded, and as it runs
// before the message is reset, the caller's message is then left as it was.
bool AmqpConnector::envelopeToMessage(const amqp_envelope_t& envelope, AmqpMessageType& row, Message& message) {
    const amqp_basic_properties_t& props = envelope.message.properties;
    auto meta = std::make_shared<AmqpMetaData>();
    meta->mExchange = toText(envelope.exchange);
    meta->mRoutingKey = toText(envelope.routing_key);
    meta->mConsumerTag = toText(envelope.consumer_tag);
    meta->mChannel = envelope.channel;
    // A property's field has meaning only when its bit in _flags is set, so each one is tested
    // before it is read.
    const bool hasReplyTo = (props._flags & AMQP_BASIC_REPLY_TO_FLAG) != 0;
    const std::string replyTo = hasReplyTo ? toText(props.reply_to) : std::string();
    // Splits at the first slash: "ex/queue.a" gives exchange "ex" and routing key "queue.a", while
    // "a/b/c" gives "a" and "b/c". Without a slash the exchange stays empty, which is AMQP's
    // default exchange: it routes straight to the queue named by the key.
    if (const auto slash = replyTo.find('/'); slash != std::string::npos) {
        meta->mReplyToExchange = replyTo.substr(0, slash);
        meta->mReplyToRoutingKey = replyTo.substr(slash + 1);
    } else {
        meta->mReplyToRoutingKey = replyTo;
    }
    if ((props._flags & AMQP_BASIC_USER_ID_FLAG) != 0) meta->mUserId = toText(props.user_id);
    meta->mContentType = (props._flags & AMQP_BASIC_CONTENT_TYPE_FLAG) != 0
                             ? contentTypeFromName(toText(props.content_type))
                             : static_cast<int>(CONTENT_NONE);
    if ((props._flags & AMQP_BASIC_HEADERS_FLAG) != 0) {
        for (int i = 0; i < props.headers.num_entries; ++i) {
            const amqp_table_entry_t& entry = props.headers.entries[i];
            const std::string key = toText(entry.key);
            // Only UTF-8 values are taken over. A header of another kind, a number for instance,
            // keeps its key but gets an empty value.
            const std::string value =
                entry.value.kind == AMQP_FIELD_KIND_UTF8 ? toText(entry.value.value.bytes) : std::string();
            ZUZ_LOG(LOG_VER1, AMQP,
                    mName << ": extractMessageHeaders - header read[" << key << "]=\"" << value << "\"");
            // If a key occurs twice in the table, the last value wins.
            meta->mHeaders[key] = value;
        }
    }
    const amqp_bytes_t& bodyBytes = envelope.message.body;
    const char* body = static_cast<const char*>(bodyBytes.bytes);
    const std::vector<char> coded(body, body + bodyBytes.len);
    std::vector<char> plain;
    DecodeContent(coded, plain, meta->mContentType);

    const std::string typeText = (props._flags & AMQP_BASIC_TYPE_FLAG) != 0 ? toText(props.type) : std::string();
    row = requireMessageTypes().findByText(typeText);

    // Starts from a fresh message so that nothing of an earlier delivery in the caller's object,
    // such as request meta data, survives.
    message = Message();
    message.mMessageType = row.type;
    message.mPayload = std::move(plain);
    message.mIsResponse = row.isResponse;
    message.mMetaData = meta;
    message.mCorrelationId =
        (props._flags & AMQP_BASIC_CORRELATION_ID_FLAG) != 0 ? toText(props.correlation_id) : std::string();

    // Checked last because describeMessage needs the filled message. A missing or empty reply-to
    // is only logged; the message is still handed on.
    if (hasReplyTo && replyTo.empty()) {
        ZUZ_LOG(LOG_WARN, AMQP, mName << ": checkReveivedEnvelope - Warning:received empty \"reply_to\"");
        ZUZ_LOG(LOG_WARN, AMQP, mName << ": checkReveivedEnvelope - " << describeMessage(message));
    } else if (!hasReplyTo) {
        ZUZ_LOG(LOG_WARN, AMQP, mName << ": checkReveivedEnvelope - Warning:AMQP_BASIC_REPLY_TO_FLAG not set");
        ZUZ_LOG(LOG_WARN, AMQP, mName << ": checkReveivedEnvelope - " << describeMessage(message));
    }
    return true;
}

// Tells the caller the result through the message's correlation id: set when the publication went
// out, empty when it did not. Going out is not yet delivery, which is learned later from the
// broker's acknowledgement or the reply.
void AmqpConnector::publishRequest(const AmqpMessageType& row, Message& message) {
    ZUZ_LOG(LOG_VER1, AMQP, mName << ": publishRequest - request - " << row.text);
    AmqpMetaData meta;
    // Assigns only the common base part, so the AMQP fields of the local copy keep their defaults
    // and the message's own meta data stays unchanged by the headers added below.
    if (message.mMetaData) static_cast<Message::AbstractMetaData&>(meta) = *message.mMetaData;
    meta.mContentType = mSettings.mDefaultContentType;
    if (!row.preferredResponseEncoding.empty()) {
        // emplace leaves an existing entry alone, so a preference the sender put in the headers
        // takes precedence over the table's.
        meta.mHeaders.emplace(PREFERRED_RESPONSE_ENCODING, row.preferredResponseEncoding);
    }
    // A request may come with its id given, for a sender that tells its reply by it before the publication ends.
    const std::string correlationId = message.mCorrelationId.empty() ? newCorrelationId() : message.mCorrelationId;
    bool sent = false;
    publish(meta, row.exchange, row.routingKey, correlationId, row.text, message.mPayload, true, sent);
    // A failed send clears even an id the sender supplied, so a sender that needs it afterwards
    // must keep its own copy.
    message.mCorrelationId = sent ? correlationId : std::string();
}

// Addresses the response from the meta data of the request it answers: exchange and routing key
// are the two halves of that request's reply-to.
void AmqpConnector::publishResponse(const AmqpMessageType& row, Message& message) {
    // Null both when there is no request meta data and when it belongs to something other than
    // AMQP; either way there is no address to reply to.
    const auto* request = dynamic_cast<const AmqpMetaData*>(message.mRequestMetaData.get());
    if (request == nullptr) {
        ZUZ_LOG(LOG_WARN, AMQP,
                mName << ": publishResponse - missing request meta data for response type(" << row.text
                      << ")-> publishing skipped");
        return;
    }
    AmqpMetaData meta;
    if (message.mMetaData) static_cast<Message::AbstractMetaData&>(meta) = *message.mMetaData;
    // The request's headers are echoed back, but a header the response already has keeps its own
    // value.
    for (const auto& [key, value] : request->mHeaders) meta.mHeaders.emplace(key, value);
    meta.mContentType = request->mContentType;
    // The reply uses the request's own content type unless this header names another. It is read
    // from the request, not from the merged headers, so a response header of the same name does
    // not change the coding.
    if (const auto it = request->mHeaders.find(PREFERRED_RESPONSE_ENCODING); it != request->mHeaders.end()) {
        meta.mContentType = contentTypeFromName(it->second);
    }
    ZUZ_LOG(LOG_VER1, AMQP, mName << ": publishResponse - response - " << row.text);
    bool sent = false;
    publish(meta, request->mReplyToExchange, request->mReplyToRoutingKey, message.mCorrelationId, row.text,
            message.mPayload, false, sent);
}

// Builds the AMQP properties and hands them on with the body. The properties hold only pointers
// into the locals and parameters here, so all of these must stay alive and unmodified until
// sendAmqpMessage returns.
void AmqpConnector::publish(AmqpMetaData& meta, const std::string& exchange, const std::string& routingKey,
                            const std::string& correlationId, const std::string& typeText,
                            const std::vector<char>& payload, bool isRequest, bool& sent) {
    std::vector<amqp_table_entry_t> entries;
    entries.reserve(meta.mHeaders.size());
    for (const auto& [key, value] : meta.mHeaders) {
        ZUZ_LOG(LOG_VER1, AMQP, mName << ": addPropertyHeaderEntries - header add[" << key << "]=\"" << value << "\"");
        amqp_table_entry_t entry{};
        // key and value are references into meta.mHeaders; were they copies made by the loop, the
        // entry would point to freed text after each pass.
        entry.key = toBytes(key);
        entry.value.kind = AMQP_FIELD_KIND_UTF8;
        entry.value.value.bytes = toBytes(value);
        entries.push_back(entry);
    }
    std::string userId = meta.mUserId;
    std::string replyTo;
    {
        // The login user and the queue of the attempt in progress or last made.
        std::lock_guard<std::mutex> lock(mCredentialsMutex);
        // RabbitMQ refuses a user id that differs from the login user, so the default is the user
        // of the active credentials and not one newly set for a later attempt.
        if (userId.empty()) userId = mActiveCredentials.user;
        replyTo = mReplyQueueName;
    }
    const std::string& contentType = contentTypeName(meta.mContentType);

    amqp_basic_properties_t props{};
    props._flags = AMQP_BASIC_CONTENT_TYPE_FLAG | AMQP_BASIC_DELIVERY_MODE_FLAG | AMQP_BASIC_TYPE_FLAG |
                   AMQP_BASIC_USER_ID_FLAG | AMQP_BASIC_EXPIRATION_FLAG | AMQP_BASIC_REPLY_TO_FLAG;
    props.content_type = toBytes(contentType);
    // Mode 2 marks the message persistent.
    props.delivery_mode = 2;
    if (!correlationId.empty()) {
        props._flags |= AMQP_BASIC_CORRELATION_ID_FLAG;
        props.correlation_id = toBytes(correlationId);
    }
    props.type = toBytes(typeText);
    props.user_id = toBytes(userId);
    props.expiration = amqp_cstring_bytes(EXPIRATION_MILLISECONDS);
    props.reply_to = toBytes(replyTo);
    if (!entries.empty()) {
        props._flags |= AMQP_BASIC_HEADERS_FLAG;
        props.headers.num_entries = static_cast<int>(entries.size());
        props.headers.entries = entries.data();
    }
    // Plain bytes go out as they are: a copy of a large payload costs more than its publication.
    std::vector<char> coded;
    const bool plain = carriesPlainBytes(meta.mContentType);
    if (!plain) EncodeContent(payload, coded, meta.mContentType);
    // Counted before the connection is checked, so publications refused as not connected are
    // included and this count can exceed the sent one.
    ++mAttemptedCount;
    UnconfirmedPublication publication{correlationId, typeText, isRequest, false, {}};
    // Both choices are existing vectors, so picking one copies nothing.
    sent = sendAmqpMessage(exchange, routingKey, props, plain ? payload : coded, meta.mTrySendOnly,
                           std::move(publication));
}

// Checks the connection twice: first without the lock, so that a publisher is refused at once
// while a reconnect runs, then again once it holds the lock. The lock is kept until sendMessage
// has returned.
bool AmqpConnector::sendAmqpMessage(const std::string& exchange, const std::string& routingKey,
                                    const amqp_basic_properties_t& properties, const std::vector<char>& body,
                                    bool trySendOnly, UnconfirmedPublication publication) {
    // Refers into publication, so it must not be used after the move in the last statement.
    const std::string& typeText = publication.typeText;
    if (!mChannelOpen || !mReady) {
        mEventHandler.reportNotSent(typeText);
        return false;
    }
    std::unique_lock<std::mutex> lock(mConnectionMutex, std::defer_lock);
    if (trySendOnly) {
        // A try-only sender gives up instead of waiting for a frame read or another publication to
        // end. This case is logged but not passed to the event handler.
        if (!lock.try_lock()) {
            ZUZ_LOG(LOG_INFO, AMQP,
                    mName << ": sendAmqpMessage - trySendOnly(True) and commection(locked) - Send fail");
            return false;
        }
    } else {
        lock.lock();
    }
    // The connection may have gone while this thread waited for it. While mReady is
    // false the connecting thread may be rebuilding mConnection: read it only after.
    if (!mReady || mConnection == nullptr) {
        mEventHandler.reportNotSent(typeText);
        return false;
    }
    return sendMessage(exchange, routingKey, properties, body, std::move(publication));
}

// The caller must hold mConnectionMutex. True means the frames left and the ledger awaits the
// broker's confirmation, not that the message was delivered.
bool AmqpConnector::sendMessage(const std::string& exchange, const std::string& routingKey,
                                const amqp_basic_properties_t& properties, const std::vector<char>& body,
                                UnconfirmedPublication publication) {
    ZUZ_LOG(LOG_DEBG, AMQP, mName << ": sendMessage - amqp_basic_publish " << body.size() << " Bytes");
    amqp_bytes_t bodyBytes;
    bodyBytes.len = body.size();
    bodyBytes.bytes = const_cast<char*>(body.data());
    // Mandatory: a publication no queue takes comes back instead of vanishing.
    const int status = amqp_basic_publish(mConnection, mChannel, toBytes(exchange), toBytes(routingKey), 1, 0,
                                          &properties, bodyBytes);
    // Returns without touching the ledger: what never left gets no number from the broker.
    if (status != AMQP_STATUS_OK) {
        // The frames did not leave: this is a failed publication, whatever the last reply says.
        checkStatus(status, "amqp_basic_publish");
        return false;
    }
    // A publication may read what the broker sent meanwhile; the consumer, which
    // waits on the socket, would not see it there.
    if (amqp_frames_enqueued(mConnection) || amqp_data_in_buffer(mConnection)) mWake.raise();
    // basic.publish has no reply method of its own, so a normal reply here does not mean the
    // broker accepted the message.
    const amqp_rpc_reply_t reply = amqp_get_rpc_reply(mConnection);
    ZUZ_LOG(LOG_VER1, AMQP, mName << ": sendMessage - amqp_basic_publish DONE - rpc_reply:" << reply.reply_type);
    if (reply.reply_type == AMQP_RESPONSE_NORMAL) ++mSentCount;
    // The ledger needs one step per publication that left. If the second of three fails here, the
    // calls are add, skip, add, and an acknowledgement of 3 still meets the third; without the
    // skip, it would fit no entry or a wrong one.
    const bool sent = !isAMQPResponseError(reply, "amqp_basic_publish");
    // Still under the lock, so that the order of the ledger is the broker's numbering.
    if (sent) {
        // Taken after the frames left, so time spent waiting for the lock does not count against
        // the publication's lifetime.
        publication.sentAt = mClock();
        mUnconfirmed.add(std::move(publication));
    } else {
        // The broker numbers it all the same; its sender has been told it failed.
        mUnconfirmed.skip();
    }
    return sent;
}

// Meta data that is absent or not AMQP shows as a null address, and its details are left out.
std::string AmqpConnector::describeMessage(const Message& message) const {
    std::ostringstream out;
    out << message.toString(true) << "\n";
    out << "  Message is AMQP\n";
    out << "  MessageType      \"" << mAmqpMessageTypes.findByType(message.mMessageType).text << "\"\n";
    const auto* meta = dynamic_cast<const AmqpMetaData*>(message.mMetaData.get());
    out << "  AmqpMetaData     \"" << static_cast<const void*>(meta) << "\"\n";
    if (meta != nullptr) describeAmqpMetaData(out, *meta);
    const auto* request = dynamic_cast<const AmqpMetaData*>(message.mRequestMetaData.get());
    out << "  Req AmqpMetaData \"" << static_cast<const void*>(request) << "\"\n";
    if (request != nullptr) describeAmqpMetaData(out, *request);
    return out.str();
}

}  // namespace zuz::com
