#pragma once

#include "reporter/ReportDescription.h"

namespace shell {
class IMailLauncher;
}

namespace fennick {

/// The primary hand-off: the desktop's mail composer gets the recipient, subject,
/// body and attachment as separate fields, so nothing has to be escaped.
class MapiMailer {
public:
    explicit MapiMailer(shell::IMailLauncher& launcher);

    /// True when the mail client took the mail.
    bool send(const ReportDescription& description);

private:
    shell::IMailLauncher& mLauncher;
};

}  // namespace fennick
