#include "messaging/acars/AcarsHelper.h"
#include "messaging/acars/AcarsMsgParser.h"
#include "messaging/api/MessageApi.h"

// The program exports the message interface to the other applications of the
// suite, but nothing inside the program calls most of it. This table is kept
// by the linker (kiv_messaging asks for it with --undefined), and through it
// every exported function and class stays in the executable.

namespace {

template <typename F>
const void* address(F function) {
    return reinterpret_cast<const void*>(function);
}

const void* exportedParser() {
    // Keeps the parser class with its virtual table.
    static const zuz::com::AcarsMsgParser parser;
    return &parser;
}

}  // namespace

extern "C" AP_EXPORT const void* const kivExportedMessageApi[] = {
    address(&AP_CreateACARSMsg), address(&AP_CreateAMQPMsg), address(&AP_DestroyACARSMsg),
    address(&AP_DestroyAMQPMsg), address(&AP_DumpACARSMsg), address(&AP_DumpAMQPMsg),
    address(&AP_ACARSGetSMI), address(&AP_ACARSSetSMI), address(&AP_ACARSGetTailNumber),
    address(&AP_ACARSSetTailNumber), address(&AP_ACARSGetMessageType), address(&AP_ACARSSetMessageType),
    address(&AP_ACARSGetAcarsAddress), address(&AP_ACARSSetAcarsAddress), address(&AP_ACARSGetMsgId),
    address(&AP_ACARSSetMsgId), address(&AP_ACARSGetContentType), address(&AP_ACARSSetContentType),
    address(&AP_ACARSGetMeta), address(&AP_ACARSSetMeta), address(&AP_ACARSGetPayload),
    address(&AP_ACARSGetPayloadSize), address(&AP_ACARSSetPayload), address(&AP_ACARSGetBodyInner),
    address(&AP_ACARSGetBodyInnerBinary), address(&AP_ACARSSetBodyInner), address(&AP_AMQPGetExchange),
    address(&AP_AMQPSetExchange), address(&AP_AMQPGetRK), address(&AP_AMQPSetRK), address(&AP_AMQPGetUserId),
    address(&AP_AMQPSetUserId), address(&AP_AMQPGetType), address(&AP_AMQPSetType), address(&AP_AMQPGetReplyTo),
    address(&AP_AMQPSetReplyTo), address(&AP_AMQPGetCorrelationId), address(&AP_AMQPSetCorrelationId),
    address(&AP_AMQPGetContentType), address(&AP_AMQPSetContentType), address(&AP_AMQPGetExpiration),
    address(&AP_AMQPSetExpiration), address(&AP_AMQPGetHeader), address(&AP_AMQPSetHeader),
    address(&AP_AMQPGetPayload), address(&AP_AMQPGetPayloadSize), address(&AP_AMQPSetPayload),
    address(&AP_HashMapCreate), address(&AP_HashMapCreateEntry), address(&AP_HashMapDestroy),
    address(&AP_FillHashMapStr), address(&AP_ACARSGetBody), address(&AP_ACARSGetBodyBinary),
    address(&AP_ACARSGetBodyShorter), address(&AP_ACARSGetBodyShorterBinary), address(&AP_ACARSGetBodyFull),
    address(&AP_ACARSGetBodyFullBinary), address(&AP_ACARSGetBodyInternal), address(&AP_ACARSGetBodyInternalBinary),
    address(&AP_ACARSSetBody), address(&AP_ACARSSetBodyBinary), address(&AP_ACARSSetBodyWithFullMsg),
    address(&AP_ACARSSetBodyWithFullMsgBinary), address(&zuz::com::AcarsHelper::convertToHexString),
    address(&zuz::com::AcarsHelper::convertFromHexString), address(&exportedParser),
};
