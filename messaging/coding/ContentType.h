#pragma once

#include <string>

namespace zuz::com {

/// Content type numbers: how a payload is coded on the wire.
enum ContentTypeNumber : int {
    CONTENT_NONE = 10000,
    CONTENT_TEXT_PLAIN = 10001,
    CONTENT_BASE64 = 10002,
    CONTENT_ZLIB = 10003,
    CONTENT_BASE85 = 10004,
    CONTENT_ESCAPED = 10005,
    CONTENT_ZLIB_BASE85 = 10006,
};

/// The MIME-like text of 10001 to 10006; the empty text for every other number.
const std::string& contentTypeName(int contentType);
/// Exact, case-sensitive match of the six texts; 10000 otherwise.
int contentTypeFromName(const std::string& name);

}  // namespace zuz::com
