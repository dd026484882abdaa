#pragma once

#include "framework/logger/ILoggerService.h"
#include "messaging/payloads/LogLineTally.h"
#include "messaging/payloads/PayloadShape.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>

namespace zuz::com {

using JsonValue = rapidjson::Value;
using JsonDocument = rapidjson::Document;
using JsonAllocator = rapidjson::Document::AllocatorType;

/// Log module of the payload codecs.
inline constexpr ModuleId kDataModule = moduleId("DATA");

// Member operations shared by every payload codec. None throws on bad input:
// a mismatch gives false, -1 or the empty text.

bool AddStringMember(JsonValue& object, const std::string& name, const std::string& value, JsonAllocator& allocator);
bool AddStringMemberIfNotEmpty(JsonValue& object, const std::string& name, const std::string& value,
                               JsonAllocator& allocator);
/// The time as its compact UTC text (YYYYMMDDThhmmss).
bool AddTimeMember(JsonValue& object, const std::string& name, std::int64_t time, JsonAllocator& allocator);
bool AddIntMember(JsonValue& object, const std::string& name, std::int32_t value, JsonAllocator& allocator);
bool AddBoolMember(JsonValue& object, const std::string& name, bool value, JsonAllocator& allocator);
bool AddStringToArray(JsonValue& array, const std::string& value, JsonAllocator& allocator);

std::string GetStringMember(const JsonValue& value, const std::string& name);
/// -1 when absent or not a string; 0 for an empty string.
std::int64_t GetTimeMember(const JsonValue& value, const std::string& name);
/// Only JSON true/false count; anything else logs "<name> bool value error" and gives false.
bool GetBoolMember(const JsonValue& value, const std::string& name);
/// As above, with the error line added to `tally` instead of logged, for an element of a list.
bool GetBoolMember(const JsonValue& value, const std::string& name, LogLineTally& tally);

/// Compact serialisation: no white space, members in insertion order.
std::string JsonToString(const JsonValue& value);
/// Parses the whole text; logs and returns false on an empty or broken text.
bool StringToJson(const std::string& text, JsonDocument& document);
/// As StringToJson, for a reader that takes only an object: a text whose root is of another kind is
/// read through without building it and leaves `document` null, the same lines and result otherwise.
bool StringToJsonObject(const std::string& text, JsonDocument& document);
/// As StringToJson, into a document of what `shape` reads (parsePayload); the root's bounds are not
/// looked at.
bool StringToJsonShaped(const std::string& text, const PayloadShape& shape, JsonDocument& document);

using MemberDecoder = std::function<bool(const JsonValue&)>;
/// Runs decoder on an object member, or on each element of an array member until one fails.
bool DecodeMember(const JsonValue& value, const std::string& name, const MemberDecoder& decoder);
bool DecodeMemberFromString(const std::string& text, const std::string& name, const MemberDecoder& decoder);
/// As above, with the text read as `shape` says (StringToJsonShaped).
bool DecodeMemberFromString(const std::string& text, const std::string& name, const PayloadShape& shape,
                            const MemberDecoder& decoder);

/// A received text as a log line shows it: its first 256 bytes, and its size when it is longer.
/// A reply may be megabytes long, and the log keeps little more than its last two.
std::string ShownPayloadText(const std::string& text);

/// The common shape of the text-level decoders: parse, require an object root
/// holding `member`, then run decoder on that member. Messages name `decoderName`, and show
/// a text whose root is no object as `ShownPayloadText` does.
bool DecodeTextMember(const std::string& text, const char* decoderName, const char* member,
                      const MemberDecoder& decoder);
/// As DecodeTextMember, with decoder run on the root object.
bool DecodeTextRoot(const std::string& text, const char* decoderName, const MemberDecoder& decoder);
/// The same two with the text read into a document of what `shape` reads (parsePayload): a reply
/// whose lists pass the shape's bounds is refused in one line ("<decoderName>: reply refused, ...")
/// and nothing of it is decoded.
bool DecodeTextMember(const std::string& text, const char* decoderName, const char* member, const PayloadShape& shape,
                      const MemberDecoder& decoder);
bool DecodeTextRoot(const std::string& text, const char* decoderName, const PayloadShape& shape,
                    const MemberDecoder& decoder);

/// The member, or null when value is not an object or lacks it.
const JsonValue* FindMember(const JsonValue& value, const char* name);

}  // namespace zuz::com
