#pragma once

#include <cstdint>
#include <string>

namespace nav {

/// Why a new navigation database cannot be put in place: which of its files refused, where it is, and what stops
/// it. Whoever mends it needs all three: a folder where the download goes is removed, a folder that cannot be
/// written is opened to the program, and the database in use is never what is to be removed.
struct DatabasePlaceRefusal {
    enum class Reason : std::uint8_t {
        /// No path is configured for the file.
        NoPath,
        /// A folder stands at the file's path.
        FolderInTheWay,
        /// The file's folder is missing, or is no folder.
        NoFolder,
        /// The file's folder cannot be written.
        FolderNotWritable,
        /// Its folder can be written, but the file there may not be replaced.
        FileNotReplaceable,
        /// The database in use was found damaged and cannot be set aside.
        DamagedFileStays,
        /// A move onto the file failed for a reason that may pass (a full disk, say).
        MoveFailed,
        /// The file could not be written, while its place showed nothing that stops it (a full disk, say).
        WriteFailed,
    };

    /// The file, as `IDatabaseFileKeeper::PathKind` numbers it: the download, the current or the next database.
    int kind = 1;
    Reason reason = Reason::NoPath;
    std::string path{};
    /// The file's folder.
    std::string folder{};
    /// What the system said, or who may replace the file; may be empty.
    std::string detail{};

    /// The file and what stops it, in words for the log: "the download's file /x/downloaded.sqlite3 is a folder".
    std::string describe() const;
    /// The same place refused for the same reason: the crew was told of it already.
    bool samePlace(const DatabasePlaceRefusal& other) const {
        return kind == other.kind && reason == other.reason && path == other.path;
    }
};

}  // namespace nav
