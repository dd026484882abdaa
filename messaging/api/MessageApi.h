#pragma once

/* The exported message interface of the program: heap records of ACARS and
 * AMQP messages with their fields, a small string map for ACARS meta data and
 * AMQP headers, builders of ACARS body texts and the readers that fill a record
 * from such a text. Everything is allocated with malloc and released with free;
 * the interface owns what it stores in a record, the caller owns the records
 * and maps it creates. Nothing throws: failures come back as NULL, false or a
 * negative result. */

#include "messaging/api/ApExport.h"

#ifdef __cplusplus
#include <string>
#else
#include <stdbool.h>
#endif

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The largest payload or body a record stores: 100 MiB. */
#define AP_MAX_BUFFER_SIZE 104857600

typedef struct StringHashMapEntry {
    char* key;
    char* value; /* may be NULL */
    struct StringHashMapEntry* next;
} StringHashMapEntry;

/* Entries in insertion order, keys unique and compared byte by byte. */
typedef struct StringHashMap {
    StringHashMapEntry* first;
} StringHashMap;

/* Packed as the other applications of the suite expect. */
#pragma pack(push, 1)

/* Bytes with a 0 terminator behind them; data is NULL when empty. */
typedef struct AP_ByteBuffer {
    int32_t size;
    char* data;
} AP_ByteBuffer;

typedef struct AP_ACARSMsg {
    char* smi;
    char* tailNumber;
    char* messageType;
    char* acarsAddress;
    uint8_t messageId;
    char contentType;
    StringHashMap* meta;
    AP_ByteBuffer payload;
    AP_ByteBuffer innerBody;
} AP_ACARSMsg;

#pragma pack(pop)

typedef struct AP_AMQPMsg {
    char* exchange;
    char* routingKey;
    char* userId;
    char* type;
    char* replyTo;
    char* correlationId;
    char* contentType;
    char* expiration;
    StringHashMap* header;
    AP_ByteBuffer payload;
} AP_AMQPMsg;

/* Records */
AP_EXPORT AP_ACARSMsg* AP_CreateACARSMsg(void);
AP_EXPORT AP_AMQPMsg* AP_CreateAMQPMsg(void);
AP_EXPORT void AP_DestroyACARSMsg(AP_ACARSMsg* msg);
AP_EXPORT void AP_DestroyAMQPMsg(AP_AMQPMsg* msg);
AP_EXPORT void AP_DumpACARSMsg(const AP_ACARSMsg* msg);
AP_EXPORT void AP_DumpAMQPMsg(const AP_AMQPMsg* msg);

/* ACARS fields */
AP_EXPORT const char* AP_ACARSGetSMI(const AP_ACARSMsg* msg);
AP_EXPORT void AP_ACARSSetSMI(AP_ACARSMsg* msg, const char* value);
AP_EXPORT const char* AP_ACARSGetTailNumber(const AP_ACARSMsg* msg);
AP_EXPORT void AP_ACARSSetTailNumber(AP_ACARSMsg* msg, const char* value);
AP_EXPORT const char* AP_ACARSGetMessageType(const AP_ACARSMsg* msg);
AP_EXPORT void AP_ACARSSetMessageType(AP_ACARSMsg* msg, const char* value);
AP_EXPORT const char* AP_ACARSGetAcarsAddress(const AP_ACARSMsg* msg);
AP_EXPORT void AP_ACARSSetAcarsAddress(AP_ACARSMsg* msg, const char* value);
AP_EXPORT uint8_t AP_ACARSGetMsgId(const AP_ACARSMsg* msg);
AP_EXPORT void AP_ACARSSetMsgId(AP_ACARSMsg* msg, uint8_t value);
AP_EXPORT char AP_ACARSGetContentType(const AP_ACARSMsg* msg);
AP_EXPORT void AP_ACARSSetContentType(AP_ACARSMsg* msg, char value);
AP_EXPORT const char* AP_ACARSGetMeta(const AP_ACARSMsg* msg, const char* key);
AP_EXPORT void AP_ACARSSetMeta(AP_ACARSMsg* msg, const char* key, const char* value);
AP_EXPORT const char* AP_ACARSGetPayload(const AP_ACARSMsg* msg);
AP_EXPORT int32_t AP_ACARSGetPayloadSize(const AP_ACARSMsg* msg);
AP_EXPORT void AP_ACARSSetPayload(AP_ACARSMsg* msg, const char* data, int64_t length);
AP_EXPORT const char* AP_ACARSGetBodyInner(const AP_ACARSMsg* msg);
AP_EXPORT const AP_ByteBuffer* AP_ACARSGetBodyInnerBinary(const AP_ACARSMsg* msg);
AP_EXPORT void AP_ACARSSetBodyInner(AP_ACARSMsg* msg, const char* data, int64_t length);

/* AMQP fields */
AP_EXPORT const char* AP_AMQPGetExchange(const AP_AMQPMsg* msg);
AP_EXPORT void AP_AMQPSetExchange(AP_AMQPMsg* msg, const char* value);
AP_EXPORT const char* AP_AMQPGetRK(const AP_AMQPMsg* msg);
AP_EXPORT void AP_AMQPSetRK(AP_AMQPMsg* msg, const char* value);
AP_EXPORT const char* AP_AMQPGetUserId(const AP_AMQPMsg* msg);
AP_EXPORT void AP_AMQPSetUserId(AP_AMQPMsg* msg, const char* value);
AP_EXPORT const char* AP_AMQPGetType(const AP_AMQPMsg* msg);
AP_EXPORT void AP_AMQPSetType(AP_AMQPMsg* msg, const char* value);
AP_EXPORT const char* AP_AMQPGetReplyTo(const AP_AMQPMsg* msg);
AP_EXPORT void AP_AMQPSetReplyTo(AP_AMQPMsg* msg, const char* value);
AP_EXPORT const char* AP_AMQPGetCorrelationId(const AP_AMQPMsg* msg);
AP_EXPORT void AP_AMQPSetCorrelationId(AP_AMQPMsg* msg, const char* value);
AP_EXPORT const char* AP_AMQPGetContentType(const AP_AMQPMsg* msg);
AP_EXPORT void AP_AMQPSetContentType(AP_AMQPMsg* msg, const char* value);
AP_EXPORT const char* AP_AMQPGetExpiration(const AP_AMQPMsg* msg);
AP_EXPORT void AP_AMQPSetExpiration(AP_AMQPMsg* msg, const char* value);
AP_EXPORT const char* AP_AMQPGetHeader(const AP_AMQPMsg* msg, const char* key);
AP_EXPORT void AP_AMQPSetHeader(AP_AMQPMsg* msg, const char* key, const char* value);
AP_EXPORT const char* AP_AMQPGetPayload(const AP_AMQPMsg* msg);
AP_EXPORT int32_t AP_AMQPGetPayloadSize(const AP_AMQPMsg* msg);
AP_EXPORT void AP_AMQPSetPayload(AP_AMQPMsg* msg, const char* data, int64_t length);

/* String maps */
AP_EXPORT StringHashMap* AP_HashMapCreate(void);
AP_EXPORT StringHashMapEntry* AP_HashMapCreateEntry(const char* key, const char* value);
AP_EXPORT void AP_HashMapDestroy(StringHashMap** map);

/* ACARS body builders: the result is kept as the record's inner body. */
AP_EXPORT const char* AP_ACARSGetBody(AP_ACARSMsg* msg);
AP_EXPORT const AP_ByteBuffer* AP_ACARSGetBodyBinary(AP_ACARSMsg* msg);
AP_EXPORT const char* AP_ACARSGetBodyShorter(AP_ACARSMsg* msg);
AP_EXPORT const AP_ByteBuffer* AP_ACARSGetBodyShorterBinary(AP_ACARSMsg* msg);
AP_EXPORT const char* AP_ACARSGetBodyFull(AP_ACARSMsg* msg, const char* appType, uint8_t messageId, int fragmentId,
                                          int fragmentCount);
AP_EXPORT const AP_ByteBuffer* AP_ACARSGetBodyFullBinary(AP_ACARSMsg* msg, const char* appType, uint8_t messageId,
                                                         int fragmentId, int fragmentCount);
AP_EXPORT const char* AP_ACARSGetBodyInternal(AP_ACARSMsg* msg, const char* prefix, int shorter);
AP_EXPORT const AP_ByteBuffer* AP_ACARSGetBodyInternalBinary(AP_ACARSMsg* msg, const char* prefix, int shorter);

/* ACARS body readers: 0 read, 1 not read, -1 NULL record, -2 NULL text. */
AP_EXPORT int AP_ACARSSetBody(AP_ACARSMsg* msg, const char* body, const char* appType);
AP_EXPORT int AP_ACARSSetBodyBinary(AP_ACARSMsg* msg, const char* body, int64_t length, const char* appType);
AP_EXPORT int AP_ACARSSetBodyWithFullMsg(AP_ACARSMsg* msg, const char* fullMsg, const char* appType);
AP_EXPORT int AP_ACARSSetBodyWithFullMsgBinary(AP_ACARSMsg* msg, const char* fullMsg, int64_t length,
                                               const char* appType);

#ifdef __cplusplus
/* Appends the map as an ACARS meta block. */
AP_EXPORT bool AP_FillHashMapStr(const StringHashMap* map, std::string& text);
}
#endif
