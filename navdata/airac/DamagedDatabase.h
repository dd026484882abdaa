#pragma once

#include "navdata/airac/AiracDataManagerError.h"

#include <optional>
#include <string>
#include <utility>

namespace nav {

/// A damaged database that could not be set aside. The message names the file; what the system said is kept
/// apart, for a notice that names the file in its own words.
class DamagedDatabaseStaysError : public DatabaseFileKeeperError {
public:
    DamagedDatabaseStaysError(const std::string& message, std::string systemText)
        : DatabaseFileKeeperError(message), mSystemText(std::move(systemText)) {}
    const std::string& systemText() const { return mSystemText; }

private:
    std::string mSystemText;
};

/// Why SQLite cannot read the file at path as an intact database ("cannot be opened: ...",
/// "is not readable: ...", "is damaged: ..."), or none when it can. Reads on a connection of
/// its own that cannot create or change the file.
std::optional<std::string> findDatabaseDamage(const std::string& path);

/// Whether a problem text of a navigation query says that SQLite found the file damaged or not
/// a database at all (SQLITE_CORRUPT, SQLITE_NOTADB), in the words of this program's SQL layer
/// or of SQLite itself.
bool namesDatabaseDamage(const std::string& problem);

/// The problem text of damage that a check found on pages SQLite could still read, which namesDatabaseDamage
/// names as it names SQLite's own reports.
std::string damageProblem(const std::string& finding);

/// Renames the damaged database at path, with the journal files SQLite keeps beside it, to a
/// name of its own ("data.sqlite3.damaged-20240125T101500Z"), so that a new file can take the
/// path and the old one stays for whoever looks into the fault; only the newest
/// zuz::kKeptSetAsideCopies such copies stay. Returns the new path; throws
/// DamagedDatabaseStaysError when the file cannot be renamed.
std::string setAsideDamagedDatabase(const std::string& path);

}  // namespace nav
