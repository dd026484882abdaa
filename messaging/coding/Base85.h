#pragma once

#include <cstddef>
#include <vector>

namespace zuz::com {

/// Ascii85 digits without delimiters; "z" for a whole group of zero bytes.
/// capacity is the buffer size on entry and the written length on return.
/// Returns 0, or -1 when the buffer is below 5/4 of the input length.
int b85encode(char* out, std::size_t& capacity, const char* in, std::size_t length);
/// Never writes past capacity. Returns 0, or -1 when the buffer is below 4/5
/// of the input length or the decoded bytes do not fit.
int b85decode(char* out, std::size_t& capacity, const char* in, std::size_t length);

/// Room that b85decode needs for the whole decoded text.
std::size_t b85decodedLength(const char* in, std::size_t length);

bool encodeBase85(const std::vector<char>& in, std::vector<char>& out);
/// Never fails on content: characters are not validated and groups wrap.
bool decodeBase85(const std::vector<char>& in, std::vector<char>& out);

}  // namespace zuz::com
