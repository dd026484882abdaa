// Reads arbitrary texts as ACARS messages: header, fragment part, tail, meta
// block, and the exported body readers. Nothing may crash, hang or leak.
#include "messaging/acars/AcarsMsgParser.h"
#include "messaging/api/MessageApi.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    zuz::com::AcarsMsgParser parser;
    parser.SetAppType("Kiv");
    parser.SetMessage(text);
    std::string messageId;
    unsigned position = 0;
    if (parser.parseMandatoryPart(messageId, position)) {
        int fragmentId = -1;
        int fragmentCount = -1;
        parser.parseOptionalPart(fragmentId, fragmentCount, position);
    }
    unsigned char code = 0;
    int metaFlag = 0;
    std::string messageType;
    parser.parseMandatoryTailPart(code, metaFlag, messageType, text);
    unsigned dataPosition = 0;
    parser.findPositionOfData(text, 1, dataPosition);
    std::string payload = text;
    std::map<std::string, std::string> meta;
    parser.parseMeta(payload, meta);

    AP_ACARSMsg* msg = AP_CreateACARSMsg();
    if (AP_ACARSSetBodyWithFullMsgBinary(msg, text.data(), static_cast<std::int64_t>(size), "Kiv") == 0 ||
        AP_ACARSSetBodyBinary(msg, text.data(), static_cast<std::int64_t>(size), "Kiv") == 0) {
        // What was read must build again.
        AP_ACARSGetBodyFullBinary(msg, "Kiv", 1, 2, 3);
        AP_ACARSGetBodyShorterBinary(msg);
    }
    AP_DestroyACARSMsg(msg);
    return 0;
}
