#include "messaging/payloads/WxDescriptorCodec.h"

#include "framework/logger/Logger.h"

namespace zuz::com {

namespace {

void logError(const char* text) { ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeWxDescriptor: " << text); }

JsonValue encodeEntries(const std::map<std::string, WxTileEntry>& entries, JsonAllocator& allocator) {
    JsonValue array(rapidjson::kArrayType);
    for (const auto& [id, entry] : entries) {
        JsonValue tile(rapidjson::kObjectType);
        AddStringMember(tile, "ID", id, allocator);
        AddStringMemberIfNotEmpty(tile, "File", entry.file, allocator);
        AddStringMemberIfNotEmpty(tile, "Dir", entry.dir, allocator);
        AddStringMemberIfNotEmpty(tile, "DescFile", entry.descFile, allocator);
        AddStringMemberIfNotEmpty(tile, "DescDir", entry.descDir, allocator);
        array.PushBack(tile, allocator);
    }
    return array;
}

/// False when the member is present but not an array; out is null when absent.
bool optionalArray(const JsonValue& object, const char* name, const JsonValue*& out) {
    out = FindMember(object, name);
    return out == nullptr || out->IsArray();
}

void decodeEntries(const JsonValue& array, bool fragments, WxFrame& frame) {
    for (const JsonValue& element : array.GetArray()) {
        if (!element.IsObject()) {
            logError(fragments ? "jsonWxFragment is not valid JSON object" : "jsonWxTile is not valid JSON object");
            continue;
        }
        const std::string id = GetStringMember(element, "ID");
        if (id.empty()) {
            logError(fragments ? "empty or missing fragment ID" : "empty or missing tile ID");
            continue;
        }
        const WxTileEntry entry(GetStringMember(element, "File"), GetStringMember(element, "Dir"),
                                GetStringMember(element, "DescFile"), GetStringMember(element, "DescDir"));
        if (fragments) {
            frame.mergeFragment(id, entry);
        } else {
            frame.mergeTile(id, entry);
        }
    }
}

bool decodeFrame(const JsonValue& element, WxIssue& issue) {
    if (!element.IsObject()) {
        logError("jsonWxFrame is not valid JSON object");
        return false;
    }
    const JsonValue* validity = FindMember(element, "Validity");
    if (validity == nullptr) {
        logError("jsonWxFrame has no member Validity");
        return false;
    }
    const JsonValue* tiles = nullptr;
    if (!optionalArray(element, "Tiles", tiles)) {
        logError("jsonWxFrameTiles is not array");
        return false;
    }
    WxFrame frame;
    if (tiles != nullptr) decodeEntries(*tiles, false, frame);
    const JsonValue* fragments = nullptr;
    if (!optionalArray(element, "Fragments", fragments)) {
        logError("jsonWxFrameFragments is not array");
        return false;
    }
    if (fragments != nullptr) decodeEntries(*fragments, true, frame);
    issue.mergeFrame(WxTimeRange(GetTimeMember(*validity, "From"), GetTimeMember(*validity, "To")), frame);
    return true;
}

void decodeIssue(const JsonValue& element, const std::string& productName, WxProductIssues& issues) {
    if (!element.IsObject()) {
        logError("jsonWxIssue is not valid JSON object");
        return;
    }
    const std::string time = GetStringMember(element, "Time");
    if (time.empty()) {
        logError("invalid or missing wx issue time");
        return;
    }
    const JsonValue* frames = nullptr;
    if (!optionalArray(element, "Frames", frames)) {
        logError("jsonWxProductFrames is not array");
        return;
    }
    WxIssue issue;
    if (frames != nullptr) {
        for (const JsonValue& frame : frames->GetArray()) decodeFrame(frame, issue);
    }
    issues.mergeIssue(WxTimeRange(GetTimeMember(element, "Time")), issue, productName);
}

}  // namespace

void EncodeWxDescriptor(const WxDescriptor& descriptor, JsonDocument& document) {
    JsonAllocator& allocator = document.GetAllocator();
    JsonValue products(rapidjson::kArrayType);
    for (const auto& [type, issues] : descriptor) {
        JsonValue product(rapidjson::kObjectType);
        AddStringMember(product, "Type", type, allocator);
        JsonValue issueArray(rapidjson::kArrayType);
        for (const auto& [issueKey, issue] : issues) {
            JsonValue issueObject(rapidjson::kObjectType);
            AddTimeMember(issueObject, "Time", issueKey.start, allocator);
            JsonValue frames(rapidjson::kArrayType);
            for (const auto& [validity, frame] : issue) {
                JsonValue frameObject(rapidjson::kObjectType);
                JsonValue validityObject(rapidjson::kObjectType);
                AddTimeMember(validityObject, "From", validity.start, allocator);
                AddTimeMember(validityObject, "To", validity.end, allocator);
                frameObject.AddMember("Validity", validityObject, allocator);
                frameObject.AddMember("Tiles", encodeEntries(frame.tiles, allocator), allocator);
                if (!frame.fragments.empty()) {
                    frameObject.AddMember("Fragments", encodeEntries(frame.fragments, allocator), allocator);
                }
                frames.PushBack(frameObject, allocator);
            }
            issueObject.AddMember("Frames", frames, allocator);
            issueArray.PushBack(issueObject, allocator);
        }
        product.AddMember("Issues", issueArray, allocator);
        products.PushBack(product, allocator);
    }
    JsonValue weather(rapidjson::kObjectType);
    weather.AddMember("Products", products, allocator);
    if (!document.IsObject()) document.SetObject();
    document.AddMember("Weather", weather, allocator);
}

bool DecodeWxDescriptor(const JsonValue& weather, WxDescriptor& descriptor) {
    if (!weather.IsObject()) {
        logError("jsonWxDescriptor is not  valid JSON object");
        return false;
    }
    const JsonValue* products = FindMember(weather, "Products");
    if (products == nullptr) return true;
    if (!products->IsArray()) {
        logError("jsonWxProducts is not array");
        return false;
    }
    for (const JsonValue& element : products->GetArray()) {
        if (!element.IsObject()) {
            logError("jsonWxProduct is not valid JSON object");
            continue;
        }
        const std::string type = GetStringMember(element, "Type");
        if (type.empty()) {
            logError("invalid or missing wx product Type");
            continue;
        }
        const JsonValue* issueArray = nullptr;
        if (!optionalArray(element, "Issues", issueArray)) {
            logError("jsonWxIssues is not array");
            continue;
        }
        WxProductIssues issues;
        if (issueArray != nullptr) {
            for (const JsonValue& issue : issueArray->GetArray()) decodeIssue(issue, type, issues);
        }
        descriptor.mergeProduct(type, issues);
    }
    return true;
}

bool DecodeWxDescriptor(const std::string& text, WxDescriptor& descriptor) {
    return DecodeTextMember(text, "DecodeWxDescriptor", "Weather",
                            [&descriptor](const JsonValue& weather) { return DecodeWxDescriptor(weather, descriptor); });
}

}  // namespace zuz::com
