/*
 * Keeps a mail that could not be handed over and tells the user how to send it. keepAndTell offers
 * the mail to one folder after another through save, logs the result, and shows the text that
 * message builds for it. The notice appears whether or not saving worked, so message has a wording
 * for both. Nothing here throws on a failed write; save reports it as false, which moves the
 * search to the next folder.
 */
#include "reporter/UndeliveredReport.h"

#include "framework/files/FallbackFolders.h"
#include "framework/logger/Logger.h"
#include "framework/platform/PlatformHelpers.h"
#include "platform/shell/IUserNotice.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fennick {

namespace {

constexpr const char* kSavedName = "Kiv-issue-report.txt";

}  // namespace

std::string UndeliveredReport::savedPath() {
    return PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_USER_DATA, ".") + kSavedName;
}

bool UndeliveredReport::save(const ReportDescription& description, const std::string& path) {
    // Replaces a mail saved earlier under the same name. If the file does not open, the stream is
    // in a failed state and the writes below do nothing, so one test at the end is enough.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << "To: " << description.mailAddress << "\n"
         << "Subject: " << description.subject << "\n";
    if (!description.attachZip.empty()) {
        file << "Attach: " << description.attachZip << "\n";
    }
    // The blank line separates the header lines from the body, as in a mail.
    file << "\n" << description.body;
    // Ends the file with a line break without doubling one: "Help" gains one, "Help\n" stays as it
    // is.
    if (!description.body.empty() && description.body.back() != '\n') {
        file << "\n";
    }
    // Closing writes out what is still buffered, so a full disk may show up only here; the test
    // has to come after it.
    file.close();
    return !file.fail();
}

std::string UndeliveredReport::message(const ReportDescription& description, const std::string& savedPath,
                                       bool saved) {
    const std::string recipient = description.mailAddress.empty() ? "your support contact" : description.mailAddress;
    std::ostringstream text;
    text << "No mail client could be opened to send the issue report.\n\n";
    if (saved) {
        text << "The report was saved in\n" << savedPath << "\nPlease send its text by e-mail to " << recipient;
    } else {
        // The subject is spelled out in this case because there is no saved file to read it from.
        text << "The report could not be saved in\n"
             << savedPath << "\nPlease send an e-mail to " << recipient << " with the subject \""
             << description.subject << "\"";
    }
    if (!description.attachZip.empty()) {
        text << ", attaching the file\n" << description.attachZip;
    }
    // Ends the sentence left open by either branch above, with or without the attachment: "... by
    // e-mail to your support contact, attaching the file", the path, then the full stop.
    text << ".";
    if (!description.archiveNote.empty()) {
        text << "\n\n" << description.archiveNote;
    }
    return text.str();
}

void UndeliveredReport::keepAndTell(const ReportDescription& description, shell::IUserNotice& notice) {
    // Where the user-data folder cannot be written the mail is kept where it can be, so that the user
    // still has it to send.
    const auto folder = zuz::FallbackFolders::forUserFiles().write(
        [&description](const std::filesystem::path& folder) { return save(description, (folder / kSavedName).string()); },
        [](const zuz::FallbackFolders::Refusal& refusal) {
            if (!refusal.next.empty()) {
                ZUZ_LOG(zuz::LOG_WARN, zuz::MODULE_MAIN,
                        "Report cannot be saved in " << refusal.folder << ", trying " << refusal.next << "\n");
            }
        });
    const bool saved = folder.has_value();
    // When no folder took the mail, the path named is the preferred one in the user-data folder,
    // so the log and the notice still have a place to point to.
    const std::string path = saved ? (*folder / kSavedName).string() : savedPath();
    if (saved) {
        ZUZ_LOG(zuz::LOG_INFO, zuz::MODULE_MAIN, "Report saved to " << path << "\n");
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN, "Report could not be saved to " << path << "\n");
    }
    notice.show(TITLE, message(description, path, saved));
}

}  // namespace fennick
