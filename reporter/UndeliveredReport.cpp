#include "reporter/UndeliveredReport.h"

#include "framework/logger/Logger.h"
#include "framework/platform/PlatformHelpers.h"
#include "platform/shell/IUserNotice.h"

#include <fstream>
#include <sstream>

namespace fennick {

std::string UndeliveredReport::savedPath() {
    return PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_USER_DATA, ".") + "Kiv-issue-report.txt";
}

bool UndeliveredReport::save(const ReportDescription& description, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << "To: " << description.mailAddress << "\n"
         << "Subject: " << description.subject << "\n";
    if (!description.attachZip.empty()) {
        file << "Attach: " << description.attachZip << "\n";
    }
    file << "\n" << description.body;
    if (!description.body.empty() && description.body.back() != '\n') {
        file << "\n";
    }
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
        text << "The report could not be saved in\n"
             << savedPath << "\nPlease send an e-mail to " << recipient << " with the subject \""
             << description.subject << "\"";
    }
    if (!description.attachZip.empty()) {
        text << ", attaching the file\n" << description.attachZip;
    }
    text << ".";
    if (!description.archiveNote.empty()) {
        text << "\n\n" << description.archiveNote;
    }
    return text.str();
}

void UndeliveredReport::keepAndTell(const ReportDescription& description, shell::IUserNotice& notice) {
    const std::string path = savedPath();
    const bool saved = save(description, path);
    if (saved) {
        ZUZ_LOG(zuz::LOG_INFO, zuz::MODULE_MAIN, "Report saved to " << path << "\n");
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN, "Report could not be saved to " << path << "\n");
    }
    notice.show(TITLE, message(description, path, saved));
}

}  // namespace fennick
