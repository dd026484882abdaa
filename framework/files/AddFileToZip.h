#pragma once

#include <string>

namespace Zava {

/// Adds one file to a zip archive (created when missing) in its own
/// open-add-close cycle, so that files added earlier survive a later failure.
/// An empty entry name means the file path. False when the file is missing or
/// could not be added; the archive on disk is then left as it was.
/// Both programs hand their reports over with it, so it keeps one form.
bool addFileToZip(const std::string& archivePath, const std::string& filePath, const std::string& entryName);

}  // namespace Zava
