#pragma once

#include "navdata/airac/DatabasePlaceRefusal.h"

#include <optional>
#include <string>
#include <vector>

namespace nav {

/// The four database files of the navigation data and the moves between them.
class IDatabaseFileKeeper {
public:
    enum PathKind : int { Installed = 0, Current = 1, Next = 2, Downloaded = 3 };
    enum Move : int { DownloadedToNext = 0, DownloadedToCurrent = 1, NextToCurrent = 2, InstalledToCurrent = 3 };

    virtual ~IDatabaseFileKeeper() = default;
    /// Inflates a zlib or gzip download into the downloaded file. Throws DownloadPlaceError when the file cannot be
    /// written there, and DatabaseFileKeeperError when the bytes do not inflate.
    virtual void storeDownloaded(const std::vector<char>& compressed) = 0;
    virtual void setPaths(const std::string& installed, const std::string& current, const std::string& next,
                          const std::string& downloaded) = 0;
    virtual void resetPaths() = 0;
    /// True on success and for operations it does not know; failures are logged.
    virtual bool moveFile(int operation) = 0;
    virtual std::string getPath(int kind) const = 0;
    /// Why no file can be put at the path of that kind (none configured, a folder in its place, its folder missing
    /// or not writable, the file not the program's to replace); none when one can.
    virtual std::optional<DatabasePlaceRefusal> whyCannotTake(int kind) const = 0;
    /// Why the last move that failed did; empty when none did.
    virtual std::string lastMoveFailure() const = 0;
};

}  // namespace nav
