#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Zava {

/// Bounds that keep a hostile or broken package from filling the disk. The defaults are
/// far above any weather package; an intake that expects less passes smaller ones.
struct ArchiveLimits {
    static constexpr std::uint64_t defaultMaxSize = 512ull * 1024 * 1024;
    static constexpr std::uint64_t defaultMaxTotalSize = 2ull * 1024 * 1024 * 1024;
    static constexpr std::uint64_t defaultMaxEntries = 100000;
    /// Largest entry extracted, by declared and by actual size (inflated size for inflated entries).
    std::uint64_t maxEntrySize = defaultMaxSize;
    /// Largest sum of all entries: by declared sizes before anything is written, and by
    /// what actually comes out while writing. With an inflation ratio, an archive may also
    /// unpack to no more than that ratio times its own size (`totalFor`).
    std::uint64_t maxTotalSize = defaultMaxTotalSize;
    /// Most entries in one archive, folder entries included.
    std::uint64_t maxEntries = defaultMaxEntries;
    /// Largest ratio of what an entry unpacks to (inflated, where inflated) to its
    /// compressed size in the archive; 0: any. Entries that unpack to no more than
    /// `ratioFreeSize` are not checked: small files of one repeated byte compress
    /// far better than any bomb needs to.
    std::uint64_t maxInflationRatio = 0;
    std::uint64_t ratioFreeSize = 1024 * 1024;

    /// Whether `unpacked` bytes out of `compressed` ones pass the ratio.
    bool withinRatio(std::uint64_t unpacked, std::uint64_t compressed) const {
        return maxInflationRatio == 0 || unpacked <= ratioFreeSize ||
               unpacked / maxInflationRatio <= compressed;
    }

    /// The most that all entries of an archive of `archiveSize` bytes may unpack to: the total
    /// limit, and with a ratio no more than the ratio times the archive's size (never less than
    /// `ratioFreeSize`), so that entries each within the ratio cannot together pass it.
    std::uint64_t totalFor(std::uint64_t archiveSize) const {
        if (maxInflationRatio == 0) {
            return maxTotalSize;
        }
        const std::uint64_t byRatio =
            archiveSize > maxTotalSize / maxInflationRatio ? maxTotalSize : archiveSize * maxInflationRatio;
        return std::min(maxTotalSize, std::max(byRatio, ratioFreeSize));
    }
};

/// Statuses of an extraction beside 0 (success), libzip's error codes (archive
/// cannot be opened) and the result of closing the archive.
enum ExtractStatus : std::int32_t {
    EXTRACT_OK = 0,
    EXTRACT_ENTRY_OPEN_ERROR = 100,
    EXTRACT_ENTRY_REFUSED = 101,
    EXTRACT_ENTRY_READ_ERROR = 102,
    EXTRACT_ENTRY_WRITE_ERROR = 103,
    /// The entries together are larger than `ArchiveLimits::maxTotalSize`.
    EXTRACT_ARCHIVE_TOO_LARGE = 104,
    /// The archive has more entries than `ArchiveLimits::maxEntries`.
    EXTRACT_TOO_MANY_ENTRIES = 105,
    /// Two entries of the archive share bytes: one's local header or data lies in another's.
    EXTRACT_OVERLAPPING_ENTRIES = 106,
};

struct ExtractionResult {
    /// Paths written, in archive order (folder entries included).
    std::vector<std::string> paths;
    /// Bytes written for each of `paths` (0 for a folder).
    std::vector<std::uint64_t> sizes;
    std::int32_t status = EXTRACT_OK;
    /// With EXTRACT_ENTRY_WRITE_ERROR: the errno of the write, creation or close that failed (ENOTDIR for a
    /// file where a folder is needed); 0 when unknown. It tells a disk that refused from names that did not fit.
    int writeError = 0;
};

/// Where one entry goes.
struct EntryPlacement {
    /// A relative path under the destination; empty: the entry is checked and counted
    /// against the limits, but not written.
    std::string path;
    /// The entry holds a zlib stream and is written inflated. An entry that does not
    /// inflate (invalid, truncated, above the entry limit) is logged and left out; the
    /// extraction goes on.
    bool inflate = false;
};

struct ExtractOptions {
    /// Without it an existing file gets a sibling "name(1).ext", "name(2).ext", ...
    bool overwrite = true;
    ArchiveLimits limits;
    /// Chooses the place of each entry from its checked name, spelt as the file system
    /// would ("a/b/c" for "./a//b/c"), and whether it is a folder entry. Unset: every
    /// entry under that name, as it is.
    std::function<EntryPlacement(const std::string& name, bool folder)> place;
};

/// Extracts every entry under `destination`. Entry names are untrusted: an absolute
/// name, "..", a backslash, a name too long for the file system, a link (as entry or
/// on the way) or an oversized entry stops the extraction with EXTRACT_ENTRY_REFUSED
/// and nothing is written outside the destination. An archive beyond the entry count
/// or total size limit, or one whose entries share bytes, is refused whole: nothing of it
/// stays (EXTRACT_TOO_MANY_ENTRIES, EXTRACT_ARCHIVE_TOO_LARGE, EXTRACT_OVERLAPPING_ENTRIES); so is
/// one with an entry whose local header is missing, as damaged (libzip's ZIP_ER_INCONS). Without
/// `overwrite` an existing file gets a sibling
/// "name(1).ext", "name(2).ext", ...
ExtractionResult ExtractArchive(const std::string& archivePath, const std::string& destination, bool overwrite,
                                const ArchiveLimits& limits = {});
std::int32_t ExtractArchiveStatus(const std::string& archivePath, const std::string& destination, bool overwrite,
                                  const ArchiveLimits& limits = {});
/// The same for an archive held in memory (the bytes must outlive the call). `ZipArchive`
/// opens one archive for a look at one entry before the extraction.
ExtractionResult ExtractArchiveBuffer(std::string_view archive, const std::string& destination,
                                      const ExtractOptions& options);

}  // namespace Zava
