/*
 * Pins down the exact text of mailto links, first for single escaped strings and then for whole
 * links built from a report description.
 */
#include "reporter/MailtoLink.h"

#include <gtest/gtest.h>

namespace fennick {
namespace {

// A lone CR, a lone LF and a CR LF pair each come out as one %0D%0A. The NUL case passes its
// length, 3 + 1 + 4 = 8, because a plain literal would end at the NUL.
TEST(MailtoLinkTest, EscapesEveryByteOutsideTheUnreservedSet) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"two words", "two%20words"},
        {"Az09-._~", "Az09-._~"},
        {"a&b=c?d#e%f+g/h", "a%26b%3Dc%3Fd%23e%25f%2Bg%2Fh"},
        {"say \"hi\" <now>", "say%20%22hi%22%20%3Cnow%3E"},
        {"line1\nline2", "line1%0D%0Aline2"},
        {"line1\r\nline2\rline3\n\n", "line1%0D%0Aline2%0D%0Aline3%0D%0A%0D%0A"},
        {"Zürich ☺", "Z%C3%BCrich%20%E2%98%BA"},
        {std::string("nul\0byte", 8), "nul%00byte"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(escapeForMailto(text), escaped) << text;
    }
}

// An escaped & in the subject cannot start a new field.
TEST(MailtoLinkTest, LinkKeepsItsFieldsApart) {
    const ReportDescription description{"help@kiv.example", "Q&A", "a & b\n#2", ""};
    EXPECT_EQ(buildMailtoLink(description), "mailto:help@kiv.example?subject=Q%26A&body=a%20%26%20b%0D%0A%232");
}

// With no address the link still begins "mailto:?".
TEST(MailtoLinkTest, AnAttachmentBecomesARequestInTheBody) {
    const ReportDescription description{"", "S", "text", "/home/u/report.zip"};
    EXPECT_EQ(buildMailtoLink(description),
              "mailto:?subject=S&body=Please%2C%20attach%20the%20file%20%2Fhome%2Fu%2Freport.zip%0D%0Atext");
}

}  // namespace
}  // namespace fennick
