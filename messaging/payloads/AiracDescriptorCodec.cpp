/*
 * Translates the numbers of a navigation-data request to and from their words and adds request
 * objects to a JSON document. The encoders keep an object root as it is, so several requests can
 * share one document.
 */
#include "messaging/payloads/AiracDescriptorCodec.h"

namespace zuz::com {

std::string airacActionText(int action) {
    switch (action) {
    case 1:
        return "check";
    case 2:
        return "current";
    case 3:
        return "last_update";
    default:
        return "???";
    }
}

std::string airacTypeText(int requestType) {
    switch (requestType) {
    case 1:
        return "ba";
    case 2:
        return "ocas";
    // Unknown numbers fall back to the word for 0, so 7 goes out as "at" and reads back as 0.
    default:
        return "at";
    }
}

int airacTypeFromString(const std::string& text) {
    if (text == "ba") return 1;
    if (text == "ocas") return 2;
    return 0;
}

void EncodeAiracDescriptor(const AiracDescriptor& descriptor, JsonDocument& document) {
    JsonAllocator& allocator = document.GetAllocator();
    // SetObject drops whatever the document held, hence only for a root that is no object yet.
    if (!document.IsObject()) document.SetObject();
    JsonValue object(rapidjson::kObjectType);
    AddStringMember(object, "Action", airacActionText(descriptor.action), allocator);
    AddStringMember(object, "ReqType", airacTypeText(descriptor.requestType), allocator);
    document.AddMember("AiracDescriptor", object, allocator);
}

void EncodeFeaturesRequest(const std::string& hash, JsonDocument& document) {
    JsonAllocator& allocator = document.GetAllocator();
    if (!document.IsObject()) document.SetObject();
    JsonValue object(rapidjson::kObjectType);
    AddStringMemberIfNotEmpty(object, "hash", hash, allocator);
    document.AddMember("FeaturesRequest", object, allocator);
}

}  // namespace zuz::com
