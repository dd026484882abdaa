#pragma once

#include <string>

namespace shell {

/// A mail prepared for the user's mail client, which shows it for editing and sending.
struct MailDraft {
    std::string address;
    std::string subject;
    std::string body;
    /// Full path of a file to attach; empty for none.
    std::string attachment;
};

/// Hands mail to the desktop's mail client. The program itself never sends mail.
class IMailLauncher {
public:
    /// Opens a compose window filled from the draft; true when the mail client took it.
    virtual bool composeMail(const MailDraft& draft) = 0;
    /// Opens a "mailto:" link with the desktop's default handler; true when it was opened.
    virtual bool openLink(const std::string& link) = 0;
    virtual ~IMailLauncher() = default;
};

}  // namespace shell
