/*
 * Checks the simulator's one-page PDFs by walking them as a reader does, from the end of the file
 * back to the objects. One helper asks the reply generator for a briefing and unpacks it from the
 * reply, the other follows the cross-reference table. Flight ids with parentheses and backslashes
 * show that escaping them keeps the page's string, the offsets and the stream length in step.
 */
#include "tools/groundsim/lib/OnePagePdf.h"

#include "messaging/message/Message.h"
#include "tools/groundsim/lib/ReplyGenerator.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace onepagepdftest {
namespace {

/// The briefing document of the simulator's reply to a briefing request for the flight.
std::string briefingOf(const std::string& flightId) {
    // The id goes into the JSON as it is, so a caller passes it already escaped for JSON.
    const zuz::com::Message asked(
        19, R"({"UniqueFlight":{"FlightID":")" + flightId + R"(","DepartureDate":"2026-12-10","DepartureAirport":"LOWW"}})",
        new zuz::com::Message::AbstractMetaData(), false);
    const auto replies = groundsim::ReplyGenerator().repliesTo(asked);
    std::vector<std::pair<std::string, std::string>> entries;
    EXPECT_EQ(replies.size(), 1u);
    // An EXPECT does not leave the function, so the check for an empty list must stand before the
    // access to the first reply.
    EXPECT_TRUE(!replies.empty() && groundsim::readPackageEntries(replies[0].payload, entries));
    return entries.size() == 1 ? entries[0].second : std::string();
}

/// A reader finds the objects through the trailer: "startxref" names the table, whose entries (20 bytes
/// each, the offset in ten digits) name where each object begins, and the trailer's /Size counts them.
void expectWholeCrossReference(const std::string& pdf) {
    std::smatch end;
    ASSERT_TRUE(std::regex_search(pdf, end, std::regex("startxref\n([0-9]+)\n%%EOF\n$"))) << pdf;
    const std::size_t table = std::stoul(end[1]);
    ASSERT_LT(table, pdf.size());
    std::smatch head;
    const std::string fromTable = pdf.substr(table);
    ASSERT_TRUE(std::regex_search(fromTable, head, std::regex("^xref\n0 ([0-9]+)\n"))) << fromTable;
    const std::size_t count = std::stoul(head[1]);
    // Entry 0 and five objects.
    ASSERT_EQ(count, 6u);
    const std::string entries = fromTable.substr(head.length());
    ASSERT_GE(entries.size(), count * 20);
    // Entry 0 is no object: it heads the list of free entries, with the generation 65535 that the
    // format prescribes.
    EXPECT_EQ(entries.substr(0, 20), "0000000000 65535 f \n");
    for (std::size_t object = 1; object < count; ++object) {
        // Object 3, for example, has the 20 bytes from 60 to 79.
        const std::string entry = entries.substr(object * 20, 20);
        ASSERT_TRUE(std::regex_match(entry, std::regex("[0-9]{10} 00000 n \n"))) << entry;
        const std::size_t offset = std::stoul(entry.substr(0, 10));
        const std::string expected = std::to_string(object) + " 0 obj";
        EXPECT_EQ(pdf.compare(offset, expected.size(), expected), 0)
            << "object " << object << " at " << offset << ": " << pdf.substr(offset, 20);
    }
    // The trailer follows the six entries directly, at byte 120. Finding it at position 0 with
    // rfind means that the text starts with it.
    const std::string trailer = entries.substr(count * 20);
    EXPECT_EQ(trailer.rfind("trailer\n<< /Size " + std::to_string(count) + " /Root 1 0 R >>\nstartxref\n", 0), 0u)
        << trailer;
}

TEST(OnePagePdfTest, TheCrossReferenceTableNamesWhereEveryObjectBegins) {
    expectWholeCrossReference(groundsim::onePagePdf("Preflight briefing KIV100"));
}

// The second id reads A(1) and one backslash once the JSON is decoded. A PDF string needs a
// backslash before each parenthesis and each backslash, which gives the form expected here.
TEST(OnePagePdfTest, TheBriefingOfAnyFlightIsAWholePdfThatShowsTheFlight) {
    // The flight id as the request's JSON carries it, and as the page's string shows it.
    const std::vector<std::pair<std::string, std::string>> flights = {
        {"KIV100", "KIV100"}, {R"(A(1)\\)", R"(A\(1\)\\)"}, {"(((", R"(\(\(\()"}};
    for (const auto& [flight, shown] : flights) {
        const std::string pdf = briefingOf(flight);
        EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
        expectWholeCrossReference(pdf);
        EXPECT_NE(pdf.find("(Preflight briefing " + shown + " LOWW 2026-12-10 issued "), std::string::npos) << pdf;
        std::smatch stream;
        ASSERT_TRUE(std::regex_search(pdf, stream, std::regex("/Length ([0-9]+) >>\nstream\n"))) << pdf;
        // The data begins right after the line break behind "stream". Exactly /Length bytes
        // further on must stand a line break and "endstream", 10 characters together.
        const std::size_t begin = static_cast<std::size_t>(stream.position(0) + stream.length(0));
        EXPECT_EQ(pdf.compare(begin + std::stoul(stream[1]), 10, "\nendstream"), 0) << pdf;
    }
}

}  // namespace
}  // namespace onepagepdftest
