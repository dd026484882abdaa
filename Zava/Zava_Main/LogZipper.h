#pragma once

#include <sstream>
#include <string>

/// Packs the current and the previous run's log files into "report.zip", for one issue
/// report: in the log folder, or in another folder when the log folder cannot be written.
class LogZipper {
public:
    /// A folder without a trailing separator gets one. No archive folder: the log folder.
    explicit LogZipper(std::string logFolder, const std::string& archiveFolder = {});

    /// Replaces the archive with the log files present (none is fine). The
    /// archive's path on success, an empty text on any failure.
    std::string zipLogs();

    const std::string& getZipPath() const { return zipPath; }
    /// The log folder, ending with a separator.
    const std::string& getLogFolder() const { return logFolder; }

private:
    void addLogFile(struct zip* archive, const std::string& suffix);

    std::ostringstream errors;
    std::string logFolder;
    std::string zipPath;
};
