#pragma once

#include <string>

namespace nav {

class IDatabaseUtility;

/// Refuses a downloaded file that is not an intact navigation database of the expected data
/// type ("at" or "ba"; any other text accepts either) by throwing DatabaseFileKeeperError.
/// Downloads are untrusted: this runs before the file may replace anything.
void checkDownloadedDatabase(const std::string& path, IDatabaseUtility& utility, const std::string& expectedType);

}  // namespace nav
