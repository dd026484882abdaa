#pragma once

#include "platform/shell/IMailLauncher.h"

#include <optional>
#include <string>
#include <vector>

namespace shell {

/// The mail hand-off of a freedesktop.org desktop: "xdg-email" composes, "xdg-open"
/// opens links. Both are looked up on PATH and waited for; a missing program or a
/// non-zero exit status is a failure.
class XdgMailLauncher final : public IMailLauncher {
public:
    bool composeMail(const MailDraft& draft) override;
    bool openLink(const std::string& link) override;

    /// The "xdg-email" argument vector of a draft. "--attach" only for a file that
    /// exists, since xdg-email refuses the whole mail otherwise. Empty fields are left
    /// out; without an address the mail opens with no recipient.
    static std::vector<std::string> composeArguments(const MailDraft& draft);
};

}  // namespace shell
