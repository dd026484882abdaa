#pragma once

#include "reporter/ReportDescription.h"

#include <string>

namespace shell {
class IMailLauncher;
class IUserNotice;
}

namespace fennick {

/// The program's one argument that selects crash mode (compared exactly).
inline constexpr const char* CRASH_ARGUMENT = "--crash";

/// Crash mode for "--crash", otherwise the argument is the report description file.
void buildReportDescription(const std::string& argument, ReportDescription& description);

/// The crash report: to the configured support address, with the fixed subject and
/// body, attaching "report.zip" built from the main program's logs and dumps in the
/// current folder. The archive is written there, else in the cache folder, else in a
/// private temporary folder. When no archive was written, none is named: the body and
/// the archive note say why instead.
void buildCrashDescription(ReportDescription& description);

/// "report.zip" in the current folder: where the crash report's archive goes when it can.
std::string crashArchivePath();

/// `SupportEmail` of section `Internet` in the application state; empty when missing.
std::string readSupportAddress();

/// The crash report's fixed texts; a note on the archive goes between the body's request and its close.
std::string crashSubject();
std::string crashBody(const std::string& archiveNote = {});

/// Builds the description and hands it to the mail client: the composer first,
/// a "mailto:" link second. When both fail the mail is saved and the user told where
/// and whom to send it to, then LoggedException is thrown.
void sendReport(const std::string& argument, shell::IMailLauncher& launcher, shell::IUserNotice& notice);

}  // namespace fennick
