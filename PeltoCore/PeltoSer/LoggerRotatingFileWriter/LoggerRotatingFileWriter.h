#pragma once

#include "PeltoCore/PeltoSer/LoggerRotatingFileWriter/ILoggerFileWriter.h"
#include "framework/logger/LogLineBuffer.h"
#include "PeltoCore/PeltoSer/LoggerWriter/LoggerWriter.h"

#include <memory>

namespace zuz {

class RotatingLogFile;

/// The log writer into the rotating log files of a run (see RotatingLogFile).
class LoggerRotatingFileWriter final : public LoggerWriter, public ILoggerFileWriter {
public:
    LoggerRotatingFileWriter();
    ~LoggerRotatingFileWriter() override;

    /// Applies `Format`, `VerbosityLevels`, `path` (below the user-data folder
    /// unless `full_path`), `file` and `ext`, then moves the previous run's files
    /// aside. A null set changes nothing. A mistyped `Format` raises BaseException;
    /// other mistyped properties are reported on standard output and stop the
    /// configuration there.
    void modified(const ServiceProperties* props);
    void modified(const ServiceProperties& props) { modified(&props); }

    void setSizeLimits(int startupLimit, int rotatingLimit);
    /// The next line goes to the first rotating file.
    void endStartupLog();

    /// Never throws: a line that cannot be written is lost.
    void write(int level, ModuleId module, const std::string& text, const std::string& loggerName) override;

    std::string currentLogFilesPattern() const override;
    std::string previousLogFilesPattern() const override;
    std::string logFolder() const override;

private:
    std::unique_ptr<RotatingLogFile> mFile;
    // A line too long to be gathered on the stack, under the file's mutex.
    LogLineBuffer mLine;
};

}  // namespace zuz
