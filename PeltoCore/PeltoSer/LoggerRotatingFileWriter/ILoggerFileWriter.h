#pragma once

#include <string>

namespace zuz {

/// What the issue reporter needs to collect a file writer's logs.
class ILoggerFileWriter {
public:
    /// A regular expression matching this run's log file names.
    virtual std::string currentLogFilesPattern() const = 0;
    /// A regular expression matching the previous run's log file names.
    virtual std::string previousLogFilesPattern() const = 0;
    /// The folder text put in front of the log file names.
    virtual std::string logFolder() const = 0;
    virtual ~ILoggerFileWriter() = default;
};

}  // namespace zuz
