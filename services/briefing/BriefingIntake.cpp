#include "services/briefing/BriefingIntake.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/files/DiskFlush.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace preflight {

namespace {

using zuz::modules::PBLM;

// One flight's briefing is one PDF document of a few megabytes, and the whole package
// comes in one broker message (128 MiB at most by default): far below the weather bounds.
constexpr std::uint64_t kMaxBriefingSize = 256ull * 1024 * 1024;
constexpr std::uint64_t kMaxBriefingEntries = 100;

/// The staging folder of one intake: emptied when it starts and removed when it ends.
class StagingFolder {
public:
    explicit StagingFolder(fs::path path) : mPath(std::move(path)) {
        fs::remove_all(mPath);
        fs::create_directories(mPath);
    }
    ~StagingFolder() {
        if (mKeep) {
            return;
        }
        std::error_code error;
        fs::remove_all(mPath, error);
        if (error) {
            ZUZ_LOG(zuz::LOG_ERROR, PBLM,
                    "PreflightBriefingManager: cannot remove " << mPath.string() << ": " << error.message());
        }
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const fs::path& path() const { return mPath; }
    /// Leaves the folder in place: it holds the only copy of the stored briefings.
    void keep() { mKeep = true; }

private:
    fs::path mPath;
    bool mKeep = false;
};

std::string withoutSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

/// The package's documents relative to where it was unpacked, in archive order; nothing
/// when an entry name comes twice, since which of the two is the briefing is unknown.
std::optional<std::vector<fs::path>> documentsOf(const std::vector<std::string>& paths, const fs::path& root) {
    std::vector<fs::path> documents;
    std::set<std::string> seen;
    for (const std::string& path : paths) {
        const fs::path relative = fs::path(path).lexically_relative(root);
        if (!seen.insert(relative.string()).second) {
            ZUZ_LOG(zuz::LOG_ERROR, PBLM,
                    "PreflightBriefingManager: the package holds " << relative.string() << " twice; briefing not stored.");
            return std::nullopt;
        }
        if (fs::is_regular_file(fs::symlink_status(path))) {
            documents.push_back(relative);
        }
    }
    for (const fs::path& document : documents) {
        if (seen.count(document.string() + ".meta") != 0) {
            ZUZ_LOG(zuz::LOG_ERROR, PBLM,
                    "PreflightBriefingManager: the package holds the meta file of " << document.string()
                                                                                    << "; briefing not stored.");
            return std::nullopt;
        }
    }
    if (documents.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, PBLM, "PreflightBriefingManager: the package holds no document.");
    }
    return documents;
}

bool writtenBefore(const fs::path& path, std::int64_t cutoff) {
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    if (error) {
        // A link whose target is gone has no age of its own: it stays.
        return false;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    return seconds.count() < cutoff;
}

/// A copy of a stored entry that shares its files' data by hard links, so that nothing
/// stored is rewritten; a file system without hard links gets a real copy.
void linkTree(const fs::path& from, const fs::path& to) {
    const fs::file_status status = fs::symlink_status(from);
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to);
        return;
    }
    if (fs::is_directory(status)) {
        fs::create_directory(to, from);
        for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
            linkTree(entry.path(), to / entry.path().filename());
        }
        // Pruning goes by the age of the folder's entries.
        fs::last_write_time(to, fs::last_write_time(from));
        return;
    }
    std::error_code error;
    fs::create_hard_link(from, to, error);
    if (error) {
        fs::copy_file(from, to);
    }
}

/// Fills `next` with the stored entries that pruning keeps; answers how many it left out.
std::size_t linkKept(const fs::path& folder, const fs::path& next, std::optional<std::int64_t> pruneBefore) {
    fs::create_directory(next);
    std::size_t pruned = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (pruneBefore && writtenBefore(entry.path(), *pruneBefore)) {
            ++pruned;
            continue;
        }
        linkTree(entry.path(), next / entry.path().filename());
    }
    return pruned;
}

/// target, or "name(n).ext" with the first free n.
fs::path freeName(const fs::path& target) {
    if (!fs::exists(fs::symlink_status(target))) {
        return target;
    }
    const std::string stem = target.stem().string();
    const std::string extension = target.extension().string();
    for (int n = 1;; ++n) {
        fs::path candidate = target.parent_path() / (stem + "(" + std::to_string(n) + ")" + extension);
        if (!fs::exists(fs::symlink_status(candidate))) {
            return candidate;
        }
    }
}

std::string withoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

std::string errorText(int error) {
    return std::generic_category().message(error);
}

/// Writes the document's record; false when the writer could not, which it has logged.
bool writeTimes(const fs::path& document, const BriefingTimes& times, const BriefingDisk::WriteRecord& write) {
    const fs::path meta = document.string() + ".meta";
    // A document whose name fills the file system's limits leaves no room for its record's: the package's fault.
    if (meta.filename().string().size() > NAME_MAX || meta.string().size() >= PATH_MAX) {
        throw fs::filesystem_error("no room for the name of the meta file", meta,
                                   std::make_error_code(std::errc::filename_too_long));
    }
    // A kept meta file is a link to the stored one: it is replaced, never written through.
    fs::remove(meta);
    try {
        write(meta.string(), {{"issueTime", times.issueTime}, {"preflightTime", times.preflightTime}});
        return true;
    } catch (const zuz::BaseException& e) {
        ZUZ_LOG(zuz::LOG_ERROR, PBLM, "PreflightBriefingManager: briefing not stored: " << withoutLineEnd(e.what()));
        return false;
    }
}

/// Whether an extraction failed because the disk refused what was written, not for the package's names.
bool refusedByTheDisk(const Zava::ExtractionResult& extracted) {
    if (extracted.status != Zava::EXTRACT_ENTRY_WRITE_ERROR) {
        return false;
    }
    switch (extracted.writeError) {
    case ENAMETOOLONG:
    case ENOTDIR:
    case EISDIR:
    case EEXIST:
    case ELOOP:
    case EINVAL:
    case EILSEQ:
        return false;
    default:
        return true;
    }
}

/// The briefing was not stored because `folder`'s disk or access refused it (`error` is the errno, 0 when unknown).
BriefingIntake::Outcome notTaken(const fs::path& folder, int error) {
    BriefingIntake::Outcome failed;
    const std::error_code code(error, std::generic_category());
    failed.fault = error == 0 || BriefingFolderFault::isDiskError(code)
                       ? BriefingFolderFault::ofWrites(folder.string(), error)
                       : BriefingFolderFault::of(folder.string(), code);
    return failed;
}

/// The folder to be swapped in, all it holds and its name in the staging folder on disk: 0, or the errno of the
/// first failure, whose path goes to `failed`.
int flushBeforeSwap(const fs::path& next, const fs::path& staging, const BriefingDisk::Flush& flush,
                    std::string& failed) {
    if (const int error = Zava::FlushTreeToDisk(next.string(), flush, failed); error != 0) {
        return error;
    }
    failed = staging.string();
    return flush(staging.string());
}

/// Puts `next` in the place of `folder` and the stored folder at `next`: at once where the
/// file system can exchange two names, otherwise by two renames undone on failure.
void exchange(const fs::path& folder, const fs::path& next, StagingFolder& staging) {
    if (::renameat2(AT_FDCWD, next.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) {
        return;
    }
    const fs::path previous = staging.path() / "previous";
    fs::rename(folder, previous);
    std::error_code error;
    fs::rename(next, folder, error);
    if (!error) {
        return;
    }
    std::error_code restoreError;
    fs::rename(previous, folder, restoreError);
    if (restoreError) {
        staging.keep();
        ZUZ_LOG(zuz::LOG_ERROR, PBLM,
                "PreflightBriefingManager: the stored briefings could not be put back; they are in "
                    << previous.string() << ": " << restoreError.message());
    }
    throw fs::filesystem_error("cannot put the new briefing in place", folder, next, error);
}

}  // namespace

Zava::ArchiveLimits BriefingIntake::defaultLimits() {
    Zava::ArchiveLimits limits;
    limits.maxEntrySize = kMaxBriefingSize;
    limits.maxTotalSize = kMaxBriefingSize;
    limits.maxEntries = kMaxBriefingEntries;
    return limits;
}

BriefingIntake::BriefingIntake(std::string folder, Settings settings)
    : mFolder(std::move(folder)), mSettings(std::move(settings)) {}

BriefingIntake::Outcome BriefingIntake::store(const std::string& archivePath, const BriefingTimes& times) const {
    const fs::path folder = withoutSeparator(mFolder);
    // While the package's own documents are put in place, a failure is the package's (a name
    // clash, a path too deep): the folders themselves were made and written by then.
    bool placingThePackage = false;
    try {
        StagingFolder staging(folder.string() + ".staging");
        const fs::path unpacked = staging.path() / "package";
        const fs::path next = staging.path() / "next";
        fs::create_directory(unpacked);
        const Zava::ExtractionResult extracted =
            mSettings.disk.extract(archivePath, unpacked.string(), true, mSettings.limits);
        if (extracted.status != Zava::EXTRACT_OK) {
            ZUZ_LOG(zuz::LOG_ERROR, PBLM, "Error " << extracted.status << " in unzipPreflightBriefing.");
            // A disk that is full or fails is the crew's to mend, not an error in the briefing.
            return refusedByTheDisk(extracted) ? notTaken(folder, extracted.writeError) : Outcome{};
        }
        const std::optional<std::vector<fs::path>> documents = documentsOf(extracted.paths, unpacked);
        if (!documents || documents->empty()) {
            return {};
        }

        Outcome outcome;
        fs::create_directories(folder);
        if (mSettings.saveHistory) {
            outcome.pruned = linkKept(folder, next, mSettings.pruneBefore);
        } else {
            fs::create_directory(next);
        }
        std::vector<fs::path> placed;
        placingThePackage = true;
        for (const fs::path& document : *documents) {
            fs::path target = next / document;
            if (mSettings.saveHistory) {
                target = freeName(target);
            }
            fs::create_directories(target.parent_path());
            fs::rename(unpacked / document, target);
            placed.push_back(target);
        }
        for (const fs::path& document : placed) {
            // The writer says only that it failed: a full disk is what makes a small file's write fail.
            if (!writeTimes(document, times, mSettings.disk.writeRecord)) {
                return notTaken(folder, 0);
            }
        }
        placingThePackage = false;

        // Before the exchange: written but not on disk, a power loss could leave the new folder in place with
        // its records empty or cut short.
        std::string unflushed;
        if (const int error = flushBeforeSwap(next, staging.path(), mSettings.disk.flush, unflushed); error != 0) {
            ZUZ_LOG(zuz::LOG_ERROR, PBLM,
                    "PreflightBriefingManager: briefing not stored: " << unflushed << " cannot be flushed to disk: "
                                                                      << errorText(error));
            return notTaken(folder, error);
        }
        exchange(folder, next, staging);
        // The exchange itself lives in the folder's parent.
        const fs::path parent = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
        if (const int error = mSettings.disk.flush(parent.string()); error != 0) {
            ZUZ_LOG(zuz::LOG_ERROR, PBLM,
                    "PreflightBriefingManager: " << parent.string() << " cannot be flushed to disk ("
                                                 << errorText(error)
                                                 << "): the new briefing may not outlast a power loss.");
        }
        for (const fs::path& document : placed) {
            outcome.documents.push_back(mFolder + document.lexically_relative(next).string());
        }
        return outcome;
    } catch (const fs::filesystem_error& e) {
        ZUZ_LOG(zuz::LOG_ERROR, PBLM, "PreflightBriefingManager: briefing not stored: " << e.what());
        if (BriefingFolderFault::isDiskError(e.code())) {
            // Whichever file it met first, the disk under the folder is what refused.
            return notTaken(folder, e.code().value());
        }
        Outcome failed;
        if (!placingThePackage) {
            failed.fault = BriefingFolderFault::of(e.path1().string(), e.code());
        }
        return failed;
    } catch (const std::exception& e) {
        ZUZ_LOG(zuz::LOG_ERROR, PBLM, "PreflightBriefingManager: briefing not stored: " << e.what());
        return {};
    }
}

}  // namespace preflight
