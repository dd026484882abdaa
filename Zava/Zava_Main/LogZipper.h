#pragma once

#include <sstream>
#include <string>

/// Packs the current and the previous run's log files into "report.zip" in the log
/// folder, for one issue report.
class LogZipper {
public:
    /// A folder without a trailing separator gets one.
    explicit LogZipper(std::string logFolder);

    /// Replaces the archive with the log files present (none is fine). The
    /// archive's path on success, an empty text on any failure.
    std::string zipLogs();

    const std::string& getZipPath() const { return zipPath; }

private:
    void addLogFile(struct zip* archive, const std::string& suffix);

    std::ostringstream errors;
    std::string logFolder;
    std::string zipPath;
};
