#pragma once

#include "messaging/payloads/JsonMembers.h"
#include "weather/records/WxDescriptorRecords.h"

#include <string>

namespace zuz::com {

/// Adds "Weather" with its "Products" to the document's root object.
void EncodeWxDescriptor(const WxDescriptor& descriptor, JsonDocument& document);
/// Decodes the "Weather" member of a reply or "Descriptor.json" and merges it into descriptor.
bool DecodeWxDescriptor(const std::string& text, WxDescriptor& descriptor);
/// Decodes the value of "Weather"; faulty entries are logged and skipped.
bool DecodeWxDescriptor(const JsonValue& weather, WxDescriptor& descriptor);

}  // namespace zuz::com
