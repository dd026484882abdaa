/*
 * Checks the XML file that carries an issue report to the separate reporter program. Most tests
 * write a report and read it back with the reporter's own reader, so writer and reader are held to
 * the same format; one compares the composed text literally. The rest cover replacing an earlier
 * report and failing without leaving a partial file.
 */
#include "Zava/Zava_Main/IssueReportFile.h"

#include "reporter/ReportDescriptionReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fennick::ReportDescription readBack(const fs::path& path) {
    fennick::ReportDescription description;
    fennick::ReportDescriptionReader().read(path.string(), description);
    return description;
}

TEST(IssueReportFileTest, ValuesWithMarkupCharactersReachTheReporterUnchanged) {
    kivtest::TempDir dir;
    // The texts hold the characters that have a meaning in XML, both kinds of quotes and the "]]>"
    // that ends a CDATA section. The body also ends with a line break, which must not be trimmed.
    const IssueReport report{"a<b>&c\"d'e@example.com", "Subject <&\"'> ]]>", "line one\nline <two> & \"three\"\n",
                             "/logs/report & more.zip"};
    ASSERT_TRUE(IssueReportFile::write((dir / "report.xml").string(), report));
    const fennick::ReportDescription read = readBack(dir / "report.xml");
    EXPECT_EQ(report.address, read.mailAddress);
    EXPECT_EQ(report.subject, read.subject);
    EXPECT_EQ(report.body, read.body);
    EXPECT_EQ(report.attachZip, read.attachZip);
}

TEST(IssueReportFileTest, TheDocumentHasADeclarationAndOneElementPerLine) {
    const std::string text = IssueReportFile::compose({"support@example.com", "Feedback", "Hello", ""});
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<IssueReport>\n"
              "    <MailAddress>support@example.com</MailAddress>\n"
              "    <Subject>Feedback</Subject>\n"
              "    <Body>Hello</Body>\n"
              "    <AttachZip></AttachZip>\n"
              "</IssueReport>\n",
              text);
    EXPECT_EQ(std::string::npos, text.find('\r'));
}

TEST(IssueReportFileTest, UnicodeTextsSurviveTheRoundTrip) {
    kivtest::TempDir dir;
    const IssueReport report{"pilot@example.com", "Zürich – Ålesund", "Grüße, ✈", "/tmp/ä.zip"};
    ASSERT_TRUE(IssueReportFile::write((dir / "report.xml").string(), report));
    const fennick::ReportDescription read = readBack(dir / "report.xml");
    EXPECT_EQ(report.subject, read.subject);
    EXPECT_EQ(report.body, read.body);
    EXPECT_EQ(report.attachZip, read.attachZip);
}

TEST(IssueReportFileTest, ControlCharactersAndBrokenUtf8CannotSpoilTheReport) {
    kivtest::TempDir dir;
    // Control characters vanish, though a tab stays. Each byte of a broken UTF-8 sequence becomes
    // one replacement character, EF BF BD: the two bytes of the cut sequence give two and the
    // encoded surrogate's three give three. The NUL case passes its length, 3 + 1 + 5 = 9, because
    // a plain literal would end at the NUL.
    const struct {
        std::string written;
        std::string read;
    } cases[] = {
        {"a\x01z", "az"},
        {std::string("nul\0after", 9), "nulafter"},
        {"bad \xff\xfe end", "bad \xEF\xBF\xBD\xEF\xBF\xBD end"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"keep \t tab, \xE2\x9C\x88 and \xF0\x9F\x9B\xA9", "keep \t tab, \xE2\x9C\x88 and \xF0\x9F\x9B\xA9"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(IssueReportFile::write((dir / "report.xml").string(), {"a@b", "Subject", c.written, ""}));
        EXPECT_EQ(c.read, readBack(dir / "report.xml").body) << c.written;
    }
}

TEST(IssueReportFileTest, ASecondReportReplacesTheFirst) {
    kivtest::TempDir dir;
    const fs::path path = dir / "report.xml";
    // The first body is far longer than the second, so writing over the old file without
    // shortening it would leave a visible tail.
    ASSERT_TRUE(IssueReportFile::write(path.string(), {"first@example.com", "First", std::string(5000, 'x'), ""}));
    ASSERT_TRUE(IssueReportFile::write(path.string(), {"second@example.com", "Second", "short", ""}));
    EXPECT_EQ("second@example.com", readBack(path).mailAddress);
    EXPECT_EQ(IssueReportFile::compose({"second@example.com", "Second", "short", ""}), readAll(path));
    // The ".part" file beside the target must not remain after a successful write.
    EXPECT_FALSE(fs::exists(path.string() + ".part"));
}

TEST(IssueReportFileTest, AnUnwritableFolderIsAFailureAndLeavesNothing) {
    kivtest::TempDir dir;
    EXPECT_FALSE(IssueReportFile::write((dir / "missing" / "report.xml").string(), {"a@b", "s", "b", ""}));
    // A folder with the report's own name blocks the write whatever rights the test runs with, and
    // here too no partial file may stay.
    fs::create_directory(dir / "folder.xml");
    EXPECT_FALSE(IssueReportFile::write((dir / "folder.xml").string(), {"a@b", "s", "b", ""}));
    EXPECT_FALSE(fs::exists(dir / "folder.xml.part"));
}

}  // namespace
