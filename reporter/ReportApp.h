#pragma once

#include <exception>
#include <memory>
#include <string>

namespace shell {
class IMailLauncher;
class IUserNotice;
}
namespace zuz {
class LoggerFileWriter;
}

namespace fennick {

class NamedLogWriter;

/// The report program: sets up its log "Fennick.log", takes its one argument and
/// sends the report. Unregisters and closes its log when destroyed.
class ReportApp {
public:
    ReportApp(shell::IMailLauncher& launcher, shell::IUserNotice& notice);
    ~ReportApp();
    ReportApp(const ReportApp&) = delete;
    ReportApp& operator=(const ReportApp&) = delete;

    /// 0 when the report reached a mail client; throws on any failure.
    int run(int argc, const char* const argv[]);

    void setUpLogging();
    /// The one argument after the program name; throws LoggedException otherwise.
    std::string takeReportArgument(int argc, const char* const argv[]) const;

private:
    shell::IMailLauncher& mLauncher;
    shell::IUserNotice& mNotice;
    std::unique_ptr<zuz::LoggerFileWriter> mWriter;
    std::unique_ptr<NamedLogWriter> mNamedWriter;
};

/// The final word on a failed run: into the log when it still takes errors,
/// otherwise on standard output.
void reportError(const std::exception& error);

}  // namespace fennick
