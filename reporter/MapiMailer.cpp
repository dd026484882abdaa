/*
 * Copies the report's fields into a mail draft, hands it to the launcher and logs only a success.
 */
#include "reporter/MapiMailer.h"

#include "framework/logger/Logger.h"
#include "platform/shell/IMailLauncher.h"

namespace fennick {

MapiMailer::MapiMailer(shell::IMailLauncher& launcher) : mLauncher(launcher) {}

bool MapiMailer::send(const ReportDescription& description) {
    // The values follow the member order of MailDraft; all are texts, so a swapped pair would
    // still compile.
    const shell::MailDraft draft{description.mailAddress, description.subject, description.body,
                                 description.attachZip};
    if (!mLauncher.composeMail(draft)) {
        return false;
    }
    ZUZ_LOG(zuz::LOG_INFO, zuz::MODULE_MAIN, "MAPI report sent\n");
    return true;
}

}  // namespace fennick
