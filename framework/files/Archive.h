#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zava {

/// Bounds that keep a hostile or broken package from filling the disk.
struct ArchiveLimits {
    static constexpr std::uint64_t defaultMaxSize = 512ull * 1024 * 1024;
    /// Largest entry extracted, by declared and by actual size.
    std::uint64_t maxEntrySize = defaultMaxSize;
};

/// Statuses of an extraction beside 0 (success), libzip's error codes (archive
/// cannot be opened) and the result of closing the archive.
enum ExtractStatus : std::int32_t {
    EXTRACT_OK = 0,
    EXTRACT_ENTRY_OPEN_ERROR = 100,
    EXTRACT_ENTRY_REFUSED = 101,
    EXTRACT_ENTRY_READ_ERROR = 102,
    EXTRACT_ENTRY_WRITE_ERROR = 103,
};

struct ExtractionResult {
    /// Paths written, in archive order (folder entries included).
    std::vector<std::string> paths;
    std::int32_t status = EXTRACT_OK;
};

/// Extracts every entry under `destination`. Entry names are untrusted: an absolute
/// name, "..", a backslash, a link or an oversized entry stops the extraction with
/// EXTRACT_ENTRY_REFUSED and nothing is written outside the destination. Without
/// `overwrite` an existing file gets a sibling "name(1).ext", "name(2).ext", ...
ExtractionResult ExtractArchive(const std::string& archivePath, const std::string& destination, bool overwrite,
                                const ArchiveLimits& limits = {});
std::int32_t ExtractArchiveStatus(const std::string& archivePath, const std::string& destination, bool overwrite,
                                  const ArchiveLimits& limits = {});

}  // namespace Zava
