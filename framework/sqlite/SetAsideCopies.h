#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace zuz {

/// The files SQLite keeps beside a database ("<name>-journal" and so on): they belong to it
/// wherever it goes, and one left beside a new file would be read into it.
inline constexpr const char* kSqliteJournalSuffixes[] = {"-journal", "-wal", "-shm"};

/// How many set-aside copies of one database are kept: enough to look into a fault, few enough
/// that a file damaged at every start cannot fill the disk.
inline constexpr std::size_t kKeptSetAsideCopies = 3;

/// Whether a file, folder or link, a dangling one included, has the name.
bool nameIsTaken(const std::filesystem::path& path);

/// A name for a new copy of the database at path set aside at stamp (a UTC time as
/// "20261218T055012Z"): path + mark + stamp, or with "-N" one above the highest number a copy
/// of that stamp has, so that it orders after every copy made before it, even ones removed
/// since, and is taken by no file.
std::filesystem::path newCopyName(const std::string& path, const std::string& mark, const std::string& stamp);

/// Of the copies of the database at path set aside beside it as path + mark + a UTC stamp with
/// an optional "-N" ("data.sqlite3.damaged-20261218T055012Z-2"), removes the oldest beyond
/// kKeptSetAsideCopies, each with its journals. Copies made by earlier versions count alike.
/// The copy named newest stays whatever the clock said when the others were made.
void dropOldestCopies(const std::string& path, const std::string& mark, const std::filesystem::path& newest);

}  // namespace zuz
