#pragma once

#include "reporter/ReportDescription.h"

#include <string>

namespace shell {
class IMailLauncher;
}

namespace fennick {

/// Percent-encodes one part of a "mailto:" link: every byte except ASCII letters,
/// digits and "-._~" becomes "%XX" (so "&", "?", "#" and "%" cannot end a field
/// early, and UTF-8 text survives), and every line break (CR LF, LF or CR) becomes
/// "%0D%0A".
std::string escapeForMailto(const std::string& text);

/// "mailto:", the address, "?subject=", the subject, "&body=", a request to attach
/// the attachment by hand (when there is one) and the body, each part escaped.
std::string buildMailtoLink(const ReportDescription& description);

/// The fallback hand-off: opens the link with the desktop's default handler; true
/// when it was opened.
bool sendByMailto(const ReportDescription& description, shell::IMailLauncher& launcher);

}  // namespace fennick
