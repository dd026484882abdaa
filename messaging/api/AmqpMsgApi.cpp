/*
 * Implements the C functions that create, fill, read, dump and destroy a heap-allocated AMQP
 * message record. Setters store private copies through the shared helpers replaceString, mapSet
 * and setBuffer, while getters return pointers into the record. Such a pointer is good only until
 * that field is set again or the record is destroyed. The functions that take a record accept null
 * and then do nothing beyond logging, or return null or 0.
 */
#include "messaging/api/ApInternal.h"
#include "messaging/api/MessageApi.h"

#include "framework/logger/ILoggerService.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace zuz::api;

namespace {

void appendField(std::string& line, const char* name, const char* value) {
    if (value != nullptr) {
        line += name;
        line += '=';
        line += value;
        line += "; ";
    }
}

}  // namespace

extern "C" {

AP_AMQPMsg* AP_CreateAMQPMsg(void) {
    apLog(zuz::LOG_VER1, "AP_CreateAMQPMsg(...)");
    // calloc leaves the pointers null and the payload size 0, which the getters report as unset
    // and AP_DestroyAMQPMsg can free as it is.
    auto* msg = static_cast<AP_AMQPMsg*>(std::calloc(1, sizeof(AP_AMQPMsg)));
    if (msg != nullptr) {
        apLog(zuz::LOG_VER1, "SetDefaultAMQP(...)");
    }
    return msg;
}

void AP_DestroyAMQPMsg(AP_AMQPMsg* msg) {
    apLog(zuz::LOG_VER1, "AP_DestroyAMQPMsg(...)");
    if (msg == nullptr) {
        return;
    }
    mapDestroy(msg->header);
    // free accepts null, so fields that were never set need no test. A text field added to the
    // record must be listed here too, or its copy leaks.
    for (char* field : {msg->exchange, msg->routingKey, msg->userId, msg->type, msg->replyTo, msg->correlationId,
                        msg->contentType, msg->expiration}) {
        std::free(field);
    }
    freeBuffer(msg->payload);
    std::free(msg);
}

void AP_DumpAMQPMsg(const AP_AMQPMsg* msg) {
    apLog(zuz::LOG_INFO, "AP_DumpAMQPMsg(...)");
    if (msg == nullptr) {
        return;
    }
    try {
        // The line is built in full and written by one fwrite. Building it can throw when memory
        // is short, and the catch keeps that from crossing the C interface.
        std::string line;
        appendField(line, "type", msg->type);
        appendField(line, "contentType", msg->contentType);
        appendField(line, "correlationId", msg->correlationId);
        appendField(line, "exchange", msg->exchange);
        appendField(line, "routingKey", msg->routingKey);
        appendField(line, "replyTo", msg->replyTo);
        appendField(line, "expiration", msg->expiration);
        appendField(line, "userId", msg->userId);
        line += dumpMap(msg->header);
        line += dumpPayload(msg->payload);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    } catch (...) {
    }
}

// Makes one getter and setter pair per text field: (RK, routingKey) yields AP_AMQPGetRK and
// AP_AMQPSetRK. A null value clears the field.
#define AP_AMQP_TEXT_FIELD(Name, member)                         \
    const char* AP_AMQPGet##Name(const AP_AMQPMsg* msg) {        \
        return msg == nullptr ? nullptr : msg->member;           \
    }                                                            \
    void AP_AMQPSet##Name(AP_AMQPMsg* msg, const char* value) {  \
        if (msg != nullptr) {                                    \
            replaceString(msg->member, value);                   \
        }                                                        \
    }

AP_AMQP_TEXT_FIELD(Exchange, exchange)
AP_AMQP_TEXT_FIELD(RK, routingKey)
AP_AMQP_TEXT_FIELD(UserId, userId)
AP_AMQP_TEXT_FIELD(Type, type)
AP_AMQP_TEXT_FIELD(ReplyTo, replyTo)
AP_AMQP_TEXT_FIELD(CorrelationId, correlationId)
AP_AMQP_TEXT_FIELD(ContentType, contentType)
AP_AMQP_TEXT_FIELD(Expiration, expiration)

#undef AP_AMQP_TEXT_FIELD

const char* AP_AMQPGetHeader(const AP_AMQPMsg* msg, const char* key) {
    apLog(zuz::LOG_VER1, "AP_AMQPGetHeader()");
    // Null can mean no record, no such key, or a key stored with a null value.
    return msg == nullptr ? nullptr : mapGet(msg->header, key);
}

void AP_AMQPSetHeader(AP_AMQPMsg* msg, const char* key, const char* value) {
    apLog(zuz::LOG_VER1, "AP_AMQPSetHeader()");
    if (msg != nullptr) {
        mapSet(msg->header, key, value);
    }
}

const char* AP_AMQPGetPayload(const AP_AMQPMsg* msg) {
    return msg == nullptr ? nullptr : msg->payload.data;
}
int32_t AP_AMQPGetPayloadSize(const AP_AMQPMsg* msg) {
    return msg == nullptr ? 0 : msg->payload.size;
}
// The length stays 64 bits wide until setBuffer has checked it; zero, a negative length or one
// over the limit empties the payload.
void AP_AMQPSetPayload(AP_AMQPMsg* msg, const char* data, int64_t length) {
    if (msg != nullptr) {
        setBuffer(msg->payload, data, length);
    }
}

}  // extern "C"
