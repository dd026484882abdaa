#pragma once

#include "framework/logger/ILoggerService.h"
#include "framework/sqlite/SetAsideCopies.h"

#include <optional>
#include <string>

namespace zuz {

/// The mark between a stored database's name and the time it was set aside:
/// "profiles.sqlite3.unreadable-20261218T055012Z".
inline constexpr const char* kUnreadableDatabaseMark = ".unreadable-";

/// When SQLite finds the stored database at path damaged or not a database at
/// all, renames it, with the journal files beside it, to path +
/// kUnreadableDatabaseMark + the UTC time, drops the oldest such copies beyond
/// kKeptSetAsideCopies, logs one line under module and returns the new name,
/// so that a new empty database can take the path. A missing, empty or healthy
/// file, one that only another connection's lock keeps from being read, and one
/// that cannot be renamed (logged) stay where they are: none is returned.
///
/// The check reads every page once on a read-only connection of its own, so it
/// costs what reading the file costs.
std::optional<std::string> setAsideUnreadableDatabase(const std::string& path, ModuleId module);

}  // namespace zuz
