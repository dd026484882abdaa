/*
 * Puts navigation database files in their places: a compressed download is inflated in memory and
 * written to the download path, and files then go from path to path by a rename, or by a copy and
 * a rename where a plain rename cannot serve. whyCannotTake judges a place beforehand, while
 * storeDownloaded and moveFile meet the failures that show only in the act. A rename refused for a
 * lasting reason is remembered with a signature of its place, and whyCannotTake reports it until
 * that signature changes. The remembered refusals and the last failure text each have a mutex of
 * their own.
 */
#include "navdata/airac/DatabaseFileKeeper.h"

#include "framework/files/TempFile.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/platform/PlatformHelpers.h"
#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/sql/ISqlServer.h"

#include <boost/filesystem.hpp>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace nav {

namespace {

using zuz::modules::ARDM;
// Output room for one inflate call, and so the most that can be unpacked beyond the size limit
// before the limit is checked.
constexpr std::size_t kChunk = 32768;
// 15 window bits and 32: a zlib or a gzip header is recognised.
constexpr int kAutoHeaderWindowBits = 47;

// Unpacks chunk by chunk until zlib reports the end of the stream. Empty or cut-short input lets
// inflate make no progress, which ends the loop with a code other than Z_STREAM_END and throws, so
// a partial result is never returned.
std::vector<char> inflateAll(const std::vector<char>& compressed, std::uint64_t maxInflatedSize) {
    z_stream stream{};
    if (inflateInit2(&stream, kAutoHeaderWindowBits) != Z_OK) {
        throw DatabaseFileKeeperError("inflateInit failed while decompressing.");
    }
    // Frees zlib's state on every way out, including the throws below.
    struct End {
        z_stream& s;
        ~End() { inflateEnd(&s); }
    } end{stream};

    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::vector<char> inflated;
    std::vector<char> chunk(kChunk);
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_OK || result == Z_STREAM_END) {
            // avail_out is what inflate left unused: 768 left of 32768 means 32000 bytes were
            // produced.
            const std::size_t produced = chunk.size() - stream.avail_out;
            // Checked before the bytes are appended, so the result never grows past the limit;
            // output of exactly the limit passes.
            if (inflated.size() + produced > maxInflatedSize) {
                throw DatabaseFileKeeperError("Exception during zlib decompression: output exceeds " +
                                              std::to_string(maxInflatedSize) + " bytes");
            }
            inflated.insert(inflated.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        }
    }
    if (result != Z_STREAM_END) {
        throw DatabaseFileKeeperError("Exception during zlib decompression: error = " + std::to_string(result));
    }
    return inflated;
}

std::string errorNumberText(int number) {
    return number == 0 ? std::string("No error") : std::generic_category().message(number);
}

// Keeps the trailing slash so that a file name can be appended directly: "/a/data.sqlite3" gives
// "/a/", and a bare "data.sqlite3" gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder in a form that system calls accept: "/a/data.sqlite3" gives "/a", and a bare file
// name gives "." because an empty path names no folder.
std::string folderPathOf(const std::string& path) {
    boost::filesystem::path folder = boost::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

/// A rename that failed for one of these fails again until someone changes the place: no permission, a file
/// system mounted read-only, a folder where the file goes or no folder where one must be.
bool renameRefusedForGood(int error) {
    // Errors outside this list, such as ENOSPC for a full disk, may pass by themselves and are not
    // remembered.
    return error == EPERM || error == EACCES || error == EROFS || error == EISDIR || error == ENOTDIR ||
           error == ENOTEMPTY;
}

}  // namespace

DatabaseFileKeeper::SystemCalls DatabaseFileKeeper::realSystemCalls() {
    return SystemCalls{
        [] { return static_cast<unsigned>(::geteuid()); },
        [](const std::string& from, const std::string& to) {
            return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
        },
        [](const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno; },
        [](const std::string& path, const std::vector<char>& bytes) {
            Zava::TempFile file(path);
            if (file.isOpen() && file.write(bytes.data(), bytes.size()) && file.commit()) {
                return 0;
            }
            // A failure without an error number becomes EIO, since returning 0 would tell
            // storeDownloaded that the bytes were written.
            return file.error() != 0 ? file.error() : EIO;
        },
    };
}

// The target is read with lstat because a rename replaces a link itself, not what it points to;
// the folder is read with stat because a rename works in the folder behind a link. What cannot be
// read keeps its zero defaults, so a missing file also has a signature that can be compared.
DatabaseFileKeeper::PlaceSignature DatabaseFileKeeper::signatureOf(const std::string& path) {
    PlaceSignature signature;
    struct stat file{};
    if (::lstat(path.c_str(), &file) == 0) {
        signature.exists = true;
        signature.inode = file.st_ino;
        signature.uid = file.st_uid;
        signature.gid = file.st_gid;
        signature.mode = file.st_mode;
    }
    struct stat folder{};
    if (::stat(folderPathOf(path).c_str(), &folder) == 0) {
        signature.folderInode = folder.st_ino;
        signature.folderUid = folder.st_uid;
        signature.folderMode = folder.st_mode;
    }
    return signature;
}

// The signature is taken after the failed rename and describes the place that refused. Errors that
// may pass are thrown without being recorded, so whyCannotTake does not hold them against the
// place.
void DatabaseFileKeeper::renameFailed(const std::string& target, int error, const std::string& text) {
    if (renameRefusedForGood(error)) {
        std::lock_guard lock(mRefusalsMutex);
        mLastingRefusals[target] = {signatureOf(target), "a move onto it failed: " + errorNumberText(error)};
    }
    throw DatabaseFileKeeperError(text);
}

// Const for callers, yet it drops an outdated entry from the mutable map, which is why it needs
// the lock for more than reading. The text is returned as a copy and stays valid after the lock is
// released.
std::optional<std::string> DatabaseFileKeeper::lastingRefusal(const std::string& path) const {
    std::lock_guard lock(mRefusalsMutex);
    const auto found = mLastingRefusals.find(path);
    if (found == mLastingRefusals.end()) {
        return std::nullopt;
    }
    if (!(signatureOf(path) == found->second.first)) {
        // Mended, or at least changed: the next move finds out.
        mLastingRefusals.erase(found);
        return std::nullopt;
    }
    return found->second.second;
}

DatabaseFileKeeper::DatabaseFileKeeper(sql::ISqlServer& masterDb) : mMasterDb(masterDb) {
    resetPaths();
}

// Current has to be set before Next, whose folder is taken from it: a served database
// "/d/nav.sqlite3" gives "/d/data.next". Sharing a folder lets the later move from Next to Current
// normally be a plain rename.
void DatabaseFileKeeper::resetPaths() {
    PlatformHelpers& platform = PlatformHelpers::getInstance();
    mPaths[Installed] = platform.folderPath(IPlatformHelpers::FOLDER_RESOURCES, "") + "data.sqlite3";
    mPaths[Current] = mMasterDb.getDatabasePath();
    mPaths[Next] = folderOf(mPaths[Current]) + "data.next";
    mPaths[Downloaded] = platform.folderPath(IPlatformHelpers::FOLDER_APP_DATA, "") + "downloaded.sqlite3";
}

void DatabaseFileKeeper::setPaths(const std::string& installed, const std::string& current, const std::string& next,
                                  const std::string& downloaded) {
    // Filled by position, so this order has to match the path kinds that index the array
    // elsewhere.
    mPaths = {installed, current, next, downloaded};
}

// A kind out of range gives an empty path, which whyCannotTake reports as NoPath instead of
// indexing outside the array.
std::string DatabaseFileKeeper::getPath(int kind) const {
    if (kind < Installed || kind > Downloaded) {
        return {};
    }
    return mPaths[static_cast<std::size_t>(kind)];
}

// The first obstacle found is the one reported, from the path through its folder to the file
// itself; later checks rely on the earlier ones having passed. An empty result means that nothing
// visible stops a move, not that it will succeed: a full disk, for one, does not show here.
std::optional<DatabasePlaceRefusal> DatabaseFileKeeper::whyCannotTake(int kind) const {
    namespace fs = boost::filesystem;
    using Reason = DatabasePlaceRefusal::Reason;
    const std::string path = getPath(kind);
    if (path.empty()) {
        return DatabasePlaceRefusal{.kind = kind, .reason = Reason::NoPath};
    }
    const std::string folder = folderPathOf(path);
    boost::system::error_code error;
    // The file goes in by a rename: a link in its place is replaced, a folder is not.
    if (fs::is_directory(fs::symlink_status(path, error))) {
        return DatabasePlaceRefusal{.kind = kind, .reason = Reason::FolderInTheWay, .path = path, .folder = folder};
    }
    if (!fs::is_directory(fs::status(folder, error))) {
        return DatabasePlaceRefusal{.kind = kind, .reason = Reason::NoFolder, .path = path, .folder = folder};
    }
    if (const int refused = mCalls.folderAccess(folder); refused != 0) {
        return DatabasePlaceRefusal{.kind = kind,
                                    .reason = Reason::FolderNotWritable,
                                    .path = path,
                                    .folder = folder,
                                    .detail = errorNumberText(refused)};
    }
    // In a folder with the sticky bit, only the file's owner, the folder's or root may rename over the file,
    // however open the folder is to others.
    struct stat folderStatus{};
    struct stat fileStatus{};
    // The sticky bit matters only when a file is already there, so a failed lstat skips this
    // check.
    if (::stat(folder.c_str(), &folderStatus) == 0 && (folderStatus.st_mode & S_ISVTX) != 0 &&
        ::lstat(path.c_str(), &fileStatus) == 0) {
        const unsigned user = mCalls.effectiveUser();
        // In a folder of user 0 with mode 1777, user 1000 may replace a file of user 1000 but not
        // one of user 0.
        if (user != 0 && user != fileStatus.st_uid && user != folderStatus.st_uid) {
            return DatabasePlaceRefusal{.kind = kind,
                                        .reason = Reason::FileNotReplaceable,
                                        .path = path,
                                        .folder = folder,
                                        .detail = "it belongs to user " + std::to_string(fileStatus.st_uid) +
                                                  ", and its folder " + folder +
                                                  " lets only a file's owner replace it"};
        }
    }
    // Asked last, for refusals that the checks above cannot see and only an attempted rename
    // brought to light.
    if (std::optional<std::string> refusal = lastingRefusal(path)) {
        return DatabasePlaceRefusal{
            .kind = kind, .reason = Reason::FileNotReplaceable, .path = path, .folder = folder, .detail = *refusal};
    }
    return std::nullopt;
}

// The text is not cleared by a later success, so it describes the latest move only right after
// moveFile returned false.
std::string DatabaseFileKeeper::lastMoveFailure() const {
    std::lock_guard lock(mLastFailureMutex);
    return mLastMoveFailure;
}

// Inflates everything before touching the disk, so a corrupt or oversized download throws while
// the file at the download path is still as it was.
void DatabaseFileKeeper::storeDownloaded(const std::vector<char>& compressed) {
    const std::vector<char> inflated = inflateAll(compressed, mMaxInflatedSize);
    const std::string& path = mPaths[Downloaded];
    const int error = mCalls.writeFile(path, inflated);
    if (error == 0) {
        return;
    }
    // The place may have changed since it was looked at before the download was asked for; what it shows now
    // is what whoever mends it needs. A failure it does not show (a full disk) is told with the system's words.
    if (std::optional<DatabasePlaceRefusal> refusal = whyCannotTake(Downloaded)) {
        throw DownloadPlaceError(std::move(*refusal));
    }
    throw DownloadPlaceError(DatabasePlaceRefusal{.kind = Downloaded,
                                                  .reason = DatabasePlaceRefusal::Reason::WriteFailed,
                                                  .path = path,
                                                  .folder = folderPathOf(path),
                                                  .detail = errorNumberText(error)});
}

// Tries a plain rename first unless the source must stay. Otherwise, or across file systems, it
// copies to a temporary file and renames that onto the target, so the target holds either the old
// file or the complete new one.
void DatabaseFileKeeper::replace(const std::string& source, const std::string& target, bool keepSource) {
    namespace fs = boost::filesystem;
    boost::system::error_code error;
    if (!fs::is_regular_file(source, error)) {
        throw DatabaseFileKeeperError("File does not exist: " + source);
    }
    if (!keepSource) {
        // A rename replaces the target in one step; the old file stays until then.
        const int renamed = mCalls.rename(source, target);
        if (renamed == 0) {
            return;
        }
        // EXDEV means that source and target lie on different file systems, where a rename cannot
        // work; the copy below takes over. Any other error ends the move.
        if (renamed != EXDEV) {
            renameFailed(target, renamed, errorNumberText(renamed));
        }
    }
    const fs::path targetPath(target);
    // Placed beside the target so that the final rename stays within one file system. For
    // "data.sqlite3" the name looks like "data.sqlite3.1a2b-3c4d.part", with random hex digits
    // that keep attempts apart.
    const fs::path temporary =
        targetPath.parent_path() / fs::unique_path(targetPath.filename().string() + ".%%%%-%%%%.part");
    try {
        fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
    } catch (const fs::filesystem_error& e) {
        // The overload with an error code does not throw, so a failed cleanup cannot hide the
        // copy's own error.
        fs::remove(temporary, error);
        throw DatabaseFileKeeperError(e.what());
    }
    if (const int renamed = mCalls.rename(temporary.string(), target); renamed != 0) {
        fs::remove(temporary, error);
        renameFailed(target, renamed, errorNumberText(renamed));
    }
    // The source goes only once the target is in place. If it cannot be removed, the move still
    // counts as done and the source stays behind.
    if (!keepSource) {
        fs::remove(source, error);
    }
}

// Turns a DatabaseFileKeeperError from replace into false, and keeps its text for lastMoveFailure.
bool DatabaseFileKeeper::moveFile(int operation) {
    try {
        switch (operation) {
        case DownloadedToNext:
            replace(mPaths[Downloaded], mPaths[Next], false);
            break;
        case DownloadedToCurrent:
            replace(mPaths[Downloaded], mPaths[Current], false);
            break;
        case NextToCurrent:
            replace(mPaths[Next], mPaths[Current], false);
            break;
        case InstalledToCurrent:
            // The installed copy is kept so that it can serve as a source again.
            replace(mPaths[Installed], mPaths[Current], true);
            break;
        default:
            // An operation outside the cases above touches no file and reports true.
            return true;
        }
    } catch (const DatabaseFileKeeperError& e) {
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, e.what());
        std::lock_guard lock(mLastFailureMutex);
        mLastMoveFailure = e.what();
        return false;
    }
    return true;
}

}  // namespace nav
