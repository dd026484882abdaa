/*
 * Builds a report and gets it to the user's mail client. sendReport fills a ReportDescription,
 * either from the description file or, in crash mode, from the configuration, fixed texts and a
 * freshly packed archive. It then tries MapiMailer, next a mailto link, and last
 * UndeliveredReport, which keeps the mail for sending by hand. In crash mode a missing archive
 * does not stop the report: attachZip stays empty and archiveNote carries the reason into the
 * body, the log and the notice.
 */
#include "reporter/ReportSender.h"

#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/files/FallbackFolders.h"
#include "framework/logger/Logger.h"
#include "framework/exceptions/LoggedException.h"
#include "reporter/MailtoLink.h"
#include "reporter/MapiMailer.h"
#include "reporter/ReportArchive.h"
#include "reporter/ReportDescriptionReader.h"
#include "reporter/UndeliveredReport.h"

#include <filesystem>
#include <system_error>

namespace fennick {

namespace {

constexpr const char* US_SUPPORT_NUMBER = "1-800-555-0199";
constexpr const char* INTERNATIONAL_SUPPORT_NUMBER = "+1-202-555-0147";
constexpr const char* kArchiveName = "report.zip";

/// The folder an archive path lies in, for the user to look into.
std::string folderOf(const std::string& path) {
    // "/data/report.zip" gives "/data"; a bare "report.zip" has no parent, hence the wording used
    // instead.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string("the current folder") : folder;
}

}  // namespace

// Appended in place: GCC 12 takes a temporary's concatenation for a bounds fault.
std::string crashSubject() {
    std::string subject = "Kiv feedback - issue report from a user: ";
    subject += "None";
    return subject;
}

std::string crashBody(const std::string& archiveNote) {
    std::string body = "Please, describe the issue here, thank you.\n\n\n\n";
    // The note stands after the blank lines left for the user's own words, so it does not get in
    // the way of typing.
    if (!archiveNote.empty()) {
        body.append(archiveNote).append("\n\n");
    }
    body +=
        "Thank you for your feedback. Your report message will be processed and forwarded to support team. If you "
        "expect immediate reply, please contact KVT support team at numbers:\n";
    body.append("    US Toll Free: ").append(US_SUPPORT_NUMBER).append("\n");
    body.append("    International: ").append(INTERNATIONAL_SUPPORT_NUMBER).append(", option 6").append("\n");
    return body;
}

std::string crashArchivePath() {
    std::error_code ec;
    // The overload with an error code reports a deleted or unreadable current folder without
    // throwing.
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    // Without a current folder the name alone still points into it.
    return ec ? std::string(kArchiveName) : (folder / kArchiveName).string();
}

std::string readSupportAddress() {
    std::string address;
    getAppConfigManager()->getString("SupportEmail", address, "Internet");
    return address;
}

void buildCrashDescription(ReportDescription& description) {
    ZUZ_LOG(zuz::LOG_INFO, zuz::MODULE_MAIN, "Crash mode entered\n");
    // Unlike the file reader, crash mode accepts an empty address and goes on;
    // UndeliveredReport::message has a wording for that case.
    description.mailAddress = readSupportAddress();
    description.subject = crashSubject();
    std::string archive = crashArchivePath();
    // Starts as a failure, so that the switch below is right even if no folder gets as far as an
    // attempt.
    CollectedLogs collected = CollectedLogs::kNotWritten;
    // The current folder is the user-data folder, where the logs are; when it cannot be written the
    // archive goes where it can, so that the report still carries them.
    const std::string current = std::filesystem::path(archive).parent_path().string();
    // Each folder offered gets a complete attempt, and collected keeps the outcome of the last
    // one. Finding nothing counts as done: the logs are looked up in the current folder whichever
    // folder the zip goes to, so another folder would not help.
    const auto folder = zuz::FallbackFolders::forUserFiles(current.empty() ? "." : current).write(
        [&collected](const std::filesystem::path& folder) {
            collected = collectLogs((folder / kArchiveName).string());
            return collected != CollectedLogs::kNotWritten;
        },
        [](const zuz::FallbackFolders::Refusal& refusal) {
            // With no next folder there is nothing to announce here; the final failure is logged
            // through archiveNote below.
            if (!refusal.next.empty()) {
                ZUZ_LOG(zuz::LOG_WARN, zuz::MODULE_MAIN,
                        "The archive cannot be written in " << refusal.folder << ", trying " << refusal.next << "\n");
            }
        });
    if (folder) {
        // Follows the archive to the folder that took it. If none did, archive still names the
        // first choice, and the note reports that path.
        archive = (*folder / kArchiveName).string();
    }
    switch (collected) {
    case CollectedLogs::kWritten:
        description.attachZip = archive;
        break;
    case CollectedLogs::kNothingFound:
        description.archiveNote = "No log archive is attached: no log or crash record of Kiv was found in " +
                                  folderOf(archive) + ".";
        break;
    case CollectedLogs::kNotWritten:
        description.archiveNote = "No log archive is attached: it could not be written to " + archive + ".";
        break;
    }
    if (!description.archiveNote.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN, description.archiveNote << "\n");
    }
    // Built last, because the body includes the note chosen above.
    description.body = crashBody(description.archiveNote);
}

void buildReportDescription(const std::string& argument, ReportDescription& description) {
    if (argument == CRASH_ARGUMENT) {
        buildCrashDescription(description);
        return;
    }
    // The reader and its parsed document end with this function; the description keeps its own
    // strings.
    ReportDescriptionReader reader;
    reader.read(argument, description);
}

void sendReport(const std::string& argument, shell::IMailLauncher& launcher, shell::IUserNotice& notice) {
    ReportDescription description;
    buildReportDescription(argument, description);
    MapiMailer mailer(launcher);
    if (mailer.send(description)) {
        return;
    }
    ZUZ_LOG(zuz::LOG_WARN, zuz::MODULE_MAIN, "MAPI error report failed. Trying mailto.\n");
    if (!sendByMailto(description, launcher)) {
        // The user is told before the throw, because the exception ends the run and main merely
        // reports it and returns -1.
        UndeliveredReport::keepAndTell(description, notice);
        throw LoggedException("Could not open mail client to report!\n");
    }
}

}  // namespace fennick
