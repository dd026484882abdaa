/*
 * Builds the text body of an ACARS message: an optional block of JSON strings followed directly by
 * the payload. Entries live in a vector, so the block keeps the order in which keys were first
 * set. The payload is appended as it is, without escaping.
 */
#include "messaging/acars/AcarsBody.h"

#include <algorithm>
#include <cstdio>

namespace zuz::com {

namespace {

void appendJsonString(std::string& text, std::string_view value) {
    text += '"';
    for (const char c : value) {
        // Where char is signed, bytes from 0x80 up would compare as less than 0x20 and be escaped;
        // as unsigned they pass unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    text += '"';
}

}  // namespace

void AcarsBody::setMeta(Meta& meta, const std::string& key, const std::string& value) {
    const auto entry = std::find_if(meta.begin(), meta.end(), [&key](const auto& e) { return e.first == key; });
    if (entry != meta.end()) {
        entry->second = value;
    } else {
        meta.emplace_back(key, value);
    }
}

void AcarsBody::appendMetaEntry(std::string& text, std::string_view key, std::string_view value, bool first) {
    if (!first) {
        text += ',';
    }
    appendJsonString(text, key);
    text += ':';
    appendJsonString(text, value);
}

void AcarsBody::appendMetaBlock(std::string& text, const Meta& meta) {
    if (meta.empty()) {
        return;
    }
    text += '{';
    for (std::size_t i = 0; i < meta.size(); ++i) {
        appendMetaEntry(text, meta[i].first, meta[i].second, i == 0);
    }
    text += '}';
}

std::string AcarsBody::shorter(const Meta& meta, std::string_view payload) {
    std::string body;
    appendMetaBlock(body, meta);
    body.append(payload);
    return body;
}

}  // namespace zuz::com
