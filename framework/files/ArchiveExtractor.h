#pragma once

#include "framework/files/Archive.h"
#include "framework/files/SafeFolderTree.h"

#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Zava {

/// Writes the entries of an open archive under a destination, with every check and
/// limit `ExtractArchive` promises. Each entry is written once, straight to its place
/// (inflated on the way when the options say so); each folder is checked once.
class ArchiveExtractor {
public:
    /// `archiveSize`: the archive's own size, which bounds the total with the inflation ratio.
    ArchiveExtractor(zip_t* archive, std::uint64_t archiveSize, const std::string& destination,
                     const ExtractOptions& options);

    /// Extracts every entry; the archive stays open for the caller to close.
    ExtractionResult run();

private:
    struct Entry;

    bool withinArchiveLimits(zip_uint64_t count);
    std::int32_t extract(zip_uint64_t index);
    std::int32_t accept(zip_uint64_t index, const zip_stat_t& st, Entry& entry);
    std::int32_t writeEntry(zip_uint64_t index, Entry& entry);
    /// Counts bytes that come out against the total limit; false once it is passed.
    bool countTowardsTotal(std::size_t length);
    /// Removes everything the extraction wrote and created (logged).
    std::int32_t refuseAsTooLarge(std::int32_t status);
    /// Logs the first entry that did not inflate, and counts the others for one line at the end.
    void leaveOut(const std::string& path, int inflated);
    /// The total limit as the log lines tell it.
    std::string totalLimit() const;

    zip_t* mArchive;
    std::string mDestination;
    const ExtractOptions& mOptions;
    /// What all entries together may unpack to.
    std::uint64_t mMaxTotal;
    SafeFolderTree mFolders;
    ExtractionResult mResult;
    std::uint64_t mTotal = 0;
    bool mTotalPassed = false;
    /// Entries left out because they did not inflate: a package may hold thousands of them.
    std::uint64_t mLeftOut = 0;
    std::vector<char> mBuffer;
};

}  // namespace Zava
