#pragma once

#include <optional>
#include <string>

namespace nav {

/// What keeps the lookups from reading the database at path ("lacks the tables ...", "cannot be
/// read: ..."), or none when every table they read is there. The file may open as an intact
/// database and still lack them, for example after its tables were dropped. Reads on a
/// connection of its own that cannot create or change the file.
std::optional<std::string> findMissingNavigationTables(const std::string& path);

}  // namespace nav
