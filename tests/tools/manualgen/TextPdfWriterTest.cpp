/*
 * Checks the page lines and the PDF bytes that TextPdfWriter makes from lightly marked-up text.
 * Line breaking is tested on layOut alone, while the result of write and the manual left by the
 * build are tested as finished documents. Both finished documents pass through one shared checker,
 * which finds the cross-reference table from the end of the file, and are then searched for the
 * text they show.
 */
#include "tools/manualgen/TextPdfWriter.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

using manualgen::TextPdfWriter;

/// Every object the cross-reference table lists starts where the table says.
void expectConsistentCrossReferences(const std::string& pdf) {
    ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0U);
    // The last startxref is the one that counts. The keyword and its newline are ten characters,
    // so the offset begins right after them.
    const std::size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    const std::size_t xref = std::stoul(pdf.substr(startxref + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    std::istringstream table(pdf.substr(xref + 5));
    int first = 0;
    int count = 0;
    table >> first >> count;
    std::string offset;
    std::string generation;
    std::string kind;
    table >> offset >> generation >> kind;  // the free entry
    for (int object = 1; object < count; ++object) {
        table >> offset >> generation >> kind;
        ASSERT_EQ(kind, "n");
        // The length is the digits of the number plus six for the fixed part: object 12 compares
        // the eight characters of "12 0 obj".
        EXPECT_EQ(pdf.compare(std::stoul(offset), std::to_string(object).size() + 6, std::to_string(object) + " 0 obj"),
                  0)
            << "object " << object;
    }
    // The count includes the free entry 0, so Size is one more than the highest object number.
    EXPECT_NE(pdf.find("/Size " + std::to_string(count)), std::string::npos);
}

TEST(TextPdfWriterTest, HeadingsBulletsAndParagraphsAreLaidOutAndWrapped) {
    const std::string source = "# Title\nIntro text\njoined here.\n\n## Section\n- a point\n- " +
                               std::string(60, 'w') + " " + std::string(60, 'v') + "\n";
    const std::vector<TextPdfWriter::Line> lines = TextPdfWriter::layOut(source);
    ASSERT_EQ(lines.size(), 6U);
    EXPECT_EQ(lines[0].text, "Title");
    EXPECT_EQ(lines[0].font, "F2");
    EXPECT_EQ(lines[1].text, "Intro text joined here.");
    EXPECT_EQ(lines[2].text, "Section");
    EXPECT_EQ(lines[3].text, "- a point");
    // The 60 w and the 60 v do not fit on one line together, so the break falls at the space
    // between them.
    EXPECT_EQ(lines[4].text, "- " + std::string(60, 'w'));
    EXPECT_EQ(lines[5].text, "  " + std::string(60, 'v')) << "a wrapped point keeps its indent";
}

TEST(TextPdfWriterTest, ALongTextFillsSeveralPagesWithEscapedStrings) {
    std::string source = "# (Manual) \\ test\n";
    for (int i = 0; i < 200; ++i) {
        source += "Paragraph " + std::to_string(i) + " of the manual.\n\n";
    }
    const std::string pdf = TextPdfWriter::write(source);
    expectConsistentCrossReferences(pdf);
    // A PDF string needs a backslash before each parenthesis and backslash here, and the C++
    // literal doubles those again.
    EXPECT_NE(pdf.find("(\\(Manual\\) \\\\ test) Tj"), std::string::npos);
    const std::regex count("/Count ([0-9]+)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(pdf, match, count));
    EXPECT_GT(std::stoi(match[1]), 2);
    EXPECT_NE(pdf.find("(Paragraph 199 of the manual.) Tj"), std::string::npos);
}

TEST(TextPdfWriterTest, TheShippedManualIsAReadablePdfOfTheProgramsScreens) {
    // Binary mode keeps every byte in place, which matters because the table's offsets count
    // bytes.
    std::ifstream in(kivtest::binaryDir() + "/UserManual/User_Manual.pdf", std::ios::binary);
    ASSERT_TRUE(in) << "the build writes the manual";
    std::ostringstream pdf;
    pdf << in.rdbuf();
    expectConsistentCrossReferences(pdf.str());
    for (const char* section : {"(Kiv User Manual) Tj", "(Flight plans) Tj", "(Dispatcher mode) Tj"}) {
        EXPECT_NE(pdf.str().find(section), std::string::npos) << section;
    }
}

}  // namespace
