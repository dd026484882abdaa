#pragma once

#include "framework/files/AddFileToZip.h"

#include <string>
#include <vector>

namespace fennick {

/// False for an empty path; otherwise whether the file system knows the path.
bool fileExists(const std::string& path);

/// A main-program log name: "Kiv", the infix (for example "-prev.0.") and "log".
std::string mainLogFileName(const std::string& infix);

/// The main program's logs and crash dumps that a crash report collects, in the
/// order they are added, as names relative to the current folder.
std::vector<std::string> collectedFileNames();

/// What became of the crash report's archive.
enum class CollectedLogs {
    kWritten,
    /// None of the collected files exists: there was nothing to pack.
    kNothingFound,
    /// There were files, but no archive could be written at the path.
    kNotWritten,
};

/// Deletes the archive, then adds every collected file that exists; says whether an
/// archive is there now.
CollectedLogs collectLogs(const std::string& archivePath);

/// The main program adds to its reports with the same function.
using Zava::addFileToZip;

}  // namespace fennick
