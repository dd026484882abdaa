#pragma once

#include <string>
#include <vector>

namespace zuz::com {

/// Backslash escapes for line ends and quotes, "\xHH" for bytes outside "!".."~".
bool escapeContent(const std::vector<char>& in, std::vector<char>& out);
/// Throws std::runtime_error on an unescaped quote, a bad escape or a control byte;
/// an escape cut off by the end of the input is dropped.
bool DecodeContentEscaped(const std::vector<char>& in, std::vector<char>& out);

/// 'c' for printable ASCII, else "[0xHH]".
std::string describeCharacter(char c);

}  // namespace zuz::com
