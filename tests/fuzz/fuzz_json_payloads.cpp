// The JSON payload decoders and the tile-text readers must survive any text
// the ground service or a stored file could hold.
#include "flightplan/geodesy/TileIds.h"
#include "framework/json/BoundedJson.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/FlightPayloads.h"
#include "messaging/payloads/NotificationMessageCodec.h"
#include "messaging/payloads/PayloadShapes.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "messaging/payloads/WxFileTime.h"
#include "messaging/tiles/UplinkWxSettings.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zuz::com;
    const std::string text(reinterpret_cast<const char*>(data), size);

    // A text read through, or read into what a decoder reads of it, ends where and as its whole parse ends.
    JsonDocument whole;
    const zuz::JsonParseResult parsed = zuz::parseJson(text, whole);
    const zuz::JsonParseResult checked = zuz::checkJson(text);
    JsonDocument shaped;
    // The shape decides only what is kept in the document. A value left out is still checked, so
    // an error inside it must show the same code and offset as in the whole parse.
    const PayloadParse read = parsePayload(text, flightListShape(), shaped);
    if (checked.code != parsed.code || checked.offset != parsed.offset || read.result.code != parsed.code ||
        read.result.offset != parsed.offset) {
        __builtin_trap();
    }

    WxDescriptor descriptor;
    // Only a descriptor that was read goes on to be written and read again. The second result is
    // not compared, so this step finds crashes, not lost fields.
    if (DecodeWxDescriptor(text, descriptor)) {
        JsonDocument document;
        // A new RapidJSON document holds null, which takes no members, so it is made an object
        // before the encoder fills it.
        document.SetObject();
        EncodeWxDescriptor(descriptor, document);
        WxDescriptor again;
        DecodeWxDescriptor(JsonToString(document), again);
    }
    NotificationMessage notification;
    DecodeNotificationMessage(text, notification);
    FlightPlanListReq listReply;
    DecodeFlightPlanListReq(text, listReply);
    FlightPlanList plans;
    DecodeFlightPlanList(text, plans);
    std::string sourceType, timestamp;
    DecodeRawFplnText(text, sourceType, timestamp);
    std::int64_t lastLog = 0;
    DecodeFlightTrackData(text, lastLog);
    FlightList flights;
    DecodeFlightList(text, flights);
    // Runs whatever the decoder answered, so records left by a refused text are covered too.
    for (const FlightRecord& record : flights.flights) efbStateName(highestEfbState(record));
    AocEfbStateNotification state;
    DecodeAocEfbStateNotification(text, state);
    AocFlightProfiles profiles;
    DecodeAocProfileList(text, profiles);

    UplinkWxSettings settings;
    // The same text is taken as tiles and then as products, so the coverage is computed from
    // whatever both calls left behind.
    settings.setTilesFromText(text);
    settings.setProductsFromText(text);
    settings.coverageBits();
    tileIdFromFileName(text);
    parseWxFileTime(text);
    int column = 0, row = 0;
    // Passed as a C string, so this reader sees the text only up to its first zero byte.
    TileIdToTileIndexes(text.c_str(), column, row);
    return 0;
}
