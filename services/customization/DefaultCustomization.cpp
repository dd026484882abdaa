#include "services/customization/DefaultCustomization.h"

namespace zuz {

namespace {

// Both bodies end after "weather" with a comma; one of the endings closes them.
const char* const kMinimalBody =
    "{\n"
    "   \"flightplan\": { \"enabled\": true },\n"
    "   \"preflightbriefing\": { \"enabled\": true },\n"
    "   \"map_centering\": { \"enabled\": true },\n"
    "   \"ownship_position\": { \"enabled\": true },\n"
    "   \"airport_list\": { \"enabled\": true },\n"
    "   \"vertical_profile\": { \"enabled\": true },\n"
    "   \"search\": { \"enabled\": true },\n"
    "   \"mode\": \"at\",\n"
    "   \"ga\": { \"enabled\": true },\n"
    "   \"aid\": { \"utas\": { \"enabled\": false } },\n"
    "   \"connection\": { \"acars\": { \"enabled\": false } },\n"
    "   \"weather\": {\n"
    "      \"enabled\": true,\n"
    "      \"forecasts\": {\n"
    "         \"enabled\": true,\n"
    "         \"products\": {\n"
    "            \"sigmet\": { \"enabled\": true },\n"
    "            \"icing\": { \"enabled\": true },\n"
    "            \"winds\": { \"enabled\": true },\n"
    "            \"cat\": { \"enabled\": true },\n"
    "            \"cb_tops\": { \"enabled\": true }\n"
    "         }\n"
    "      },\n"
    "      \"observations\": {\n"
    "         \"enabled\": true,\n"
    "         \"products\": {\n"
    "            \"nex_rad\": { \"enabled\": true },\n"
    "            \"europe\": { \"enabled\": true },\n"
    "            \"australia\": { \"enabled\": true },\n"
    "            \"japan\": { \"enabled\": true },\n"
    "            \"sat\": { \"enabled\": true },\n"
    "            \"lightning\": { \"enabled\": true },\n"
    "            \"metar\": { \"enabled\": true },\n"
    "            \"atis\": { \"enabled\": true },\n"
    "            \"taf\": { \"enabled\": true },\n"
    "            \"pireps\": { \"enabled\": true },\n"
    "            \"cb_nowcast\": { \"enabled\": false },\n"
    "            \"conrad\": { \"enabled\": true }\n"
    "         }\n"
    "      }\n"
    "   },\n";

const char* const kFullBody =
    "{\n"
    "   \"flightplan\": { \"enabled\": true },\n"
    "   \"preflightbriefing\": { \"enabled\": true },\n"
    "   \"map_centering\": { \"enabled\": true },\n"
    "   \"ownship_position\": { \"enabled\": true },\n"
    "   \"airport_list\": { \"enabled\": true },\n"
    "   \"vertical_profile\": { \"enabled\": true },\n"
    "   \"search\": { \"enabled\": true },\n"
    "   \"mode\": \"at\",\n"
    "   \"ga\": { \"enabled\": true },\n"
    "   \"aid\": { \"utas\": { \"enabled\": true } },\n"
    "   \"connection\": { \"acars\": { \"enabled\": true } },\n"
    "   \"weather\": {\n"
    "      \"enabled\": true,\n"
    "      \"forecasts\": {\n"
    "         \"enabled\": true,\n"
    "         \"products\": {\n"
    "            \"sigmet\": { \"enabled\": true },\n"
    "            \"icing\": { \"enabled\": true },\n"
    "            \"winds\": { \"enabled\": true },\n"
    "            \"cat\": { \"enabled\": true },\n"
    "            \"cb_tops\": { \"enabled\": true }\n"
    "         }\n"
    "      },\n"
    "      \"observations\": {\n"
    "         \"enabled\": true,\n"
    "         \"products\": {\n"
    "            \"nex_rad\": { \"enabled\": true },\n"
    "            \"europe\": { \"enabled\": true },\n"
    "            \"australia\": { \"enabled\": true },\n"
    "            \"japan\": { \"enabled\": true },\n"
    "            \"sat\": { \"enabled\": true },\n"
    "            \"lightning\": { \"enabled\": true },\n"
    "            \"metar\": { \"enabled\": true },\n"
    "            \"atis\": { \"enabled\": true },\n"
    "            \"taf\": { \"enabled\": true },\n"
    "            \"pireps\": { \"enabled\": true },\n"
    "            \"cb_nowcast\": { \"enabled\": true },\n"
    "            \"conrad\": { \"enabled\": true }\n"
    "         }\n"
    "      }\n"
    "   },\n";

const char* const kEndingNone = "   \"dispatch\": { \"mode\": \"none\" }\n}\n";
const char* const kEndingDispatcher = "   \"dispatch\": { \"mode\": \"dispatcher\" }\n}\n";

}  // namespace

const std::string& defaultCustomizationMinimal() {
    static const std::string document = std::string(kMinimalBody) + kEndingNone;
    return document;
}

const std::string& defaultCustomizationMinimalDispatcher() {
    static const std::string document = std::string(kMinimalBody) + kEndingDispatcher;
    return document;
}

const std::string& defaultCustomizationFull() {
    static const std::string document = std::string(kFullBody) + kEndingNone;
    return document;
}

const std::string& defaultCustomizationFullDispatcher() {
    static const std::string document = std::string(kFullBody) + kEndingDispatcher;
    return document;
}

}  // namespace zuz
