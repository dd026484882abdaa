/*
 * Converts weather descriptors between the in-memory WxDescriptor and JSON, nested as products,
 * issues, frames, then tiles and fragments. Both decode overloads hold the input to the descriptor
 * bounds first and then share one decoding pass, which builds each level in a local object and
 * merges it into its parent only once its own checks have passed. A malformed element is skipped
 * and counted while its siblings are still read; a wrong outer structure or a passed bound fails
 * the decode before anything is merged, so a false result leaves the caller's descriptor as it
 * was. Encoding writes the same member names that decoding looks up, so the two must change
 * together.
 */
#include "messaging/payloads/WxDescriptorCodec.h"

#include "framework/logger/Logger.h"
#include "messaging/payloads/WxDescriptorBounds.h"

#include <array>
#include <cstdint>
#include <utility>

namespace zuz::com {

namespace {

void logError(const std::string& text) { ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeWxDescriptor: " << text); }

/// Why an element was skipped, in the order of the descriptor's levels.
enum class Skip {
    ProductNotObject,
    ProductType,
    IssuesNotArray,
    IssueNotObject,
    IssueTime,
    FramesNotArray,
    FrameNotObject,
    FrameValidity,
    TilesNotArray,
    FragmentsNotArray,
    TileNotObject,
    TileId,
    FragmentNotObject,
    FragmentId,
    // Not a reason but the number of them: it sizes the text table and the counters, so it must
    // stay last and must not be passed to add(), where it would index one past the end.
    Count,
};

// Indexed by the value of Skip, so the order must match the enum. A text too few still compiles
// and leaves a null pointer in the last slot, which log() would then use as a string.
constexpr std::array<const char*, static_cast<std::size_t>(Skip::Count)> kSkipTexts = {
    "jsonWxProduct is not valid JSON object",
    "invalid or missing wx product Type",
    "jsonWxIssues is not array",
    "jsonWxIssue is not valid JSON object",
    "invalid or missing wx issue time",
    "jsonWxProductFrames is not array",
    "jsonWxFrame is not valid JSON object",
    "jsonWxFrame has no member Validity",
    "jsonWxFrameTiles is not array",
    "jsonWxFrameFragments is not array",
    "jsonWxTile is not valid JSON object",
    "empty or missing tile ID",
    "jsonWxFragment is not valid JSON object",
    "empty or missing fragment ID",
};

/// The elements one descriptor skips, told once for each reason with their number: a line for
/// each would flood the log (and push out what an issue report sends) with a single reply.
class SkippedElements {
public:
    void add(Skip why) { ++mCounts[static_cast<std::size_t>(why)]; }

    // Three tiles without an ID give one line, "empty or missing tile ID (3 times)"; a single one
    // gives the text without a number, and a reason that never occurred gives no line.
    void log() const {
        for (std::size_t i = 0; i < mCounts.size(); ++i) {
            if (mCounts[i] == 1) {
                logError(kSkipTexts[i]);
            } else if (mCounts[i] > 1) {
                logError(std::string(kSkipTexts[i]) + " (" + std::to_string(mCounts[i]) + " times)");
            }
        }
    }

private:
    // The braces zero the counters; without them add() would increment indeterminate values.
    std::array<std::uint64_t, static_cast<std::size_t>(Skip::Count)> mCounts{};
};

// Writes the ID even when it is empty but leaves out the other members when they are. Values are
// allocated from the caller's document allocator, because PushBack and AddMember move them into
// that document instead of copying.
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

// The flag selects both the skip reasons and the target map, as tiles and fragments share one
// element layout. The array must already be known to be one, since GetArray() requires it.
void decodeEntries(const JsonValue& array, bool fragments, WxFrame& frame, SkippedElements& skipped) {
    for (const JsonValue& element : array.GetArray()) {
        if (!element.IsObject()) {
            skipped.add(fragments ? Skip::FragmentNotObject : Skip::TileNotObject);
            continue;
        }
        const std::string id = GetStringMember(element, "ID");
        if (id.empty()) {
            skipped.add(fragments ? Skip::FragmentId : Skip::TileId);
            continue;
        }
        // Four strings passed by position: swapping two of them would still compile.
        const WxTileEntry entry(GetStringMember(element, "File"), GetStringMember(element, "Dir"),
                                GetStringMember(element, "DescFile"), GetStringMember(element, "DescDir"));
        if (fragments) {
            frame.mergeFragment(id, entry);
        } else {
            frame.mergeTile(id, entry);
        }
    }
}

// Fills a local frame and merges it last, so each early return drops the whole frame and leaves
// the issue untouched.
void decodeFrame(const JsonValue& element, WxIssue& issue, SkippedElements& skipped) {
    if (!element.IsObject()) {
        skipped.add(Skip::FrameNotObject);
        return;
    }
    const JsonValue* validity = FindMember(element, "Validity");
    if (validity == nullptr) {
        skipped.add(Skip::FrameValidity);
        return;
    }
    const JsonValue* tiles = nullptr;
    if (!optionalArray(element, "Tiles", tiles)) {
        skipped.add(Skip::TilesNotArray);
        return;
    }
    WxFrame frame;
    if (tiles != nullptr) decodeEntries(*tiles, false, frame, skipped);
    // Checked after the tiles are decoded, so their skips stay counted even if the frame is then
    // dropped: a tile without an ID beside a "Fragments" that is a string logs both reasons.
    const JsonValue* fragments = nullptr;
    if (!optionalArray(element, "Fragments", fragments)) {
        skipped.add(Skip::FragmentsNotArray);
        return;
    }
    if (fragments != nullptr) decodeEntries(*fragments, true, frame, skipped);
    issue.mergeFrame(WxTimeRange(GetTimeMember(*validity, "From"), GetTimeMember(*validity, "To")), std::move(frame));
}

void decodeIssue(const JsonValue& element, const std::string& productName, WxProductIssues& issues,
                 SkippedElements& skipped) {
    if (!element.IsObject()) {
        skipped.add(Skip::IssueNotObject);
        return;
    }
    // The type test must come before the length test, as GetStringLength() requires a string. Only
    // an absent, non-string or empty time is skipped here.
    if (const JsonValue* time = FindMember(element, "Time");
        time == nullptr || !time->IsString() || time->GetStringLength() == 0) {
        skipped.add(Skip::IssueTime);
        return;
    }
    const JsonValue* frames = nullptr;
    if (!optionalArray(element, "Frames", frames)) {
        skipped.add(Skip::FramesNotArray);
        return;
    }
    WxIssue issue;
    if (frames != nullptr) {
        for (const JsonValue& frame : frames->GetArray()) decodeFrame(frame, issue, skipped);
    }
    // Reached without "Frames" too, or with every frame skipped: the issue is then merged empty.
    issues.mergeIssue(WxTimeRange(GetTimeMember(element, "Time")), std::move(issue), productName);
}

/// Decodes a "Weather" value already held to the bounds.
bool decodeWithinBounds(const JsonValue& weather, WxDescriptor& descriptor) {
    if (!weather.IsObject()) {
        logError("jsonWxDescriptor is not  valid JSON object");
        return false;
    }
    const JsonValue* products = FindMember(weather, "Products");
    // No "Products" member is a valid descriptor that names nothing: success, with nothing merged.
    if (products == nullptr) return true;
    if (!products->IsArray()) {
        logError("jsonWxProducts is not array");
        return false;
    }
    SkippedElements skipped;
    for (const JsonValue& element : products->GetArray()) {
        if (!element.IsObject()) {
            skipped.add(Skip::ProductNotObject);
            continue;
        }
        const std::string type = GetStringMember(element, "Type");
        if (type.empty()) {
            skipped.add(Skip::ProductType);
            continue;
        }
        const JsonValue* issueArray = nullptr;
        if (!optionalArray(element, "Issues", issueArray)) {
            skipped.add(Skip::IssuesNotArray);
            continue;
        }
        WxProductIssues issues;
        if (issueArray != nullptr) {
            for (const JsonValue& issue : issueArray->GetArray()) decodeIssue(issue, type, issues, skipped);
        }
        descriptor.mergeProduct(type, std::move(issues));
    }
    // Told once after the last product, so the numbers cover the whole descriptor. Skipped
    // elements do not change the result, which is still true.
    skipped.log();
    return true;
}

void logRefusal(WxDescriptorRefusal refusal) {
    logError("descriptor refused, " + refusalText(refusal) + "; nothing of it is read");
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
                // "Tiles" is written even when empty, "Fragments" only when there are some; the
                // decoder takes an absent list as an empty one.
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
    // AddMember requires an object. A document that already is one keeps its other members, and
    // since AddMember does not look for duplicates, it should not hold a "Weather" yet.
    if (!document.IsObject()) document.SetObject();
    document.AddMember("Weather", weather, allocator);
}

bool DecodeWxDescriptor(const JsonValue& weather, WxDescriptor& descriptor) {
    // The walk counts the missing root object as one value, so with a limit of 1,000,000 a
    // "Weather" value may hold 999,999 values, itself included. Members beside "Weather" are not
    // counted here, whereas the text overload counts them.
    if (const WxDescriptorRefusal refusal = checkWxDescriptorValue(weather); refusal != WxDescriptorRefusal::None) {
        logRefusal(refusal);
        return false;
    }
    return decodeWithinBounds(weather, descriptor);
}

bool DecodeWxDescriptor(const std::string& text, WxDescriptor& descriptor) {
    // Held to the bounds while it is parsed: the parsed document of a hostile text alone can take
    // hundreds of megabytes.
    JsonDocument document;
    const WxDescriptorParse parse = parseWxDescriptor(text, document);
    // Must be tested before the parsed flag, which is false for a refused text as well: the other
    // way round, a refused text would be parsed a second time without the bounds.
    if (parse.refusal != WxDescriptorRefusal::None) {
        logRefusal(parse.refusal);
        return false;
    }
    if (!parse.parsed) {
        // Within the bounds up to where it breaks: parsed again to be told as every broken text is.
        JsonDocument broken;
        // The result is not used; the decode fails whatever this call returns.
        StringToJson(text, broken);
        return false;
    }
    if (!document.IsObject()) {
        logError("String does not contain valid JSON object (" + ShownPayloadText(text) + ")");
        return false;
    }
    const JsonValue* weather = FindMember(document, "Weather");
    if (weather == nullptr) {
        logError("JSON does not contain Weather");
        return false;
    }
    // Goes straight to the shared pass, as the bounds were already applied during the parse and a
    // second walk would only repeat the count. The value lies inside the local document, which has
    // to outlive this call.
    return decodeWithinBounds(*weather, descriptor);
}

}  // namespace zuz::com
