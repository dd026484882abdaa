/*
 * Unpacks an open zip archive in index order, after a first pass that adds up the declared sizes.
 * Each entry has its name, type, size and ratio checked and its folders made, and is then streamed
 * in chunks into an output that is dropped unless committed. A bad status ends the run, while an
 * entry that does not inflate is left out and the next one follows. The totals, the result lists
 * and the folder tree are shared by all entries, and run moves the result out, so one extractor
 * serves one run.
 */
#include "framework/files/ArchiveExtractor.h"

#include "framework/files/Inflate.h"
#include "framework/files/NewFile.h"
#include "framework/files/SafePath.h"
#include "framework/files/TempFile.h"
#include "framework/files/ZlibInflater.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <cerrno>
#include <climits>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Zava {
namespace {

using zuz::modules::UTIL;
// Bytes asked of each zip_fread, also handed to the inflater. An entry of 150000 bytes needs at
// least three reads.
constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kShownNameLength = 200;

// Lets a unique_ptr close the entry on each return path of writeEntry.
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

/// An entry name as it goes into a log line: a hostile name may be kilobytes long.
std::string shown(std::string_view name) {
    if (name.size() <= kShownNameLength) {
        return std::string(name);
    }
    // A name of 5000 bytes is logged as its first 200 bytes followed by "... (5000 bytes)".
    return std::string(name.substr(0, kShownNameLength)) + "... (" + std::to_string(name.size()) + " bytes)";
}

bool isLinkEntry(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) {
        return false;
    }
    // Archives made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 shifts to 0xA1FF,
    // whose type bits 0xA000 are S_IFLNK. The system is tested first because others give these
    // bits another meaning.
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

/// "base(n)ext" for a path; only the last name component is numbered.
std::string numberedName(const std::string& path, int n) {
    const auto separator = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "a.b/c" becomes "a.b/c(1)", while
    // "a/c.tar.gz" becomes "a/c.tar(1).gz".
    const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    const std::string base = hasExtension ? path.substr(0, dot) : path;
    const std::string extension = hasExtension ? path.substr(dot) : std::string();
    return base + "(" + std::to_string(n) + ")" + extension;
}

/// Where the bytes of one entry go: a new file, or a temporary file that replaces an
/// existing one only once it is complete. Dropped unless committed.
class EntryOutput {
public:
    // ThroughLink is kept apart from No because the caller answers it with a refusal, not with a
    // write error.
    enum class Opened {
        Yes,
        ThroughLink,
        No,
    };

    Opened open(const std::string& path, bool overwrite);
    // Needs an open that returned Yes: then exactly one of the two outputs is engaged. The same
    // holds for commit.
    bool write(const void* data, std::size_t length) {
        return mNew ? mNew->write(data, length) : mReplacement->write(data, length);
    }
    bool commit() { return mNew ? mNew->commit() : mReplacement->commit(); }
    const std::string& path() const { return mPath; }
    /// The errno of the failed open, write or close.
    int error() const {
        // After a failed open both outputs are empty, and the errno that open saved before the
        // reset is what remains.
        if (mNew) {
            return mNew->error();
        }
        return mReplacement ? mReplacement->error() : mOpenError;
    }

private:
    std::optional<NewFile> mNew;
    std::optional<TempFile> mReplacement;
    std::string mPath;
    int mOpenError = 0;
};

EntryOutput::Opened EntryOutput::open(const std::string& path, bool overwrite) {
    // Creation is tried first, and what stands at the path is looked at only after EEXIST.
    mNew.emplace(path);
    if (mNew->isOpen()) {
        mPath = path;
        return Opened::Yes;
    }
    const int error = mNew->error();
    mNew.reset();
    mOpenError = error;
    struct stat st {};
    // lstat does not follow links, so a link at the path is seen as itself and not as its target.
    if (error != EEXIST || ::lstat(path.c_str(), &st) != 0) {
        return Opened::No;
    }
    if (S_ISLNK(st.st_mode)) {
        return Opened::ThroughLink;
    }
    if (overwrite) {
        mReplacement.emplace(path);
        if (!mReplacement->isOpen()) {
            mOpenError = mReplacement->error();
            mReplacement.reset();
            return Opened::No;
        }
        mPath = path;
        return Opened::Yes;
    }
    // Ends with a created file or with an error other than EEXIST. With "r.txt" and "r(1).txt"
    // present, n = 2 succeeds and mPath holds "r(2).txt", so the result lists the name really
    // used.
    for (int n = 1;; ++n) {
        std::string candidate = numberedName(path, n);
        mNew.emplace(candidate);
        if (mNew->isOpen()) {
            mPath = std::move(candidate);
            return Opened::Yes;
        }
        if (mNew->error() != EEXIST) {
            mOpenError = mNew->error();
            mNew.reset();
            return Opened::No;
        }
    }
}

std::int32_t refuseEntry(const std::string& name, const std::string& why) {
    ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Wx ExtractArchive: Refused zip entry (" << why << "): " << shown(name));
    return EXTRACT_ENTRY_REFUSED;
}

}  // namespace

// Filled by accept, then used by extract and writeEntry.
struct ArchiveExtractor::Entry {
    std::string name;
    /// Destination + "/" + the placed path; empty when the entry is not written.
    std::string path;
    bool folder = false;
    bool inflate = false;
    /// Bytes the entry takes in the archive, for the inflation ratio.
    std::uint64_t compressedSize = 0;
};

// Only a reference to the options is kept, and the archive handle is not owned: both must stay
// valid until run returns.
ArchiveExtractor::ArchiveExtractor(zip_t* archive, std::uint64_t archiveSize, const std::string& destination,
                                   const ExtractOptions& options)
    : mArchive(archive),
      mDestination(destination),
      mOptions(options),
      mMaxTotal(options.limits.totalFor(archiveSize)),
      mFolders(destination),
      mBuffer(kChunkSize) {
    // Paths are built as destination + "/" + name, so "/out//" is cut to "/out". A lone "/" stays,
    // as an empty destination would mean something else.
    while (mDestination.size() > 1 && mDestination.back() == '/') {
        mDestination.pop_back();
    }
}

ExtractionResult ArchiveExtractor::run() {
    // A negative count becomes 0; cast to unsigned it would be a huge number of entries.
    const zip_int64_t count = std::max<zip_int64_t>(zip_get_num_entries(mArchive, 0), 0);
    if (!withinArchiveLimits(static_cast<zip_uint64_t>(count))) {
        return std::move(mResult);
    }
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        const std::int32_t status = extract(index);
        if (status != EXTRACT_OK) {
            // Only a passed total undoes what was written. After another failure the earlier
            // entries stay on disk and in the result.
            mResult.status = status == EXTRACT_ARCHIVE_TOO_LARGE ? refuseAsTooLarge(status) : status;
            break;
        }
    }
    // leaveOut has logged the first one already: with 5 left out, this line tells of 4 more.
    if (mLeftOut > 1) {
        ZUZ_LOG(zuz::LOG_ERROR, UTIL,
                "Wx ExtractArchive: " << mLeftOut - 1 << " more entries did not inflate and were left out");
    }
    return std::move(mResult);
}

bool ArchiveExtractor::withinArchiveLimits(zip_uint64_t count) {
    const ArchiveLimits& limits = mOptions.limits;
    // Tested before the loop, which thus makes no more than maxEntries rounds.
    if (count > limits.maxEntries) {
        ZUZ_LOG(zuz::LOG_ERROR, UTIL,
                "Wx ExtractArchive: Refused archive (" << count << " entries, more than the limit of "
                                                       << limits.maxEntries << "); nothing written to "
                                                       << mDestination);
        mResult.status = EXTRACT_TOO_MANY_ENTRIES;
        return false;
    }
    // The central directory is read already: refusing an archive by what it declares costs nothing.
    std::uint64_t declared = 0;
    for (zip_uint64_t index = 0; index < count; ++index) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry without a declared size adds nothing here; its bytes are counted by
        // countTowardsTotal as they come out.
        if (zip_stat_index(mArchive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            continue;
        }
        // Written as a subtraction so that huge declared sizes cannot overflow a sum; declared
        // never exceeds mMaxTotal, so it cannot wrap either. With a limit of 100 and 70 declared,
        // 30 more pass and 31 do not.
        if (st.size > mMaxTotal - declared) {
            ZUZ_LOG(zuz::LOG_ERROR, UTIL,
                    "Wx ExtractArchive: Refused archive (its entries declare more than " << totalLimit()
                                                                                         << "); nothing written to "
                                                                                         << mDestination);
            mResult.status = EXTRACT_ARCHIVE_TOO_LARGE;
            return false;
        }
        declared += st.size;
    }
    return true;
}

std::int32_t ArchiveExtractor::extract(zip_uint64_t index) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(mArchive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
        return EXTRACT_OK;
    }
    Entry entry;
    // An OK status with an empty path means checked but not wanted: the entry is neither read nor
    // listed.
    if (const std::int32_t status = accept(index, st, entry); status != EXTRACT_OK || entry.path.empty()) {
        return status;
    }
    if (entry.folder) {
        // accept has made the folder already, so it only needs to be recorded.
        mResult.paths.push_back(entry.path);
        mResult.sizes.push_back(0);
        return EXTRACT_OK;
    }
    return writeEntry(index, entry);
}

// Runs the checks before the folders are made, so an entry refused for its name, type, size or
// ratio creates nothing. The placement callback is asked only about names that passed.
std::int32_t ArchiveExtractor::accept(zip_uint64_t index, const zip_stat_t& st, Entry& entry) {
    entry.name = st.name;
    std::string why;
    const auto parts = SplitSafeName(entry.name, &why);
    if (!parts) {
        return refuseEntry(entry.name, why);
    }
    const std::string name = JoinNameParts(*parts);
    // PATH_MAX counts the terminating zero, hence >=. Where it is 4096, a destination of 10 bytes
    // leaves room for a name of 4084 bytes, not 4085.
    if (mDestination.size() + 1 + name.size() >= PATH_MAX) {
        return refuseEntry(entry.name, "name too long");
    }
    if (isLinkEntry(mArchive, index)) {
        return refuseEntry(entry.name, "link");
    }
    if ((st.valid & ZIP_STAT_SIZE) && st.size > mOptions.limits.maxEntrySize) {
        return refuseEntry(entry.name, std::to_string(st.size) + " bytes is too large");
    }
    // With a ratio limit of 100, 2 MiB from 1000 bytes is refused: 2097152 / 100 is 20971, more
    // than 1000.
    if ((st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_COMP_SIZE) &&
        !mOptions.limits.withinRatio(st.size, st.comp_size)) {
        return refuseEntry(entry.name, std::to_string(st.size) + " bytes from " + std::to_string(st.comp_size) +
                                           " is too much inflation");
    }
    // An unknown compressed size counts as 0. With a ratio of 100 and the default ratioFreeSize,
    // such an entry is then refused once more than 1 MiB comes out.
    entry.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    // Read from the name as stored, where a trailing slash marks a folder.
    entry.folder = entry.name.ends_with('/');
    const EntryPlacement placement = mOptions.place ? mOptions.place(name, entry.folder) : EntryPlacement{name, false};
    if (placement.path.empty()) {
        return EXTRACT_OK;
    }
    // The caller chooses the place from checked names; it is checked all the same.
    const auto placed = SplitSafeName(placement.path, &why);
    if (!placed) {
        return refuseEntry(entry.name, "placed at " + shown(placement.path) + ": " + why);
    }
    entry.path = mDestination + "/" + JoinNameParts(*placed);
    // The length is tested again because the placed path may be longer than the entry's own name.
    if (entry.path.size() >= PATH_MAX) {
        return refuseEntry(entry.name, "name too long");
    }
    // The last part of a file's path is the file itself: "a/b/c.txt" needs 2 folders, and so does
    // the folder entry "a/b/".
    const std::size_t folders = entry.folder ? placed->size() : placed->size() - 1;
    switch (mFolders.makeFolders(*placed, folders, why)) {
    case SafeFolderTree::Outcome::Ready:
        break;
    case SafeFolderTree::Outcome::ThroughLink:
        return refuseEntry(entry.name, why);
    case SafeFolderTree::Outcome::Failed:
        ZUZ_LOG(zuz::LOG_ERROR, UTIL,
                "Wx ExtractArchive: Error creating the folders of " << shown(entry.name) << " (" << why << ")");
        mResult.writeError = mFolders.error();
        return EXTRACT_ENTRY_WRITE_ERROR;
    }
    // A folder entry has no stream to inflate, whatever the placement says.
    entry.inflate = !entry.folder && placement.inflate;
    return EXTRACT_OK;
}

// Streams one entry to its output. The returns before the commit drop the output, so a partial
// file is not kept under the final name.
std::int32_t ArchiveExtractor::writeEntry(zip_uint64_t index, Entry& entry) {
    // Opened before the output, so an entry that cannot be opened leaves no file behind.
    const std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(mArchive, index, 0));
    if (!file) {
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Wx ExtractArchive: Error opening zip file: " << shown(entry.name));
        return EXTRACT_ENTRY_OPEN_ERROR;
    }
    EntryOutput output;
    switch (output.open(entry.path, mOptions.overwrite)) {
    case EntryOutput::Opened::Yes:
        break;
    case EntryOutput::Opened::ThroughLink:
        return refuseEntry(entry.name, "name passes through a link");
    case EntryOutput::Opened::No:
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Wx ExtractArchive: Error writing file: " << entry.path);
        mResult.writeError = output.error();
        return EXTRACT_ENTRY_WRITE_ERROR;
    }

    // The inflater's callback can only answer false; these flags tell the loop why it did. written
    // counts bytes sent to the output, read counts bytes taken from the archive entry.
    bool writeFailed = false;
    bool tooMuchInflation = false;
    std::uint64_t written = 0;
    std::optional<ZlibInflater> inflater;
    if (entry.inflate) {
        inflater.emplace(
            mOptions.limits.maxEntrySize,
            [&](const unsigned char* data, std::size_t length) {
                // The ratio and the total are tested before the write, so a piece that passes a
                // limit never reaches the output.
                if (!mOptions.limits.withinRatio(written + length, entry.compressedSize)) {
                    tooMuchInflation = true;
                    return false;
                }
                if (!countTowardsTotal(length)) {
                    return false;
                }
                written += length;
                writeFailed = !output.write(data, length);
                return !writeFailed;
            },
            kChunkSize);
    }
    int inflated = Z_OK;
    std::uint64_t read = 0;
    // Reading goes on after Z_STREAM_END until zip_fread returns 0, so the limits and read errors
    // also cover what follows the zlib stream. Without an inflater, inflated stays Z_OK and the
    // loop ends from inside.
    while (inflated == Z_OK || inflated == Z_STREAM_END) {
        const zip_int64_t count = zip_fread(file.get(), mBuffer.data(), mBuffer.size());
        if (count < 0) {
            ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Wx ExtractArchive: Error reading zip file: " << shown(entry.name));
            return EXTRACT_ENTRY_READ_ERROR;
        }
        if (count == 0) {
            break;
        }
        read += static_cast<std::uint64_t>(count);
        // The declared size may lie; the limit holds for what actually comes out.
        if (read > mOptions.limits.maxEntrySize) {
            return refuseEntry(entry.name, "too large");
        }
        // This covers the entry as unzipped; for an inflated entry the callback applies the same
        // ratio to the second stage.
        if (!mOptions.limits.withinRatio(read, entry.compressedSize)) {
            tooMuchInflation = true;
        }
        const auto length = static_cast<std::size_t>(count);
        if (inflater) {
            inflated = inflater->feed(mBuffer.data(), length);
        } else if (countTowardsTotal(length)) {
            written += length;
            writeFailed = !output.write(mBuffer.data(), length);
        }
        // These three reasons are tested before the loop looks at inflated again. A callback that
        // stopped the inflater would otherwise pass for a damaged stream, and the entry would be
        // left out instead of ending the extraction.
        if (tooMuchInflation) {
            // A bomb, not a damaged entry: the whole package goes.
            return refuseEntry(entry.name, "inflates more than " + std::to_string(mOptions.limits.maxInflationRatio) +
                                               " times its compressed size");
        }
        if (mTotalPassed) {
            return EXTRACT_ARCHIVE_TOO_LARGE;
        }
        if (writeFailed) {
            ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Wx ExtractArchive: Error writing file: " << output.path());
            mResult.writeError = output.error();
            return EXTRACT_ENTRY_WRITE_ERROR;
        }
    }
    // A truncated stream can run out of input with inflated still Z_OK, so the inflater is asked
    // whether it reached the end.
    if (inflater && !inflater->finished()) {
        // Only this entry is unusable: it is left out and the others go on.
        leaveOut(output.path(), inflated);
        return EXTRACT_OK;
    }
    // The path is listed only after the commit succeeded, so the result names no incomplete file.
    if (!output.commit()) {
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Wx ExtractArchive: Error writing file: " << output.path());
        mResult.writeError = output.error();
        return EXTRACT_ENTRY_WRITE_ERROR;
    }
    mResult.paths.push_back(output.path());
    mResult.sizes.push_back(written);
    return EXTRACT_OK;
}

void ArchiveExtractor::leaveOut(const std::string& path, int inflated) {
    // Each call raises the counter, but only the first goes on to log.
    if (mLeftOut++ > 0) {
        return;
    }
    if (inflated == Z_BUF_ERROR) {
        ZUZ_LOG(zuz::LOG_ERROR, UTIL,
                "Wx zioerr: inflated size above " << mOptions.limits.maxEntrySize << " bytes: " << path);
    } else {
        // Z_OK here means the stream was cut short; as it is no error code, Z_DATA_ERROR is
        // reported in its place.
        ReportZlibError(path, inflated == Z_OK ? Z_DATA_ERROR : inflated);
    }
}

bool ArchiveExtractor::countTowardsTotal(std::size_t length) {
    mTotal += length;
    // A total equal to the limit passes: with 100 allowed, 60 and 40 fit, and one more byte sets
    // the flag that writeEntry reads.
    mTotalPassed = mTotal > mMaxTotal;
    return !mTotalPassed;
}

std::int32_t ArchiveExtractor::refuseAsTooLarge(std::int32_t status) {
    // Files go first, so that the folders made for them can be empty when their removal follows.
    for (const std::string& path : mResult.paths) {
        ::unlink(path.c_str());
    }
    mFolders.removeCreatedFolders();
    mResult.paths.clear();
    mResult.sizes.clear();
    ZUZ_LOG(zuz::LOG_ERROR, UTIL,
            "Wx ExtractArchive: Refused archive (it unpacks to more than " << totalLimit()
                                                                          << "); removed what it wrote under "
                                                                          << mDestination);
    return status;
}

std::string ArchiveExtractor::totalLimit() const {
    std::string text = "the limit of " + std::to_string(mMaxTotal) + " bytes";
    // The ratio is named only when it lowered the limit. With a ratio of 100 and default limits,
    // an archive of 50000 bytes gives "the limit of 5000000 bytes, 100 times its own size".
    if (mMaxTotal < mOptions.limits.maxTotalSize) {
        text += ", " + std::to_string(mOptions.limits.maxInflationRatio) + " times its own size";
    }
    return text;
}

}  // namespace Zava
