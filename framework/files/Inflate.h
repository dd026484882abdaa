#pragma once

#include <cstdint>
#include <string>

namespace Zava {

constexpr std::uint64_t defaultMaxInflatedSize = 512ull * 1024 * 1024;

/// Inflates a zlib-format file (not gzip). Succeeds only when the whole compressed
/// stream was read; on any failure no destination is left and the source is kept,
/// whatever `removeSource` says. Output beyond `maxInflatedSize` is a failure.
bool InflateFile(const std::string& source, const std::string& destination, bool removeSource,
                 std::uint64_t maxInflatedSize = defaultMaxInflatedSize);

/// Logs the line for a zlib code or a platform error number; 0 and 1 log nothing.
void ReportZlibError(const std::string& path, int code);

}  // namespace Zava
