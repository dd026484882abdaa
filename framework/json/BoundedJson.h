#pragma once

#include <rapidjson/error/error.h>
#include <rapidjson/fwd.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zuz {

/// The deepest nesting of arrays and objects that parseJson reads, and the readers of JSON events that
/// bound themselves: [] is one level, {"a":[]} two, a lone number none. The documents the program reads
/// nest a few levels (the customization five, property files three, the deepest payloads about ten), so
/// 128 leaves room for many times any of them, and keeps what still walks a parsed tree by recursion
/// (rapidjson's writers, nested property sets when they are copied or freed) within a few kilobytes of
/// stack on any thread.
inline constexpr std::size_t kMaxJsonDepth = 128;

/// The nesting of a reader's events, for a handler that reads them itself: refuses the array or object one
/// level past the bound, so that the reader stops there (rapidjson names that kParseErrorTermination).
class JsonDepthBound {
public:
    explicit JsonDepthBound(std::size_t maxDepth = kMaxJsonDepth) : mMaxDepth(maxDepth) {}

    /// At the start of an array or object; false for the one past the bound.
    bool enter() {
        if (mDepth == mMaxDepth) {
            mPassed = true;
            return false;
        }
        ++mDepth;
        return true;
    }
    /// At the end of an array or object.
    void leave() { --mDepth; }
    bool passed() const { return mPassed; }

private:
    const std::size_t mMaxDepth;
    std::size_t mDepth = 0;
    bool mPassed = false;
};

/// How parseJson ended: rapidjson's error code and the byte offset where the parser stopped, as a
/// document's own parse reports them.
struct JsonParseResult {
    rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
    std::size_t offset = 0;
    /// The parser was stopped at an array or object one level deeper than the bound (rapidjson names
    /// that kParseErrorTermination).
    bool tooDeep = false;
    /// The bound the document was read under.
    std::size_t maxDepth = kMaxJsonDepth;

    bool ok() const { return code == rapidjson::kParseErrorNone; }
    /// The parser's English words for the error, or those of the depth bound.
    std::string message() const;
};

/// Parses text as strict JSON into document, as rapidjson::Document::Parse(data, size) does (a leading UTF-8
/// byte order mark skipped, a NUL taken as the end), but with rapidjson's iterative parser, so that no
/// depth of nesting costs stack, and refusing a document nested deeper than maxDepth as one that does not
/// parse. Use it for every text from outside or from a stored file.
///
/// On failure the document keeps its earlier value, and its own HasParseError() says nothing: the result
/// tells.
JsonParseResult parseJson(std::string_view text, rapidjson::Document& document, std::size_t maxDepth = kMaxJsonDepth);

/// Reads text as parseJson does and ends as it would, without building anything: for a text that is read
/// only to learn whether and where it fails, at a small share of the cost of its document.
JsonParseResult checkJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

/// The first byte of text's root value as parseJson reads it (after a UTF-8 byte order mark and JSON white
/// space), or '\0' when there is none: '{' for an object, whatever follows.
char jsonRootStart(std::string_view text);

}  // namespace zuz
