#pragma once

#include "PeltoCore/PeltoSer/LoggerRotatingFileWriter/ILoggerFileWriter.h"
#include "PeltoCore/PeltoSer/LoggerWriter/LoggerWriter.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace zuz {

/// A log writer into one file per run. Opening the file moves the file of the
/// previous run (or the previous full file) to the same name followed by
/// `prev_postfix` (".prev"); a file that has grown past the size limit is moved
/// aside the same way and started again.
class LoggerFileWriter final : public LoggerWriter, public ILoggerFileWriter {
public:
    static constexpr std::uintmax_t DEFAULT_SIZE_LIMIT = 10u * 1024u * 1024u;

    LoggerFileWriter() = default;
    ~LoggerFileWriter() override = default;

    /// Applies `Format`, `VerbosityLevels`, `prev_postfix`, `path` and `filename`
    /// (below the user-data folder) and opens the file; without `filename` the file
    /// is closed and reopened at the next line under the name built from `path`.
    /// A null set changes nothing. A mistyped property is reported on standard
    /// output and ends the configuration there.
    void modified(const ServiceProperties* props);
    void modified(const ServiceProperties& props) { modified(&props); }

    /// Never throws: a line that cannot be written is lost.
    void write(int level, ModuleId module, const std::string& text, const std::string& loggerName) override;

    /// `filename` when set, otherwise `path`, "/", the program name, "-", the process id and ".log".
    std::string logFilePath() const;
    void open();

    std::string currentLogFilesPattern() const override;
    std::string previousLogFilesPattern() const override;
    std::string logFolder() const override;

    /// A file grows past this many bytes by at most one line.
    void setSizeLimit(std::uintmax_t bytes) { mSizeLimit = bytes; }

private:
    std::string fileNamePart() const;

    std::ofstream mStream;
    std::string mPath;
    std::string mFilename;
    std::string mPrevPostfix = ".prev";
    std::uintmax_t mSizeLimit = DEFAULT_SIZE_LIMIT;
};

}  // namespace zuz
