#include "PeltoCore/PeltoSer/include/JsonUtils.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "framework/files/FileContents.h"
#include "framework/json/BoundedJson.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace zuz {

namespace {

/// Property and JSON files are configuration, a few kilobytes each.
constexpr std::size_t kMaxJsonFileBytes = 16 * 1024 * 1024;

}  // namespace

void loadJsonFile(const std::string& path, rapidjson::Document& doc) {
    std::string content;
    const Zava::BoundedRead read = Zava::ReadRegularFile(path, kMaxJsonFileBytes, content);
    if (read != Zava::BoundedRead::Ok) {
        // What "Cannot open" alone does not tell: a FIFO or folder in the file's place, or the limit.
        const std::string reason = read == Zava::BoundedRead::TooLarge || read == Zava::BoundedRead::NotRegularFile
                                       ? "(" + Zava::describeFailedRead(read, kMaxJsonFileBytes) + ")"
                                       : std::string();
        ZUZ_RAISE("Cannot open: " << "fname=\"" << path << "\" " << reason);
    }
    // Parsed up to the first NUL, as a C text; the document copies its strings.
    if (const JsonParseResult result = parseJson(content.c_str(), doc); !result.ok()) {
        // The parser's words, and where a person finds the fault in an editor (the offset counts bytes).
        const TextPosition at = textPositionOfOffset(content, result.offset);
        ZUZ_RAISE("Json parse error at line " << at.line << ", column " << at.column << ": " << result.message());
    }
}

TextPosition textPositionOfOffset(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    const std::size_t lastBreak = before.rfind('\n');
    TextPosition position;
    position.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    position.column = before.size() - (lastBreak == std::string_view::npos ? 0 : lastBreak + 1) + 1;
    return position;
}

}  // namespace zuz

rapidjson::Value& addJsonStringMember(rapidjson::Value& object, const std::string& name, const std::string& value,
                                      zuz::JsonAllocator& allocator) {
    rapidjson::Value jsonName(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), allocator);
    rapidjson::Value jsonValue(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), allocator);
    object.AddMember(jsonName, jsonValue, allocator);
    return object;
}
