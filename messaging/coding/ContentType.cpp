/*
 * Translates between content type numbers and their MIME-like texts by a linear search of one
 * table, so both directions stay in step. The number 10000 has no row of its own.
 */
#include "messaging/coding/ContentType.h"

#include <array>
#include <utility>

namespace zuz::com {

namespace {

const std::array<std::pair<int, std::string>, 6>& names() {
    static const std::array<std::pair<int, std::string>, 6> table = {{
        {CONTENT_TEXT_PLAIN, "text/plain"},
        {CONTENT_BASE64, "application/x-base64"},
        {CONTENT_ZLIB, "application/x-zlib"},
        {CONTENT_BASE85, "application/x-base85"},
        {CONTENT_ESCAPED, "application/x-escaped"},
        {CONTENT_ZLIB_BASE85, "application/x-zlib-base85"},
    }};
    return table;
}

}  // namespace

const std::string& contentTypeName(int contentType) {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string empty;
    for (const auto& [number, text] : names()) {
        if (number == contentType) return text;
    }
    return empty;
}

int contentTypeFromName(const std::string& name) {
    for (const auto& [number, text] : names()) {
        if (text == name) return number;
    }
    return CONTENT_NONE;
}

}  // namespace zuz::com
