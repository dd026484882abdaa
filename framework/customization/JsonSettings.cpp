/*
 * Parses a JSON text, replaces the values of existing members and writes the result back as
 * indented text. Each setting's dotted path is walked from the root by memberAt, which returns a
 * reference into the parsed document for withJsonSettings to change in place. An unknown path
 * throws, so the caller gets either all changes or none.
 */
#include "framework/customization/JsonSettings.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <stdexcept>

namespace zuz {
namespace {

rapidjson::Value& memberAt(rapidjson::Value& root, const std::string& path) {
    rapidjson::Value* at = &root;
    std::size_t begin = 0;
    // For "aid.utas.enabled" the ends are 3, 8 and 16; begin then becomes 17, past the length of
    // 16, and the loop stops.
    while (begin <= path.size()) {
        const std::size_t end = std::min(path.find('.', begin), path.size());
        const std::string name = path.substr(begin, end - begin);
        if (!at->IsObject() || !at->HasMember(name.c_str())) {
            throw std::invalid_argument("JSON document has no member " + path);
        }
        at = &(*at)[name.c_str()];
        begin = end + 1;
    }
    return *at;
}

}  // namespace

std::string withJsonSettings(std::string_view document, const std::vector<JsonSetting>& settings, unsigned indent) {
    rapidjson::Document parsed;
    parsed.Parse(document.data(), document.size());
    if (parsed.HasParseError()) {
        throw std::invalid_argument("JSON document does not parse");
    }
    for (const JsonSetting& setting : settings) {
        rapidjson::Value& member = memberAt(parsed, setting.path);
        if (const bool* flag = std::get_if<bool>(&setting.value)) {
            member.SetBool(*flag);
        } else {
            // Passing the allocator makes RapidJSON copy the text into the document.
            member.SetString(std::get<std::string>(setting.value).c_str(), parsed.GetAllocator());
        }
    }
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', indent);
    parsed.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace zuz
