#pragma once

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

/// Deletes the archive, then adds every collected file that exists.
void collectLogs(const std::string& archivePath);

/// Adds one file to a zip archive (created when missing) in its own
/// open-add-close cycle, so that files added earlier survive a later failure.
/// An empty entry name means the file path. False when the file is missing or
/// could not be added; the archive on disk is then left as it was.
bool addFileToZip(const std::string& archivePath, const std::string& filePath, const std::string& entryName);

}  // namespace fennick
