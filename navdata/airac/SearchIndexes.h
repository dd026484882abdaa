#pragma once

#include <span>
#include <string>

namespace sql {
class ISqlClient;
}

namespace nav {

/// Creates indexes that only make searches fast. A database that refuses them (read-only, full)
/// is still searched, by scanning, so a failure is logged and not raised; true when all exist.
bool createSearchIndexes(sql::ISqlClient& client, std::span<const char* const> statements,
                         const std::string& clientName);

}  // namespace nav
