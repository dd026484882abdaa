#pragma once

#include "framework/files/Archive.h"

#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Zava {

/// A zip archive opened for reading, from a file or from bytes in memory, so that one
/// opening serves a first look at one entry and then the extraction of all of them.
class ZipArchive {
public:
    /// `status()` holds libzip's error code when the file cannot be opened as an archive. A file
    /// whose opening would set up more than `maxEntries` directory entries is not opened (logged;
    /// `status()` is EXTRACT_TOO_MANY_ENTRIES): libzip reads every one of them before it answers.
    /// Nor is one whose entries share bytes (EXTRACT_OVERLAPPING_ENTRIES): each of them would
    /// inflate the same data again; nor one with an entry whose local header is missing (ZIP_ER_INCONS):
    /// libzip would take that entry's data from wherever the bytes at its offset point.
    static ZipArchive openFile(const std::string& path, std::uint64_t maxEntries = ArchiveLimits::defaultMaxEntries);
    /// The same for bytes in memory, which must outlive the archive.
    static ZipArchive openMemory(std::string_view bytes,
                                 std::uint64_t maxEntries = ArchiveLimits::defaultMaxEntries);

    bool isOpen() const { return mArchive != nullptr; }
    std::int32_t status() const { return mStatus; }

    /// An entry read whole, or why it was not.
    struct EntryContent {
        std::string bytes;
        /// EXTRACT_OK, also when there is no such entry (`bytes` then empty); EXTRACT_ENTRY_REFUSED when it
        /// is larger than `ArchiveLimits::maxEntrySize` or inflates beyond the ratio;
        /// EXTRACT_ARCHIVE_TOO_LARGE when it is larger than the archive may unpack to
        /// (`ArchiveLimits::totalFor` its own size); EXTRACT_ENTRY_OPEN_ERROR or EXTRACT_ENTRY_READ_ERROR
        /// when it cannot be read as it declares. Nothing is logged: the caller tells it.
        std::int32_t status = EXTRACT_OK;
    };
    /// The content of the last file entry whose checked name is `name` (spelt as
    /// `ExtractOptions::place` receives it), bounded as its extraction with `limits` would be.
    EntryContent readEntry(const std::string& name, const ArchiveLimits& limits) const;
    /// Extracts every entry as `ExtractArchive` does, and closes the archive: on success
    /// the status of the result is the one of closing it.
    ExtractionResult extract(const std::string& destination, const ExtractOptions& options);

private:
    struct Discard {
        void operator()(zip_t* archive) const { zip_discard(archive); }
    };

    ZipArchive(zip_t* archive, std::int32_t status, std::uint64_t size = 0)
        : mArchive(archive), mStatus(status), mSize(size) {}

    std::unique_ptr<zip_t, Discard> mArchive;
    std::int32_t mStatus;
    /// The archive's own size, which bounds what it may unpack to.
    std::uint64_t mSize;
};

}  // namespace Zava
