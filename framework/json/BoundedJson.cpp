#include "framework/json/BoundedJson.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstdint>

namespace zuz {

namespace {

/// Hands the reader's events on to the document being built, and stops the reader at the first array or
/// object past the bound.
class DepthBoundedHandler {
public:
    DepthBoundedHandler(rapidjson::Document& document, std::size_t maxDepth) : mDocument(document), mDepth(maxDepth) {}

    bool tooDeep() const { return mDepth.passed(); }

    bool Null() { return mDocument.Null(); }
    bool Bool(bool b) { return mDocument.Bool(b); }
    bool Int(int i) { return mDocument.Int(i); }
    bool Uint(unsigned u) { return mDocument.Uint(u); }
    bool Int64(std::int64_t i) { return mDocument.Int64(i); }
    bool Uint64(std::uint64_t u) { return mDocument.Uint64(u); }
    bool Double(double d) { return mDocument.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return mDocument.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return mDocument.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return mDocument.Key(text, length, copy); }
    bool StartObject() { return mDepth.enter() && mDocument.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        mDepth.leave();
        return mDocument.EndObject(members);
    }
    bool StartArray() { return mDepth.enter() && mDocument.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        mDepth.leave();
        return mDocument.EndArray(elements);
    }

private:
    rapidjson::Document& mDocument;
    JsonDepthBound mDepth;
};

/// Takes every event of the reader and keeps nothing, stopping it at the first array or object past the bound.
class DepthBoundedChecker : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DepthBoundedChecker> {
public:
    explicit DepthBoundedChecker(std::size_t maxDepth) : mDepth(maxDepth) {}

    bool tooDeep() const { return mDepth.passed(); }

    bool StartObject() { return mDepth.enter(); }
    bool EndObject(rapidjson::SizeType) {
        mDepth.leave();
        return true;
    }
    bool StartArray() { return mDepth.enter(); }
    bool EndArray(rapidjson::SizeType) {
        mDepth.leave();
        return true;
    }

private:
    JsonDepthBound mDepth;
};

}  // namespace

std::string JsonParseResult::message() const {
    if (tooDeep) {
        return "The document nests arrays and objects deeper than " + std::to_string(maxDepth) + " levels.";
    }
    return rapidjson::GetParseError_En(code);
}

JsonParseResult parseJson(std::string_view text, rapidjson::Document& document, std::size_t maxDepth) {
    DepthBoundedHandler handler(document, maxDepth);
    rapidjson::ParseResult parsed;
    // The document's own Parse cannot take a handler between the reader and itself; Populate hands the
    // reader's events to it the same way and keeps the value only when they end in one whole document.
    auto generator = [&text, &handler, &parsed](rapidjson::Document&) {
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        rapidjson::Reader reader;
        parsed = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        return !parsed.IsError();
    };
    document.Populate(generator);
    JsonParseResult result;
    result.code = parsed.Code();
    result.offset = parsed.Offset();
    result.tooDeep = handler.tooDeep();
    result.maxDepth = maxDepth;
    return result;
}

JsonParseResult checkJson(std::string_view text, std::size_t maxDepth) {
    DepthBoundedChecker handler(maxDepth);
    rapidjson::MemoryStream bytes(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
    JsonParseResult result;
    result.code = parsed.Code();
    result.offset = parsed.Offset();
    result.tooDeep = handler.tooDeep();
    result.maxDepth = maxDepth;
    return result;
}

char jsonRootStart(std::string_view text) {
    // As the reader's stream skips a byte order mark: each of its three bytes where it stands.
    for (const char mark : {'\xEF', '\xBB', '\xBF'}) {
        if (!text.empty() && text.front() == mark) {
            text.remove_prefix(1);
        }
    }
    const std::size_t start = text.find_first_not_of(" \t\n\r");
    return start == std::string_view::npos ? '\0' : text[start];
}

}  // namespace zuz
