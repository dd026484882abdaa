#pragma once

#include <cstddef>
#include <vector>

namespace zuz::com {

/// One-pass zlib-format deflate at level 1. Throws std::runtime_error when zlib fails.
bool deflateContent(const std::vector<char>& in, std::vector<char>& out);
/// zlib-format inflate; bytes after the stream are ignored. Throws std::runtime_error
/// on a damaged or truncated stream and when the output would exceed the inflate limit.
bool inflateContent(const std::vector<char>& in, std::vector<char>& out);
bool inflateContent(const std::vector<char>& in, std::vector<char>& out, std::size_t limit);

/// Largest inflated payload accepted from the wire, so that a small hostile
/// payload cannot exhaust memory. Default 256 MiB.
inline constexpr std::size_t kDefaultInflateLimit = std::size_t{256} * 1024 * 1024;
std::size_t inflateLimit();
void setInflateLimit(std::size_t bytes);

}  // namespace zuz::com
