#pragma once

#include "messaging/payloads/JsonMembers.h"
#include "weather/records/WxDescriptorRecords.h"

#include <string>

namespace zuz::com {

/// Adds "Weather" with its "Products" to the document's root object.
void EncodeWxDescriptor(const WxDescriptor& descriptor, JsonDocument& document);
/// Decodes the "Weather" member of a reply or "Descriptor.json" and merges it into descriptor.
/// A descriptor beyond `WxDescriptorBounds` is refused whole (one log line, false, nothing merged).
bool DecodeWxDescriptor(const std::string& text, WxDescriptor& descriptor);
/// Decodes the value of "Weather"; faulty entries are skipped and logged once for each reason,
/// with their number. Refused as the text form is.
bool DecodeWxDescriptor(const JsonValue& weather, WxDescriptor& descriptor);

}  // namespace zuz::com
