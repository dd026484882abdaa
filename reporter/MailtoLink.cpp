/*
 * Turns a report description into one "mailto:" text and passes it to the launcher. Each field is
 * encoded before the parts are joined, so the separators written here are the only ones in the
 * link. The attachment itself does not travel in the link: its path goes into the body as a
 * request ahead of the report's own text.
 */
#include "reporter/MailtoLink.h"

#include "platform/shell/IMailLauncher.h"

#include <cctype>
#include <string_view>

namespace fennick {

namespace {

// The high four bits give the first digit and the low four the second: "&" is 0x26 and becomes
// "%26".
void appendEscapedByte(std::string& out, unsigned char byte) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    out += '%';
    out += HEX[byte >> 4];
    out += HEX[byte & 0x0F];
}

/// `keep` lists the bytes besides the unreserved ones that stay as they are.
std::string percentEncode(const std::string& text, std::string_view keep) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r' || byte == '\n') {
            out += "%0D%0A";
            // A CR LF pair is one line break, so its LF is skipped: "a\r\nb" and "a\nb" both give
            // "a%0D%0Ab".
            if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else if (byte < 0x80 && std::isalnum(byte) != 0) {
            // The ASCII limit is tested first because isalnum may accept higher bytes in some
            // locales.
            out += static_cast<char>(byte);
        } else if (byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
                   keep.find(static_cast<char>(byte)) != std::string_view::npos) {
            out += static_cast<char>(byte);
        } else {
            appendEscapedByte(out, byte);
        }
    }
    return out;
}

}  // namespace

std::string escapeForMailto(const std::string& text) {
    return percentEncode(text, "");
}

std::string buildMailtoLink(const ReportDescription& description) {
    std::string body;
    if (!description.attachZip.empty()) {
        body = "Please, attach the file " + description.attachZip + "\n";
    }
    body += description.body;
    // "@" separates the address's parts and stays readable in the link.
    return "mailto:" + percentEncode(description.mailAddress, "@") + "?subject=" +
           escapeForMailto(description.subject) + "&body=" + escapeForMailto(body);
}

bool sendByMailto(const ReportDescription& description, shell::IMailLauncher& launcher) {
    return launcher.openLink(buildMailtoLink(description));
}

}  // namespace fennick
