/*
 * Checks which report documents the XML reader accepts, what it takes from them, and the exact
 * message for those it refuses. Each document is written to a temporary file and read from there.
 * Accepted documents are compared field by field, while refused ones must raise a LoggedException.
 * Refusals fall into three kinds: the file cannot be parsed, the root element is wrong, or a
 * required field has no text. The last tests cover paths that are absent or are not ordinary small
 * files.
 */
#include "reporter/ReportDescriptionReader.h"

#include "framework/exceptions/LoggedException.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace fennick {
namespace {

// One accepted document with the fields it must give; the name appears in failure messages to tell
// the cases apart.
struct ReadCase {
    const char* name;
    std::string document;
    ReportDescription expected;
};

class ReaderTest : public ::testing::Test {
protected:
    // Every document goes to the same path and replaces the one before, so the refusal test can
    // build the expected message from that path beforehand.
    std::string write(const std::string& document) {
        const std::string path = (dir / "report.xml").string();
        kivtest::writeFile(path, document);
        return path;
    }

    /// The message of the failure, or "" when the document was read.
    std::string readError(const std::string& document) {
        ReportDescription description;
        try {
            // Only LoggedException is turned into text. Another exception type escapes and fails
            // the test.
            ReportDescriptionReader().read(write(document), description);
        } catch (const LoggedException& e) {
            return e.what();
        }
        return "";
    }

    kivtest::TempDir dir;
};

TEST_F(ReaderTest, ReadsEveryWellFormedLayout) {
    // Text is joined across node kinds: "1 ", the CDATA "<2>" and " 3" give "1 <2> 3", while
    // comments add nothing. Names are case-sensitive, so <subject> is ignored, but a default
    // namespace on the root does not hinder the match. Of the duplicates "first", "second" and an
    // empty element, "second" remains. Body and AttachZip may be absent and then stay empty.
    const std::vector<ReadCase> cases = {
        {"as the main program writes it",
         "<IssueReport>\n    <MailAddress>help@kiv.example</MailAddress>\n    <Subject>Map freezes</Subject>\n"
         "    <Body>It froze.\nTwice.</Body>\n    <AttachZip>/home/u/report.zip</AttachZip>\n</IssueReport>\n",
         {"help@kiv.example", "Map freezes", "It froze.\nTwice.", "/home/u/report.zip"}},
        {"address and subject only", "<IssueReport><MailAddress>a@b</MailAddress><Subject>S</Subject></IssueReport>",
         {"a@b", "S", "", ""}},
        {"escaped markup and non-ASCII text",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><IssueReport><MailAddress>a@b</MailAddress>"
         "<Subject>A &amp; B &lt;C&gt; &#x263A;</Subject><Body>Zürich &quot;LSZH&quot;</Body></IssueReport>",
         {"a@b", "A & B <C> \u263A", "Zürich \"LSZH\"", ""}},
        {"CDATA", "<IssueReport><MailAddress>a@b</MailAddress><Subject><![CDATA[x < y & z]]></Subject></IssueReport>",
         {"a@b", "x < y & z", "", ""}},
        {"comment first",
         "<IssueReport><MailAddress>a@b</MailAddress><Subject><!-- note -->Real</Subject></IssueReport>",
         {"a@b", "Real", "", ""}},
        {"text around a CDATA section",
         "<IssueReport><MailAddress>a@b</MailAddress><Subject>1 <![CDATA[<2>]]> 3</Subject></IssueReport>",
         {"a@b", "1 <2> 3", "", ""}},
        {"declared entity",
         "<!DOCTYPE IssueReport [<!ENTITY app \"Kiv\">]><IssueReport><MailAddress>a@b</MailAddress>"
         "<Subject>&app; crashed</Subject></IssueReport>",
         {"a@b", "Kiv crashed", "", ""}},
        {"duplicates: the later one wins, an empty one changes nothing",
         "<IssueReport><MailAddress>a@b</MailAddress><Subject>first</Subject><Subject>second</Subject>"
         "<Subject/></IssueReport>",
         {"a@b", "second", "", ""}},
        {"blanks kept", "<IssueReport><MailAddress>a@b</MailAddress><Subject> x </Subject></IssueReport>",
         {"a@b", " x ", "", ""}},
        {"other children, attributes and namespaces ignored",
         "<IssueReport xmlns=\"urn:kiv\" version=\"2\"><Extra>e</Extra><MailAddress kind=\"to\">a@b</MailAddress>"
         "<subject>lower</subject><Subject>S</Subject></IssueReport>",
         {"a@b", "S", "", ""}},
    };
    for (const auto& c : cases) {
        // A fresh description for each case, so a field the reader does not set shows up as empty
        // and not as the previous case's value.
        ReportDescription description;
        ReportDescriptionReader().read(write(c.document), description);
        EXPECT_EQ(description.mailAddress, c.expected.mailAddress) << c.name;
        EXPECT_EQ(description.subject, c.expected.subject) << c.name;
        EXPECT_EQ(description.body, c.expected.body) << c.name;
        EXPECT_EQ(description.attachZip, c.expected.attachZip) << c.name;
    }
}

TEST_F(ReaderTest, RefusesDocumentsThatAreNotReports) {
    const std::string path = (dir / "report.xml").string();
    // The path follows the message without a separator.
    const std::string parseError = "Failed to parse issue confix XML" + path;
    // Broken markup and an empty file are parse errors, and the root name must match in case.
    // Address and subject both need text: a comment alone does not count, and neither do fields
    // nested one level deeper, because only direct children of the root are read.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<IssueReport><MailAddress>a@b</MailAddress><Subject>A & B</Subject></IssueReport>", parseError},
        {"<IssueReport><MailAddress>a@b</MailAddress><Subject>a < b</Subject></IssueReport>", parseError},
        {"<IssueReport><MailAddress>a@b</MailAddress>", parseError},
        {"", parseError},
        {"<issuereport><MailAddress>a@b</MailAddress><Subject>S</Subject></issuereport>",
         "Invalid issue config XML root element."},
        {"<IssueReport><MailAddress>a@b</MailAddress><Subject></Subject></IssueReport>",
         "Issue config XML is not valid."},
        {"<IssueReport><MailAddress>a@b</MailAddress><Subject><!-- only a comment --></Subject></IssueReport>",
         "Issue config XML is not valid."},
        {"<IssueReport><Subject>S</Subject><Body>B</Body></IssueReport>", "Issue config XML is not valid."},
        {"<IssueReport><Report><MailAddress>a@b</MailAddress><Subject>S</Subject></Report></IssueReport>",
         "Issue config XML is not valid."},
    };
    for (const auto& [document, message] : cases) {
        EXPECT_EQ(readError(document), message) << document;
    }
}

// The log is compared as a whole, so the failure must be logged exactly once, with the same text
// the exception carries.
TEST_F(ReaderTest, AMissingFileIsAParseErrorThatIsLogged) {
    kivtest::CapturingLogWriter log;
    ReportDescription description;
    const std::string path = (dir / "absent.xml").string();
    try {
        ReportDescriptionReader().read(path, description);
        FAIL() << "a missing file was read";
    } catch (const LoggedException& e) {
        EXPECT_EQ(std::string(e.what()), "Failed to parse issue confix XML" + path);
    }
    EXPECT_EQ(log.all(), "Exception: Failed to parse issue confix XML" + path + "\n");
}

// Opening a FIFO for reading normally waits until something opens it for writing, so a plain open
// would hang this test. The reader has to refuse such a path without waiting.
TEST_F(ReaderTest, AFifoFolderOrHugeFileIsAParseErrorWithoutWaiting) {
    const std::string path = (dir / "odd.xml").string();
    const std::function<void()> makers[] = {
        [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
        [&] { std::filesystem::create_directory(path); },
        [&] {
            // The document is well formed and has both required fields, so its body of 2 * 1024 *
            // 1024 = 2,097,152 characters is the reason for the refusal.
            kivtest::writeFile(path, "<IssueReport><MailAddress>a@b</MailAddress><Subject>S</Subject><Body>" +
                                         std::string(2 * 1024 * 1024, 'x') + "</Body></IssueReport>");
        },
    };
    kivtest::CapturingLogWriter log;
    for (const auto& make : makers) {
        // Each maker needs the name to be free, and remove_all clears a FIFO, a folder or nothing
        // at all.
        std::filesystem::remove_all(path);
        make();
        ReportDescription description;
        try {
            ReportDescriptionReader().read(path, description);
            // Unlike FAIL, this records the failure and lets the remaining kinds run.
            ADD_FAILURE() << "read";
        } catch (const LoggedException& e) {
            EXPECT_EQ(std::string(e.what()), "Failed to parse issue confix XML" + path);
        }
    }
}

}  // namespace
}  // namespace fennick
