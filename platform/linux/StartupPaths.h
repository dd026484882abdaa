#pragma once

#include <string>

namespace kivplatform {

/// The three folders the program starts from, held for the whole run.
struct StartupPaths {
    /// The program file's folder, without a trailing "/"; empty when the path has no "/".
    std::string executableFolder;
    /// The executable folder's parent with a trailing "/"; empty when the
    /// executable folder has no "/".
    std::string applicationRoot;
    /// The current folder when the program started.
    std::string startFolder;
};

/// The folders for a program file path and the start folder.
StartupPaths startupPathsFrom(const std::string& executablePath, const std::string& startFolder);

/// Reads the program file (/proc/self/exe) and the current folder, then makes
/// workFolder (the user-data folder) current when the current folder is not
/// exactly it. The start folder keeps the folder read before the change.
StartupPaths resolveStartupPaths(const std::string& workFolder);

/// Logs the three folders; throws std::runtime_error when one is empty.
void checkStartupPaths(const StartupPaths& paths);

}  // namespace kivplatform
