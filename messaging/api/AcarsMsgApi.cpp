/*
 * Offers C callers a record for ACARS messages and converts it to and from message text. The body
 * getters all lead to buildBody, which composes the text from the record's fields and stores it in
 * the record's inner body; the body setters all lead to readBody, which parses text back into the
 * fields. The record owns its strings, map and buffers, from AP_CreateACARSMsg until
 * AP_DestroyACARSMsg. Building and parsing catch exceptions and report them as null or a result
 * code, since C callers cannot handle them.
 */
#include "messaging/acars/AcarsBody.h"
#include "messaging/acars/AcarsHelper.h"
#include "messaging/acars/AcarsMsgParser.h"
#include "messaging/api/ApInternal.h"
#include "messaging/api/MessageApi.h"

#include "framework/logger/ILoggerService.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

using namespace zuz::api;

namespace {

/// The fragment id and count have three hexadecimal digits.
constexpr int MAX_FRAGMENT_FIELD = 0xFFF;

// Gives the digit that tells a reader whether meta entries come before the payload; readBody acts
// on it when it parses the flag as 1. The record must not be null, which buildBody checks
// beforehand.
char metaFlag(const AP_ACARSMsg* msg) {
    apLog(zuz::LOG_VER1, "AP_ACARSGetBodyMetaFlag(...)");
    return mapHasEntries(msg->meta) ? '1' : '0';
}

/// The general body builder; the result becomes the record's inner body.
const AP_ByteBuffer* buildBody(AP_ACARSMsg* msg, const std::string& prefix, bool shorter) {
    if (msg == nullptr) {
        apLog(zuz::LOG_ERROR, "AP_ACARSGetBodyInternal(...): msg is NULL");
        return nullptr;
    }
    try {
        std::string body = prefix;
        // The long form puts a head before the data: content type A, no meta and message type XYZ
        // give "A-0XYZ-". The shorter form leaves the head out and so needs no message type.
        if (!shorter) {
            body += msg->contentType;
            body += '-';
            body += metaFlag(msg);
            if (msg->messageType == nullptr) {
                // This and the other early returns come before setBuffer, so a failed build leaves
                // the previous inner body as it was.
                apLog(zuz::LOG_ERROR, "AP_ACARSGetBodyInternal(...): don't have message type set");
                return nullptr;
            }
            body += msg->messageType;
            body += '-';
        }
        zuz::com::AcarsBody::Meta meta;
        if (mapHasEntries(msg->meta)) {
            apLog(zuz::LOG_INFO, "AP_ACARSGetBodyInternal(...): Appending non NULL meta information");
            if (!mapEntries(msg->meta, meta)) {
                apLog(zuz::LOG_ERROR, "AP_ACARSGetBodyInternal(...): Fail to append meta information");
                return nullptr;
            }
        }
        std::string_view payload;
        // The view only points into the record's payload, so no copy is made before the body is
        // composed. A payload without data stays an empty view.
        if (msg->payload.data != nullptr) {
            apLog(zuz::LOG_INFO, "AP_ACARSGetBodyInternal(...): Appending non NULL payload");
            payload = std::string_view(msg->payload.data, static_cast<std::size_t>(msg->payload.size));
        }
        body += zuz::com::AcarsBody::shorter(meta, payload);
        // The result lives in the record: the caller must not free it, and the next build or
        // AP_ACARSSetBodyInner changes what it holds.
        setBuffer(msg->innerBody, body.data(), static_cast<std::int64_t>(body.size()));
        return &msg->innerBody;
    } catch (...) {
        return nullptr;
    }
}

const char* dataOf(const AP_ByteBuffer* buffer) {
    return buffer == nullptr ? nullptr : buffer->data;
}

// Puts the message header before the long body: the start mark, appType, "1", the message id in
// two hexadecimal digits and, for a message in several fragments, the fragment id and count. The
// id comes from the argument; the record's own messageId is not consulted. A null record is left
// for buildBody to report.
const AP_ByteBuffer* buildFullBody(AP_ACARSMsg* msg, const char* appType, std::uint8_t messageId, int fragmentId,
                                   int fragmentCount) {
    // Negative numbers are refused first because the casts to unsigned below would turn them into
    // huge values.
    if (fragmentId < 0 || fragmentCount < 0) {
        apLog(zuz::LOG_ERROR, "AP_ACARSGetBodyFullBinary(...): fragmentId or fragmentCount is negative");
        return nullptr;
    }
    // 4095 is the largest number that three digits can hold; a longer field would shift everything
    // after it.
    if (fragmentId > MAX_FRAGMENT_FIELD || fragmentCount > MAX_FRAGMENT_FIELD) {
        apLog(zuz::LOG_ERROR, "AP_ACARSGetBodyFullBinary(...): fragmentId or fragmentCount is too large");
        return nullptr;
    }
    if (appType == nullptr) {
        apLog(zuz::LOG_ERROR, "AP_ACARSGetBodyFullBinary(...): appType is NULL");
        return nullptr;
    }
    try {
        using zuz::com::AcarsHelper;
        std::string prefix = zuz::com::AcarsMsgParser::START_MARK + appType + "1" +
                             AcarsHelper::convertToHexString(messageId, 2);
        // Id and count go together, so that a reader always finds a fragment part it knows.
        if (fragmentCount > 1) {
            prefix += AcarsHelper::convertToHexString(static_cast<unsigned>(fragmentId), 3);
            prefix += AcarsHelper::convertToHexString(static_cast<unsigned>(fragmentCount), 3);
        }
        return buildBody(msg, prefix, false);
    } catch (...) {
        return nullptr;
    }
}

/// Reads a body (fullMsg false) or a whole message text into the record.
int readBody(AP_ACARSMsg* msg, const char* data, std::size_t length, const char* appType, bool fullMsg) {
    apLog(zuz::LOG_VER1, fullMsg ? "AP_ACARSSetBodyInnerBinary(...)" : "AP_ACARSSetBodyInner(...)");
    if (msg == nullptr) {
        apLog(zuz::LOG_ERROR, "AP_ACARSSetBodyInnerBinary(...): msg is NULL");
        return -1;
    }
    if (data == nullptr) {
        apLog(zuz::LOG_ERROR, "AP_ACARSSetBodyInnerBinary(...): body is NULL");
        return -2;
    }
    try {
        zuz::com::AcarsMsgParser parser;
        apLog(zuz::LOG_VER1, std::string("InitParserBinary(...): fullMsg=") + (fullMsg ? "1" : "0"));
        if (appType == nullptr) {
            apLog(zuz::LOG_ERROR, "InitParserBinary(...): prefix cannot be NULL");
        } else {
            parser.SetAppType(appType);
            // Copying by length keeps zero bytes inside the data.
            const std::string bytes(data, length);
            // A bare body lacks the header the parser expects, so one in the layout of
            // buildFullBody is put before it, with AA filling the two digits of the message id.
            parser.SetMessage(fullMsg ? bytes : zuz::com::AcarsMsgParser::START_MARK + appType + "1AA" + bytes);
        }

        std::string messageId;
        unsigned position = 0;
        if (!parser.parseMandatoryPart(messageId, position)) {
            return 1;
        }
        apLog(zuz::LOG_INFO, "ACARSParse(...): mandatory part parsed");
        int fragmentId = -1;
        int fragmentCount = -1;
        if (!parser.parseOptionalPart(fragmentId, fragmentCount, position)) {
            return 1;
        }
        apLog(zuz::LOG_INFO, "ACARSParse(...): optional part parsed");
        unsigned char code = 0;
        int flag = 0;
        std::string messageType;
        // The tail part and the data position are both worked out on this text, so the position
        // fits the substr below.
        const std::string text = parser.GetMsg();
        if (!parser.parseMandatoryTailPart(code, flag, messageType, text)) {
            return 1;
        }
        apLog(zuz::LOG_INFO, "ACARSParse(...): mandatory tail part parsed");

        unsigned dataPosition = 0;
        if (parser.findPositionOfData(text, 2, dataPosition)) {
            std::string payload = text.substr(dataPosition);
            if (flag == 1) {
                std::map<std::string, std::string> meta;
                parser.parseMeta(payload, meta);
                // The record's map is not emptied first, so these entries join those it already
                // has. Keys and values pass as C strings and end at their first zero byte.
                for (const auto& [key, value] : meta) {
                    AP_ACARSSetMeta(msg, key.c_str(), value.c_str());
                }
            }
            // Only a payload with content replaces the record's; otherwise the record keeps the
            // one it had.
            if (!payload.empty()) {
                setBuffer(msg->payload, payload.data(), static_cast<std::int64_t>(payload.size()));
            }
        } else {
            // A missing data position is logged but does not fail the read: the type fields are
            // still set and the result is 0.
            apLog(zuz::LOG_ERROR, "ACARSParse(...): position of data not found");
        }
        // The type fields are written last, so a part that fails to parse leaves the whole record
        // unchanged.
        msg->contentType = static_cast<char>(code);
        replaceString(msg->messageType, messageType.c_str());
        return 0;
    } catch (...) {
        return 1;
    }
}

/// A negative length reads as nothing.
std::size_t lengthOf(std::int64_t length) {
    // Cast directly, -1 would become the largest std::size_t and ask for an impossible copy.
    return length < 0 ? 0 : static_cast<std::size_t>(length);
}

}  // namespace

extern "C" {

// calloc zeroes the record, so its pointers start null and its numbers 0, which the null checks in
// the other functions rely on. Null means that memory ran out. The caller ends the record with
// AP_DestroyACARSMsg, not with free, which would leak what it owns.
AP_ACARSMsg* AP_CreateACARSMsg(void) {
    apLog(zuz::LOG_VER1, "AP_CreateACARSMsg(...)");
    auto* msg = static_cast<AP_ACARSMsg*>(std::calloc(1, sizeof(AP_ACARSMsg)));
    if (msg != nullptr) {
        apLog(zuz::LOG_VER1, "SetDefaultACARS(...)");
    }
    return msg;
}

// Frees what the record owns and then the record, so pointers from its getters end here too. The
// strings are released with std::free, so anything that sets them must allocate with the malloc
// family. Null is accepted.
void AP_DestroyACARSMsg(AP_ACARSMsg* msg) {
    apLog(zuz::LOG_VER1, "AP_DestroyACARSMsg(...)");
    if (msg == nullptr) {
        return;
    }
    StringHashMap* meta = msg->meta;
    mapDestroy(meta);
    std::free(msg->smi);
    std::free(msg->tailNumber);
    std::free(msg->messageType);
    std::free(msg->acarsAddress);
    freeBuffer(msg->payload);
    freeBuffer(msg->innerBody);
    std::free(msg);
}

void AP_DumpACARSMsg(const AP_ACARSMsg* msg) {
    apLog(zuz::LOG_INFO, "AP_DumpACARSMsg(...)");
    if (msg == nullptr) {
        return;
    }
    // The line is built whole before it is written, so an exception while building prints nothing.
    try {
        std::string line;
        char field[64];
        if (msg->messageType != nullptr) {
            line += std::string("messageType=") + msg->messageType + "; ";
        }
        // The cast keeps bytes above 127 positive: 0xE9 prints as 233, not -23.
        std::snprintf(field, sizeof field, "contentType=%d; ", static_cast<unsigned char>(msg->contentType));
        line += field;
        std::snprintf(field, sizeof field, "messageId=%d; ", static_cast<unsigned>(msg->messageId));
        line += field;
        if (msg->smi != nullptr) {
            line += std::string("smi=") + msg->smi + "; ";
        }
        if (msg->tailNumber != nullptr) {
            line += std::string("tailNumber=") + msg->tailNumber + "; ";
        }
        if (msg->acarsAddress != nullptr) {
            line += std::string("acarsAddress=") + msg->acarsAddress + "; ";
        }
        line += dumpMap(msg->meta);
        line += dumpPayload(msg->payload);
        line += '\n';
        // Writing by length means that a zero byte in the line does not cut it short.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    } catch (...) {
    }
}

// As with the other string getters, the pointer belongs to the record and must not be freed by the
// caller; null stands for an unset field as well as a null record.
const char* AP_ACARSGetSMI(const AP_ACARSMsg* msg) {
    return msg == nullptr ? nullptr : msg->smi;
}
void AP_ACARSSetSMI(AP_ACARSMsg* msg, const char* value) {
    if (msg != nullptr) {
        replaceString(msg->smi, value);
    }
}
const char* AP_ACARSGetTailNumber(const AP_ACARSMsg* msg) {
    return msg == nullptr ? nullptr : msg->tailNumber;
}
void AP_ACARSSetTailNumber(AP_ACARSMsg* msg, const char* value) {
    if (msg != nullptr) {
        replaceString(msg->tailNumber, value);
    }
}
const char* AP_ACARSGetMessageType(const AP_ACARSMsg* msg) {
    return msg == nullptr ? nullptr : msg->messageType;
}
void AP_ACARSSetMessageType(AP_ACARSMsg* msg, const char* value) {
    if (msg != nullptr) {
        replaceString(msg->messageType, value);
    }
}
const char* AP_ACARSGetAcarsAddress(const AP_ACARSMsg* msg) {
    return msg == nullptr ? nullptr : msg->acarsAddress;
}
void AP_ACARSSetAcarsAddress(AP_ACARSMsg* msg, const char* value) {
    if (msg != nullptr) {
        replaceString(msg->acarsAddress, value);
    }
}
// A null record gives 0, which is also a possible id, so the result alone cannot tell the two
// apart.
uint8_t AP_ACARSGetMsgId(const AP_ACARSMsg* msg) {
    return msg == nullptr ? 0 : msg->messageId;
}
void AP_ACARSSetMsgId(AP_ACARSMsg* msg, uint8_t value) {
    if (msg != nullptr) {
        msg->messageId = value;
    }
}
char AP_ACARSGetContentType(const AP_ACARSMsg* msg) {
    return msg == nullptr ? 0 : msg->contentType;
}
void AP_ACARSSetContentType(AP_ACARSMsg* msg, char value) {
    if (msg != nullptr) {
        msg->contentType = value;
    }
}

const char* AP_ACARSGetMeta(const AP_ACARSMsg* msg, const char* key) {
    apLog(zuz::LOG_VER1, "AP_ACARSGetMeta()");
    return msg == nullptr ? nullptr : mapGet(msg->meta, key);
}

void AP_ACARSSetMeta(AP_ACARSMsg* msg, const char* key, const char* value) {
    apLog(zuz::LOG_VER1, "AP_ACARSSetMeta()");
    if (msg == nullptr) {
        return;
    }
    // A new record has no map yet, so the pointer is written back in case mapSet changed it.
    StringHashMap* meta = msg->meta;
    mapSet(meta, key, value);
    msg->meta = meta;
}

// The payload may contain zero bytes, so read it together with AP_ACARSGetPayloadSize rather than
// as a C string.
const char* AP_ACARSGetPayload(const AP_ACARSMsg* msg) {
    return msg == nullptr ? nullptr : msg->payload.data;
}
int32_t AP_ACARSGetPayloadSize(const AP_ACARSMsg* msg) {
    return msg == nullptr ? 0 : msg->payload.size;
}
void AP_ACARSSetPayload(AP_ACARSMsg* msg, const char* data, int64_t length) {
    if (msg != nullptr) {
        setBuffer(msg->payload, data, length);
    }
}
// Reads the inner body as last built or set, without composing it anew; AP_ACARSGetBody rebuilds
// it from the fields.
const char* AP_ACARSGetBodyInner(const AP_ACARSMsg* msg) {
    return msg == nullptr ? nullptr : msg->innerBody.data;
}
const AP_ByteBuffer* AP_ACARSGetBodyInnerBinary(const AP_ACARSMsg* msg) {
    return msg == nullptr ? nullptr : &msg->innerBody;
}
void AP_ACARSSetBodyInner(AP_ACARSMsg* msg, const char* data, int64_t length) {
    if (msg != nullptr) {
        setBuffer(msg->innerBody, data, length);
    }
}

// The record is not const because building overwrites its inner body. A failed build passes
// through dataOf as null.
const char* AP_ACARSGetBody(AP_ACARSMsg* msg) {
    return dataOf(AP_ACARSGetBodyBinary(msg));
}
const AP_ByteBuffer* AP_ACARSGetBodyBinary(AP_ACARSMsg* msg) {
    return AP_ACARSGetBodyInternalBinary(msg, nullptr, 0);
}
const char* AP_ACARSGetBodyShorter(AP_ACARSMsg* msg) {
    return dataOf(AP_ACARSGetBodyShorterBinary(msg));
}
const AP_ByteBuffer* AP_ACARSGetBodyShorterBinary(AP_ACARSMsg* msg) {
    return AP_ACARSGetBodyInternalBinary(msg, nullptr, 1);
}
const char* AP_ACARSGetBodyFull(AP_ACARSMsg* msg, const char* appType, uint8_t messageId, int fragmentId,
                                int fragmentCount) {
    return dataOf(AP_ACARSGetBodyFullBinary(msg, appType, messageId, fragmentId, fragmentCount));
}
const AP_ByteBuffer* AP_ACARSGetBodyFullBinary(AP_ACARSMsg* msg, const char* appType, uint8_t messageId,
                                               int fragmentId, int fragmentCount) {
    return buildFullBody(msg, appType, messageId, fragmentId, fragmentCount);
}
const char* AP_ACARSGetBodyInternal(AP_ACARSMsg* msg, const char* prefix, int shorter) {
    return dataOf(AP_ACARSGetBodyInternalBinary(msg, prefix, shorter));
}
const AP_ByteBuffer* AP_ACARSGetBodyInternalBinary(AP_ACARSMsg* msg, const char* prefix, int shorter) {
    try {
        // The prefix is copied before buildBody enters its own try block, so this function needs
        // one too. Only the value 1 selects the shorter form; any other number gives the long one.
        return buildBody(msg, prefix == nullptr ? std::string() : std::string(prefix), shorter == 1);
    } catch (...) {
        return nullptr;
    }
}

int AP_ACARSSetBody(AP_ACARSMsg* msg, const char* body, const char* appType) {
    // strlen must not see a null pointer, so null passes with length 0 and readBody answers -2.
    // Text with zero bytes inside needs the binary variant, as strlen stops at the first.
    return readBody(msg, body, body == nullptr ? 0 : std::strlen(body), appType, false);
}
int AP_ACARSSetBodyBinary(AP_ACARSMsg* msg, const char* body, int64_t length, const char* appType) {
    return readBody(msg, body, lengthOf(length), appType, false);
}
// The text must bring its own header, since none is put before it here; appType is still needed
// for the parser.
int AP_ACARSSetBodyWithFullMsg(AP_ACARSMsg* msg, const char* fullMsg, const char* appType) {
    return readBody(msg, fullMsg, fullMsg == nullptr ? 0 : std::strlen(fullMsg), appType, true);
}
int AP_ACARSSetBodyWithFullMsgBinary(AP_ACARSMsg* msg, const char* fullMsg, int64_t length, const char* appType) {
    return readBody(msg, fullMsg, lengthOf(length), appType, true);
}

}  // extern "C"
