#include "messaging/payloads/JsonMembers.h"

#include "framework/json/BoundedJson.h"
#include "framework/logger/Logger.h"
#include "framework/time/DateTimeText.h"
#include "messaging/payloads/PayloadBounds.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace zuz::com {

namespace {

JsonValue copiedString(const std::string& text, JsonAllocator& allocator) {
    return JsonValue(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

}  // namespace

const JsonValue* FindMember(const JsonValue& value, const char* name) {
    if (!value.IsObject()) return nullptr;
    const auto it = value.FindMember(name);
    return it == value.MemberEnd() ? nullptr : &it->value;
}

bool AddStringMember(JsonValue& object, const std::string& name, const std::string& value, JsonAllocator& allocator) {
    if (!object.IsObject()) return false;
    object.AddMember(copiedString(name, allocator), copiedString(value, allocator), allocator);
    return true;
}

bool AddStringMemberIfNotEmpty(JsonValue& object, const std::string& name, const std::string& value,
                               JsonAllocator& allocator) {
    if (value.empty()) return false;
    return AddStringMember(object, name, value, allocator);
}

bool AddTimeMember(JsonValue& object, const std::string& name, std::int64_t time, JsonAllocator& allocator) {
    return AddStringMember(object, name, formatUtcDateTimeCompact(time), allocator);
}

bool AddIntMember(JsonValue& object, const std::string& name, std::int32_t value, JsonAllocator& allocator) {
    if (!object.IsObject()) return false;
    object.AddMember(copiedString(name, allocator), JsonValue(value), allocator);
    return true;
}

bool AddBoolMember(JsonValue& object, const std::string& name, bool value, JsonAllocator& allocator) {
    if (!object.IsObject()) return false;
    object.AddMember(copiedString(name, allocator), JsonValue(value), allocator);
    return true;
}

bool AddStringToArray(JsonValue& array, const std::string& value, JsonAllocator& allocator) {
    if (!array.IsArray()) return false;
    array.PushBack(copiedString(value, allocator), allocator);
    return true;
}

std::string GetStringMember(const JsonValue& value, const std::string& name) {
    const JsonValue* member = FindMember(value, name.c_str());
    if (member == nullptr || !member->IsString()) return std::string();
    return std::string(member->GetString(), member->GetStringLength());
}

std::int64_t GetTimeMember(const JsonValue& value, const std::string& name) {
    const JsonValue* member = FindMember(value, name.c_str());
    if (member == nullptr || !member->IsString()) return -1;
    return parseIsoDateTime(std::string(member->GetString(), member->GetStringLength()), false);
}

bool GetBoolMember(const JsonValue& value, const std::string& name) {
    LogLineTally tally;
    const bool read = GetBoolMember(value, name, tally);
    tally.log();
    return read;
}

bool GetBoolMember(const JsonValue& value, const std::string& name, LogLineTally& tally) {
    const JsonValue* member = FindMember(value, name.c_str());
    if (member != nullptr && member->IsBool()) return member->GetBool();
    tally.add(LOG_ERROR, name + " bool value error");
    return false;
}

std::string JsonToString(const JsonValue& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

namespace {

bool parsed(const JsonParseResult& result) {
    if (!result.ok()) {
        ZUZ_LOG(LOG_ERROR, kDataModule,
                "StringToJson - JSON error at offset " << result.offset << ", code " << result.code << " ("
                                                       << result.message() << ")");
        return false;
    }
    return true;
}

}  // namespace

bool StringToJson(const std::string& text, JsonDocument& document) {
    if (text.empty()) {
        ZUZ_LOG(LOG_WARN, kDataModule, "StringToJson (empty string)");
        return false;
    }
    // Bounded in depth as well as parsed without recursion: a reply of nested brackets would otherwise build
    // a tree many times its size before any decoder could refuse it.
    return parsed(parseJson(text, document));
}

bool StringToJsonObject(const std::string& text, JsonDocument& document) {
    if (text.empty() || jsonRootStart(text) == '{') {
        return StringToJson(text, document);
    }
    // No decoder reads a root of another kind: 4 MB of a number array built into a tree took ten times
    // a real reply of that size. It is only read through, for the same line when it does not parse.
    document.SetNull();
    return parsed(checkJson(text));
}

bool StringToJsonShaped(const std::string& text, const PayloadShape& shape, JsonDocument& document) {
    if (text.empty()) {
        ZUZ_LOG(LOG_WARN, kDataModule, "StringToJson (empty string)");
        return false;
    }
    return parsed(parsePayload(text, shape, document).result);
}

bool DecodeMember(const JsonValue& value, const std::string& name, const MemberDecoder& decoder) {
    if (!value.IsObject()) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeMember " << name << ": parent is not JSON object");
        return false;
    }
    const JsonValue* member = FindMember(value, name.c_str());
    if (member == nullptr) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeMember " << name << ": JSON does not contain " << name);
        return false;
    }
    if (member->IsObject()) return decoder(*member);
    if (member->IsArray()) {
        for (const JsonValue& element : member->GetArray()) {
            if (!decoder(element)) return false;
        }
        return true;
    }
    ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeMember " << name << ": unsupported member type ");
    return false;
}

bool DecodeMemberFromString(const std::string& text, const std::string& name, const MemberDecoder& decoder) {
    JsonDocument document;
    if (!StringToJsonObject(text, document)) return false;
    return DecodeMember(document, name, decoder);
}

bool DecodeMemberFromString(const std::string& text, const std::string& name, const PayloadShape& shape,
                            const MemberDecoder& decoder) {
    JsonDocument document;
    if (!StringToJsonShaped(text, shape, document)) return false;
    return DecodeMember(document, name, decoder);
}

std::string ShownPayloadText(const std::string& text) {
    constexpr std::size_t kShown = 256;
    if (text.size() <= kShown) {
        return text;
    }
    return text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " bytes)";
}

namespace {

bool decodeObjectRoot(const JsonDocument& document, const std::string& text, const char* decoderName,
                      const MemberDecoder& decoder) {
    if (!document.IsObject()) {
        ZUZ_LOG(LOG_ERROR, kDataModule,
                decoderName << ": String does not contain valid JSON object (" << ShownPayloadText(text) << ")");
        return false;
    }
    return decoder(document);
}

MemberDecoder memberOf(const char* decoderName, const char* member, const MemberDecoder& decoder) {
    return [decoderName, member, &decoder](const JsonValue& root) {
        const JsonValue* value = FindMember(root, member);
        if (value == nullptr) {
            ZUZ_LOG(LOG_ERROR, kDataModule, decoderName << ": JSON does not contain " << member);
            return false;
        }
        return decoder(*value);
    };
}

}  // namespace

bool DecodeTextRoot(const std::string& text, const char* decoderName, const MemberDecoder& decoder) {
    JsonDocument document;
    if (!StringToJsonObject(text, document)) return false;
    return decodeObjectRoot(document, text, decoderName, decoder);
}

bool DecodeTextRoot(const std::string& text, const char* decoderName, const PayloadShape& shape,
                    const MemberDecoder& decoder) {
    if (text.empty()) {
        ZUZ_LOG(LOG_WARN, kDataModule, "StringToJson (empty string)");
        return false;
    }
    JsonDocument document;
    const PayloadParse read = parsePayload(text, shape, document);
    if (!parsed(read.result)) return false;
    if (!read.beyond.empty()) {
        logRefusedReply(decoderName, read.beyond);
        return false;
    }
    return decodeObjectRoot(document, text, decoderName, decoder);
}

bool DecodeTextMember(const std::string& text, const char* decoderName, const char* member,
                      const MemberDecoder& decoder) {
    return DecodeTextRoot(text, decoderName, memberOf(decoderName, member, decoder));
}

bool DecodeTextMember(const std::string& text, const char* decoderName, const char* member, const PayloadShape& shape,
                      const MemberDecoder& decoder) {
    return DecodeTextRoot(text, decoderName, shape, memberOf(decoderName, member, decoder));
}

}  // namespace zuz::com
