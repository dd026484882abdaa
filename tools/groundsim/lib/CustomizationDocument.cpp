#include "tools/groundsim/lib/CustomizationDocument.h"

#include <cstdint>

namespace groundsim {

const std::string& customizationDocument() {
    // Indented as an operator would write it: the hash must not depend on the layout.
    static const std::string document =
        "{\n"
        "  \"flightplan\": { \"enabled\": true },\n"
        "  \"preflightbriefing\": { \"enabled\": true },\n"
        "  \"map_centering\": { \"enabled\": true },\n"
        "  \"ownship_position\": { \"enabled\": true },\n"
        "  \"airport_list\": { \"enabled\": true },\n"
        "  \"vertical_profile\": { \"enabled\": true },\n"
        "  \"search\": { \"enabled\": true },\n"
        "  \"mode\": \"at\",\n"
        "  \"ga\": { \"enabled\": false },\n"
        "  \"aid\": { \"utas\": { \"enabled\": false } },\n"
        "  \"connection\": { \"acars\": { \"enabled\": false } },\n"
        "  \"dispatch\": { \"mode\": \"dispatcher\" },\n"
        "  \"weather\": {\n"
        "    \"enabled\": true,\n"
        "    \"forecasts\": {\n"
        "      \"enabled\": true,\n"
        "      \"products\": {\n"
        "        \"sigmet\": { \"enabled\": true },\n"
        "        \"icing\": { \"enabled\": true },\n"
        "        \"winds\": { \"enabled\": true },\n"
        "        \"cat\": { \"enabled\": true },\n"
        "        \"cb_tops\": { \"enabled\": true }\n"
        "      }\n"
        "    },\n"
        "    \"observations\": {\n"
        "      \"enabled\": true,\n"
        "      \"products\": {\n"
        "        \"nex_rad\": { \"enabled\": true },\n"
        "        \"europe\": { \"enabled\": true },\n"
        "        \"australia\": { \"enabled\": false },\n"
        "        \"japan\": { \"enabled\": false },\n"
        "        \"sat\": { \"enabled\": true },\n"
        "        \"lightning\": { \"enabled\": true },\n"
        "        \"metar\": { \"enabled\": true },\n"
        "        \"atis\": { \"enabled\": true },\n"
        "        \"taf\": { \"enabled\": true },\n"
        "        \"pireps\": { \"enabled\": true },\n"
        "        \"cb_nowcast\": { \"enabled\": true },\n"
        "        \"conrad\": { \"enabled\": true }\n"
        "      }\n"
        "    }\n"
        "  }\n"
        "}\n";
    return document;
}

std::string customizationDocumentHash(const std::string& text) {
    std::uint32_t hash = 0;
    for (const char c : text) {
        if (c == '\b' || c == '\t' || c == '\n' || c == '\r' || c == ' ') {
            continue;
        }
        hash += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
        hash += hash << 10;
        hash ^= hash >> 6;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return std::to_string(hash);
}

const std::string& adminEmailAddress() {
    static const std::string address = "wx-admin@groundsim.invalid";
    return address;
}

}  // namespace groundsim
