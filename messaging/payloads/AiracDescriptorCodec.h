#pragma once

#include "messaging/payloads/JsonMembers.h"

#include <string>

namespace zuz::com {

/// What the navigation-data request asks for.
struct AiracDescriptor {
    int action = 0;       // 1 check, 2 current, 3 last_update
    int requestType = 0;  // 0 at, 1 ba, 2 ocas
};

/// "check", "current", "last_update", or "???" for any other number.
std::string airacActionText(int action);
/// "ba" for 1, "ocas" for 2, "at" for every other number.
std::string airacTypeText(int requestType);
/// "at" 0, "ba" 1, "ocas" 2; any other text 0.
int airacTypeFromString(const std::string& text);

/// Adds "AiracDescriptor" with "Action" and "ReqType" to the root object.
void EncodeAiracDescriptor(const AiracDescriptor& descriptor, JsonDocument& document);

/// Adds "FeaturesRequest", with "hash" only when the hash is not empty.
void EncodeFeaturesRequest(const std::string& hash, JsonDocument& document);

}  // namespace zuz::com
