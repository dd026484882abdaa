#pragma once

#include <string>

namespace Zava {

/// Logs a stored weather file that is not read, in one form for every reader: what kind
/// of file, why, and its path, so that a file that shows nothing is found in the log.
void logRejectedFile(const std::string& kind, const std::string& reason, const std::string& path);

}  // namespace Zava
