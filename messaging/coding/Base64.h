#pragma once

#include <vector>

namespace zuz::com {

/// RFC 4648 base64 with "=" padding and no line breaks.
bool encodeBase64(const std::vector<char>& in, std::vector<char>& out);
/// Stops without error at the first "=" or character outside the alphabet; never fails.
bool decodeBase64(const std::vector<char>& in, std::vector<char>& out);

}  // namespace zuz::com
