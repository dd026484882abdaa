// Documents within the plan size limit that once held the reader for minutes or took
// gigabytes: each must be refused, with its reason, before the work starts.
#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/parsers/a633/A633Xml.h"
#include "flightplan/parsers/a633/XmlMarkupLimit.h"

#include "flightplan/records/TFlightPlanElements.h"
#include "tests/flightplan/parsers/A633Documents.h"
#include "tests/flightplan/parsers/EncodedText.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zuz::fplparser {
namespace {

using kivtest::a633::encoded;
using kivtest::a633::repeated;

// The tests match the log literally, so rewording a refusal in the reader means changing these
// constants too. A message is made of this prefix, the reason and, for encodings and entities, a
// closing explanation.
const std::string kRefused = "A633Parser::ParseText - the document is refused: ";
const std::string kOnlyReadable = "; a flight plan is read only in UTF-8, ASCII, ISO-8859-1 or windows-1252";
// Leaves FlightPlan open; the caller adds the content and the closing tag.
const std::string kPlanStart = "<FlightPlan><M633SupplementaryHeader/>";
const std::string kTooManyNodes = "the document holds more elements, attributes and texts than any plan (over 600000)";
/// The opening of a plan whose supplementary header is left open.
const std::string kHeaderStart =
    R"(<?xml version="1.0"?><FlightPlan flightPlanId="B"><M633SupplementaryHeader><Aircraft aircraftRegistration="D"/>)";
// Closes what kHeaderStart left open, so the two are used as a pair around extra header content.
const std::string kHeaderEnd = "</M633SupplementaryHeader><Waypoints><Waypoint/></Waypoints></FlightPlan>";

// Goes at the very start of a document, after a byte order mark at most, because XML allows the
// declaration nowhere else.
std::string declared(const std::string& encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
}

/// `count` attributes on one start tag, with `equals` standing for each '='.
std::string attributesOn(std::size_t count, const std::string& name, const std::string& equals = "=") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // The running number keeps the names distinct, since a repeated attribute name would make
        // the XML malformed. The leading blank lets the result follow directly after an element
        // name.
        text += " " + name + std::to_string(i) + equals + "\"\"";
    }
    return text;
}

// Prefixes are numbered by depth and position, so none is declared twice: depth 200 with 250
// prefixes gives 50,000 declarations, all in scope at the innermost element. The closing tags
// follow at the end, one for each level.
std::string nestedNamespaces(std::size_t depth, std::size_t prefixes) {
    std::string open;
    for (std::size_t d = 0; d < depth; ++d) {
        open += "<e";
        for (std::size_t p = 0; p < prefixes; ++p) {
            open += " xmlns:p" + std::to_string(d) + "_" + std::to_string(p) + "=\"urn:x\"";
        }
        open += ">";
    }
    return open + repeated("</e>", depth);
}

/// Entities a to e, each ten of the one before, so that e stands for about a megabyte; 1,000
/// waypoints name it in every attribute the reader takes, after enough plain text that
/// libxml2's own guard lets the document through.
std::string entityFlood(std::size_t waypoints) {
    std::string text = R"(<!DOCTYPE FlightPlan [<!ENTITY a ")" + std::string(100, 'x') + "\">";
    const char* names = "abcde";
    // Builds b from a and so on up to e from d, so the expanded sizes run 100, 1,000, 10,000,
    // 100,000 and 1,000,000 bytes. The four attributes of a waypoint then stand for 4 MB, or 4 GB
    // over 1,000 waypoints.
    for (int i = 1; i < 5; ++i) {
        text += "<!ENTITY " + std::string(1, names[i]) + " \"" + repeated(std::string("&") + names[i - 1] + ";", 10) +
                "\">";
    }
    text += "]>" + kPlanStart + "<!--" + std::string(200000, 'c') + "--><Waypoints>";
    const std::string waypoint =
        R"(<Waypoint waypointId="&e;" waypointName="&e;" countryICAOCode="&e;" waypointLongName="&e;"/>)";
    return text + repeated(waypoint, waypoints) + "</Waypoints></FlightPlan>";
}

/// A plan id of `idBytes` over `waypoints` empty waypoints: the reader copies the id into each.
std::string longIdOverWaypoints(std::size_t idBytes, std::size_t waypoints) {
    return R"(<?xml version="1.0"?><FlightPlan flightPlanId=")" + std::string(idBytes, 'F') +
           R"("><M633SupplementaryHeader><Aircraft aircraftRegistration="D"/></M633SupplementaryHeader><Waypoints>)" +
           repeated("<Waypoint/>", waypoints) + "</Waypoints></FlightPlan>";
}

/// `depth` nested elements, each with `count` attributes in the `namespaces` declared at the root.
std::string prefixedNest(std::size_t depth, std::size_t namespaces, std::size_t count) {
    std::string root = "<FlightPlan";
    for (std::size_t i = 0; i < namespaces; ++i) {
        root += " xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"";
    }
    std::string onEach;
    for (std::size_t i = 0; i < count; ++i) {
        // The remainder spreads the attributes over the declared prefixes, so namespaces must not
        // be 0. With 32 namespaces and 64 attributes a prefix is used twice, as in p0:a0 and
        // p0:a32, and the number in the local name keeps the two apart.
        onEach += " p" + std::to_string(i % namespaces) + ":a" + std::to_string(i) + "=\"\"";
    }
    return root + "><M633SupplementaryHeader/>" + repeated("<e" + onEach + ">", depth) + repeated("</e>", depth) +
           "</FlightPlan>";
}

std::string withLongId(std::size_t bytes) {
    std::string plan = kivtest::a633::kFullPlan;
    // Swaps the four characters of FP-1, the id on the root element, for a run of F; the rest of
    // the plan stays complete.
    plan.replace(plan.find("FP-1"), 4, std::string(bytes, 'F'));
    return plan;
}

/// `count` empty elements with an `xml:id` each in the supplementary header.
std::string xmlIdOnEveryElement(std::size_t count) {
    std::string elements;
    for (std::size_t i = 0; i < count; ++i) {
        // The ids differ because XML wants an xml:id to be unique within its document.
        elements += "<a xml:id=\"i" + std::to_string(i) + "\"/>";
    }
    return kHeaderStart + elements + kHeaderEnd;
}

/// A plan whose route description is `count` references to the entity e, after `doctype`.
std::string entityReferences(const std::string& doctype, std::size_t count) {
    // A document type must stand between the XML declaration and the root element, so the start is
    // cut just behind the declaration's two closing characters. The end is cut before the closing
    // FlightPlan tag to make room for the route description. An empty doctype gives a plan without
    // one.
    const std::size_t declarationEnd = kHeaderStart.find("?>") + 2;
    return kHeaderStart.substr(0, declarationEnd) + doctype + kHeaderStart.substr(declarationEnd) +
           kHeaderEnd.substr(0, kHeaderEnd.find("</FlightPlan>")) + "<FlightPlanHeader><RouteDescription>" +
           repeated("&e;", count) + "</RouteDescription></FlightPlanHeader></FlightPlan>";
}

// Ends the refusals that name an entity, as kOnlyReadable ends those about encodings.
const std::string kNoEntities = "; a plan refers to no entity but lt, gt, amp, quot and apos";

/// The document is made by its case's test, not when the cases are listed: every run of this
/// test program lists them, whichever suite it runs, and the documents come to tens of megabytes.
struct HostileCase {
    const char* name;
    // A plain function pointer: the lambdas in the list convert to it because they capture
    // nothing, so sizes and names have to be written inside their bodies.
    std::string (*document)();
    // The reason as logged after kRefused. It is looked for as a part of the log, so it may stop
    // short of the full message.
    std::string refusal;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, and so shows the
// case name in place of the object's raw bytes. It has to stay in the namespace of HostileCase.
void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

// GoogleTest makes a new fixture for each case, so the log starts afresh and a refusal found in it
// belongs to the case at hand.
class A633HostileDocumentTest : public ::testing::TestWithParam<HostileCase> {
protected:
    A633Parser parser;
    kivtest::CapturingLogWriter log;
};

// A refusal is a return value of 0 with the plan left invalid and without waypoints, so nothing
// half read gets out. The logged reason matters as much as the 0, since a document stopped by a
// different limit would also return 0. The excerpt is cut to 2,000 characters to keep a failure
// readable.
TEST_P(A633HostileDocumentTest, IsRefusedWithItsReason) {
    const std::string document = GetParam().document();
    TFlightPlanElements plan;
    EXPECT_EQ(parser.Parse(document, plan), 0);
    EXPECT_FALSE(plan.valid);
    EXPECT_TRUE(plan.waypoints.empty());
    EXPECT_TRUE(log.contains(kRefused + GetParam().refusal)) << log.all().substr(0, 2000);
}

// The three bytes after the letter a are UTF-8 for U+3C41, which UTF-16 stores as the bytes 3C and
// 41. 3C is also the code of the less-than sign, so a scan by single bytes seems to meet a tag in
// the middle of an attribute name.
std::string utf16Plan() {
    return kPlanStart + "<Waypoints><Waypoint" + attributesOn(50000, "a\xE3\xB1\x81") + "/></Waypoints></FlightPlan>";
}

// Where several limits could apply, the sizes decide which one answers, so change them with care.
// With 256 attributes an element breaks the limit of 64; with exactly 64 it passes, and the depth
// of 250 is refused instead. The xml:id case has 199,000 elements with one attribute each, about
// 398,000 nodes, which stays below 600,000 and leaves the limit of 256 ids to answer. The case
// names become part of the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Documents, A633HostileDocumentTest,
    ::testing::Values(
        // Markup the look read as bytes, and libxml2 as characters of another encoding.
        HostileCase{"Utf7Attributes",
                    [] {
                        // The attributes carry their equals signs in UTF-7 form, so a search of
                        // this tag's bytes for that character finds none.
                        return declared("UTF-7") + "<FlightPlan><M633SupplementaryHeader" +
                               attributesOn(100000, "a", "+AD0-") + "/></FlightPlan>";
                    },
                    "the document is declared in \"UTF-7\"" + kOnlyReadable},
        HostileCase{"EbcdicAttributes",
                    [] {
                        // The declaration is converted together with the body, so even the
                        // encoding name cannot be read as ASCII.
                        return encoded(declared("IBM037") + "<FlightPlan><M633SupplementaryHeader" +
                                           attributesOn(50000, "a") + "/></FlightPlan>",
                                       "IBM037");
                    },
                    "the document is in EBCDIC" + kOnlyReadable},
        HostileCase{"Utf16AttributesWithALessThanByte", [] { return encoded(utf16Plan(), "UTF-16"); },
                    "the document is in UTF-16 or UTF-32" + kOnlyReadable},
        HostileCase{"Utf16LittleEndianWithMark", [] { return "\xFF\xFE" + encoded(utf16Plan(), "UTF-16LE"); },
                    "the document is in UTF-16 or UTF-32" + kOnlyReadable},
        HostileCase{"Utf16Namespaces", [] { return encoded(nestedNamespaces(200, 250), "UTF-16"); },
                    "the document is in UTF-16 or UTF-32" + kOnlyReadable},
        HostileCase{"Utf16WithoutMark",
                    [] { return encoded(declared("UTF-16") + kPlanStart + "</FlightPlan>", "UTF-16LE"); },
                    "the document holds NUL bytes, as UTF-16 or UTF-32 text does" + kOnlyReadable},
        // A DTD whose entities flood memory at every attribute read.
        HostileCase{"EntityFloodUtf7", [] { return declared("UTF-7") + entityFlood(1000); },
                    "the document is declared in \"UTF-7\"" + kOnlyReadable},
        HostileCase{"EntityFloodUtf16", [] { return encoded(entityFlood(100), "UTF-16"); },
                    "the document is in UTF-16 or UTF-32" + kOnlyReadable},
        HostileCase{"EntityFloodUtf8", [] { return entityFlood(1000); }, "the document declares its own DTD"},
        // Many tiny waypoints: libxml2 reads them quickly, the records would not be.
        HostileCase{
            "EmptyWaypoints",
            [] { return kPlanStart + "<Waypoints>" + repeated("<Waypoint/>", 381000) + "</Waypoints></FlightPlan>"; },
            "the plan holds more than 25000 waypoints"},
        HostileCase{"EmptyWaypointsBetweenComments",
                    [] {
                        // An empty comment parts each waypoint from the next, and the waypoints
                        // must be counted all the same.
                        return kPlanStart + "<Waypoints>" + repeated("<Waypoint/><!---->", 233000) +
                               "</Waypoints></FlightPlan>";
                    },
                    "the plan holds more than 25000 waypoints"},
        // A plan id longer than any plan's, which the reader would copy into every waypoint and
        // airport: 3.5 MB over 1,000 waypoints once took 3.4 GB.
        HostileCase{"LongIdOverWaypoints", [] { return longIdOverWaypoints(3500000, 1000); },
                    "the attribute flightPlanId of FlightPlan is longer than any plan's (3500000 bytes, at most 256)"},
        HostileCase{"RealPlanWithALongId", [] { return withLongId(600000); },
                    "the attribute flightPlanId of FlightPlan is longer than any plan's (600000 bytes, at most 256)"},
        // More nodes than any plan of their size, each once read at two to four times a real
        // route's time and memory.
        HostileCase{"EmptyElementsInTheHeader", [] { return kHeaderStart + repeated("<a/>", 1048500) + kHeaderEnd; },
                    kTooManyNodes},
        HostileCase{"SpacedEmptyElementsInTheHeader",
                    [] { return kHeaderStart + repeated("<a/> ", 800000) + kHeaderEnd; }, kTooManyNodes},
        HostileCase{"WaypointsOfFortyChildren",
                    [] {
                        // 23,000 waypoints stay below the limit of 25,000, but with 40 children
                        // each they come to 943,000 elements, more than the 600,000 nodes allowed.
                        return kPlanStart + "<Waypoints>" +
                               repeated("<Waypoint>" + repeated("<a/>", 40) + "</Waypoint>", 23000) +
                               "</Waypoints></FlightPlan>";
                    },
                    kTooManyNodes},
        HostileCase{"AttributesOnEveryElement",
                    [] {
                        // 2,200 elements with 256 attributes each make 565,400 nodes, still below
                        // 600,000, so it is the limit for a single element that refuses this
                        // document.
                        return kPlanStart + "<Waypoints>" + repeated("<a" + attributesOn(256, "a") + "/>", 2200) +
                               "</Waypoints></FlightPlan>";
                    },
                    "an element has more than 64 attributes"},
        HostileCase{"Depth250With256PrefixedAttributes", [] { return prefixedNest(250, 256, 256); },
                    "an element has more than 64 attributes"},
        HostileCase{"Depth250WithTheMostPrefixedAttributes", [] { return prefixedNest(250, 32, 64); },
                    "elements are nested more than 64 deep"},
        HostileCase{"UnendedDocumentTypes", [] { return repeated("<!DOCTYPE", 466000); },
                    "the document type declaration never ends"},
        // libxml2 enters each in a table of IDs: once eight times a real route's time.
        HostileCase{"XmlIdOnEveryElement", [] { return xmlIdOnEveryElement(199000); },
                    "the document holds more than 256 xml:id attributes"},
        // Under an external DTD, which is never loaded, libxml2 built a node of each reference.
        HostileCase{"EntityReferencesUnderAnExternalDtd",
                    [] { return entityReferences("<!DOCTYPE FlightPlan SYSTEM \"x.dtd\">", 1300000); },
                    "the document refers to the entity \"e\"" + kNoEntities},
        HostileCase{"EntityReferencesWithoutADoctype", [] { return entityReferences("", 1300000); },
                    "the document refers to the entity \"e\"" + kNoEntities},
        HostileCase{"MainAndAlternateRouteTogether",
                    [] {
                        // Either route alone is within the limit; together they hold 12,501 +
                        // 12,500 = 25,001 waypoints, one too many.
                        return kPlanStart + "<Waypoints>" + repeated("<Waypoint/>", 12501) +
                               "</Waypoints><AlternateRoute><Waypoints>" + repeated("<Waypoint/>", 12500) +
                               "</Waypoints></AlternateRoute></FlightPlan>";
                    },
                    "the plan holds more than 25000 waypoints"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

class A633ReaderTest : public ::testing::Test {
protected:
    // Uses EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and do
    // not compile in a function that returns one. After a failed read the caller still gets the
    // plan and runs its own checks on it.
    TFlightPlanElements parse(const std::string& text) {
        TFlightPlanElements plan;
        EXPECT_EQ(parser.Parse(text, plan), -1) << log.all().substr(0, 2000);
        return plan;
    }

    A633Parser parser;
    kivtest::CapturingLogWriter log;
};

TEST_F(A633ReaderTest, ReadsPlansInEveryEncodingTheyAreWrittenIn) {
    const std::string plan = kivtest::a633::kFullPlan;
    // Starts with the line break behind the declaration, so that a new declaration, a document
    // type or nothing at all can be put in front.
    const std::string body = plan.substr(plan.find("?>") + 2);
    std::string named = body;
    // The second letter of the new name tells encodings apart: it takes two bytes in UTF-8 and one
    // in ISO-8859-1 and windows-1252, so reading it under the wrong one shows in the airport name.
    named.replace(named.find("Frankfurt"), 9, "Zürich");
    std::string crlf;
    for (const char c : named) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    // The entry with both a UTF-8 mark and an ISO-8859-1 declaration has a body in UTF-8, so its
    // airport name comes out right only if the mark outweighs the declaration. The last entry
    // names an external DTD and declares nothing itself, which does not stop a plan from being
    // read.
    std::vector<std::string> texts{plan,
                                   "\xEF\xBB\xBF" + plan,
                                   body,
                                   declared("UTF-8") + crlf,
                                   "\xEF\xBB\xBF" + declared("ISO-8859-1") + named,
                                   "<!DOCTYPE FlightPlan SYSTEM \"a633.dtd\">" + body};
    // Under every name a declaration can give them by.
    for (const char* name : {"US-ASCII", "ASCII", "ANSI_X3.4-1968", "ANSI_X3.4-1986", "iso-ir-6", "ISO646-US", "us",
                             "IBM367", "cp367", "csASCII"}) {
        // Takes the body with the unaccented name, since ASCII has no code for the accented
        // letter.
        texts.push_back(declared(name) + body);
    }
    for (const char* name : {"ISO-8859-1", "ISO_8859-1", "ISO8859-1", "ISO-LATIN-1", "iso-ir-100", "latin1", "l1",
                             "IBM819", "CP819", "csISOLatin1"}) {
        texts.push_back(declared(name) + encoded(named, "ISO-8859-1"));
    }
    for (const char* name : {"windows-1252", "Windows-1252", "cswindows1252", "cp1252"}) {
        texts.push_back(declared(name) + encoded(named, "WINDOWS-1252"));
    }
    for (const std::string& text : texts) {
        const TFlightPlanElements read = parse(text);
        EXPECT_TRUE(read.valid);
        EXPECT_EQ(read.waypoints.size(), 4U);
        const std::string& name = read.departureArrival.departureAirport.airportName;
        // Both names are allowed because the list mixes plans with and without the replacement; a
        // wrongly decoded name matches neither.
        EXPECT_TRUE(name == "Frankfurt" || name == "Zürich") << name;
    }
}

// In windows-1252 the bytes 80, 84 and 9C are the euro sign, a low quotation mark and the oe
// ligature, whereas ISO-8859-1 has control characters there. Treating the two encodings as one
// would fail here.
TEST_F(A633ReaderTest, ReadsWindows1252WithTheCharactersOfItsOwn) {
    std::string plan = kivtest::a633::kFullPlan;
    plan.replace(plan.find("UTF-8"), 5, "windows-1252");
    plan.replace(plan.find("Frankfurt"), 9, "Frankfurt \x80 \x84 \x9C");
    const TFlightPlanElements read = parse(plan);
    EXPECT_EQ(read.departureArrival.departureAirport.airportName, "Frankfurt € „ œ");
}

TEST_F(A633ReaderTest, RefusesWindows1252BytesWithoutACharacter) {
    for (const char byte : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) {
        std::string plan = kivtest::a633::kFullPlan;
        plan.replace(plan.find("UTF-8"), 5, "windows-1252");
        // Looked up after the encoding name has changed, because windows-1252 is seven bytes
        // longer than UTF-8 and moves everything behind it. The bad byte is inserted at this
        // offset, counted from 0, and the message must give the same number.
        const std::size_t at = plan.find("Frankfurt");
        plan.insert(at, 1, byte);
        TFlightPlanElements read;
        EXPECT_EQ(parser.Parse(plan, read), 0);
        EXPECT_TRUE(
            log.contains(kRefused + "the document is not valid windows-1252 (at byte " + std::to_string(at) + ")"))
            << log.all().substr(0, 2000);
    }
}

TEST_F(A633ReaderTest, ANameWithAColonIsNoXmlEncodingName) {
    // The IANA's own names of ISO-8859-1 and US-ASCII hold a colon, which an XML declaration
    // cannot: libxml2 refuses the declaration, as it always did.
    for (const char* name : {"ISO_8859-1:1987", "ISO_646.irv:1991"}) {
        TFlightPlanElements read;
        // The expected message is that of the libxml2 step and not a refusal with kRefused, though
        // Parse returns 0 for both.
        EXPECT_EQ(parser.Parse(declared(name) + "<FlightPlan><M633SupplementaryHeader/></FlightPlan>", read), 0);
        EXPECT_TRUE(log.contains("A633Parser::ParseText - xmlReadMemory failed")) << name;
    }
}

TEST_F(A633ReaderTest, APlanAtTheWaypointLimitIsRead) {
    // The other part is found by subtraction, so the two add up to the limit even if it is odd:
    // 25,000 gives 12,500 twice, while 25,001 would give 12,501 and 12,500.
    const std::size_t half = a633::XmlMarkupLimit::kMaxWaypoints / 2;
    const std::string text = kPlanStart + "<Waypoints>" +
                             repeated("<Waypoint/>", a633::XmlMarkupLimit::kMaxWaypoints - half) +
                             "</Waypoints><AlternateRoute><Waypoints>" + repeated("<Waypoint/>", half) +
                             "</Waypoints></AlternateRoute></FlightPlan>";
    const TFlightPlanElements plan = parse(text);
    // The limit itself is still allowed and covers both routes together, so the sum is compared.
    // One waypoint more is the case MainAndAlternateRouteTogether.
    EXPECT_EQ(plan.waypoints.size() + plan.alternateRoute.size(), a633::XmlMarkupLimit::kMaxWaypoints);
}

// The doctype is put directly before a plan without an XML declaration, and refusal is the reason
// expected once that plan refers to the entity e.
struct ReferenceCase {
    const char* name;
    std::string doctype;
    std::string refusal;
};

void PrintTo(const ReferenceCase& c, std::ostream* out) {
    *out << c.name;
}

class A633EntityReferenceTest : public ::testing::TestWithParam<ReferenceCase> {
protected:
    A633Parser parser;
    kivtest::CapturingLogWriter log;
};

// An entity other than the predefined ones is refused whatever document type is named; the
// predefined ones and characters are read as the characters they stand for.
TEST_P(A633EntityReferenceTest, OnlyPredefinedEntitiesAndCharactersAreRead) {
    const std::string full = kivtest::a633::kFullPlan;
    const std::string body = full.substr(full.find("?>") + 2);
    for (const char* reference : {"&e;", "&e;&e;", "&lt;&e;"}) {
        std::string text = body;
        // Replaces the five characters of XY123 and leaves the closing tag, which is in the search
        // text to pick the flight identifier and not the commercial number. The references tried
        // are one alone, two in a row and one behind a predefined entity.
        text.replace(text.find("XY123</FlightIdentifier>"), 5, reference);
        TFlightPlanElements plan;
        EXPECT_EQ(parser.Parse(GetParam().doctype + text, plan), 0) << reference;
        EXPECT_TRUE(log.contains(kRefused + GetParam().refusal)) << log.all().substr(0, 2000);
        EXPECT_TRUE(plan.waypoints.empty());
    }
    // Tries an attribute value after the element text above. Entity names are case-sensitive, so E
    // is a different entity from e and has to be refused as well.
    for (const char* reference : {"&e;", "&E;"}) {
        std::string text = body;
        text.replace(text.find("Frankfurt"), 9, reference);
        TFlightPlanElements plan;
        EXPECT_EQ(parser.Parse(GetParam().doctype + text, plan), 0) << reference;
    }
    // A doctype with an internal subset is refused whatever the body holds, so the part below,
    // which expects a successful read, cannot apply to it.
    if (GetParam().doctype.find('[') != std::string::npos) {
        return;
    }
    std::string text = body;
    // Covers the five predefined entities and both forms of character reference: decimal 49 is the
    // digit 1 and hexadecimal 32 is the digit 2, so the identifier ends in 12.
    text.replace(text.find("XY123</FlightIdentifier>"), 5, "X&lt;&gt;&amp;&quot;&apos;&#49;&#x32;");
    // Within the attribute, hexadecimal 66 is the letter f and decimal 60 is the less-than sign,
    // which XML does not allow there in plain form.
    text.replace(text.find("Frankfurt"), 9, "Fr&amp;nk&#x66;urt &quot;&apos;&#60;");
    TFlightPlanElements plan;
    ASSERT_EQ(parser.Parse(GetParam().doctype + text, plan), -1) << log.all().substr(0, 2000);
    EXPECT_EQ(plan.flightIdentifier, "X<>&\"'12");
    EXPECT_EQ(plan.departureArrival.departureAirport.airportName, "Fr&nkfurt \"'<");
    EXPECT_EQ(plan.waypoints.size(), 4U);
}

// Square brackets in the doctype decide the reason: with them the DTD itself is refused, even when
// they are empty, and without them the reference to e is.
INSTANTIATE_TEST_SUITE_P(
    Doctypes, A633EntityReferenceTest,
    ::testing::Values(ReferenceCase{"None", "", "the document refers to the entity \"e\"" + kNoEntities},
                      ReferenceCase{"ExternalSystem", "<!DOCTYPE FlightPlan SYSTEM \"x.dtd\">",
                                    "the document refers to the entity \"e\"" + kNoEntities},
                      ReferenceCase{"ExternalPublic", "<!DOCTYPE FlightPlan PUBLIC \"-//A//B//EN\" \"x.dtd\">",
                                    "the document refers to the entity \"e\"" + kNoEntities},
                      ReferenceCase{"InternalSubsetDeclaringIt", "<!DOCTYPE FlightPlan [<!ENTITY e \"X\">]>",
                                    "the document declares its own DTD"},
                      ReferenceCase{"EmptyInternalSubset", "<!DOCTYPE FlightPlan []>",
                                    "the document declares its own DTD"}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

TEST_F(A633ReaderTest, APlanWithAFewXmlIdsIsRead) {
    std::string plan = kivtest::a633::kFullPlan;
    // Nine characters cover the opening bracket and the element name, so the waypointId behind
    // them stays in place.
    plan.replace(plan.find("<Waypoint waypointId=\"S1\""), 9, "<Waypoint xml:id=\"s1\"");
    plan.replace(plan.find("<M633SupplementaryHeader>"), 25, "<M633SupplementaryHeader xml:id=\"h\">");
    // Starts at 2 because two ids are already in place, which brings the total to exactly
    // kMaxXmlIds, a count that must still be read. Replacing 0 characters inserts in front of the
    // bare Other element, which stays the match for the next round since the inserted ones carry
    // an attribute.
    for (std::size_t i = 2; i < a633::XmlMarkupLimit::kMaxXmlIds; ++i) {
        plan.replace(plan.find("<Other/>"), 0, "<Other xml:id=\"o" + std::to_string(i) + "\"/>");
    }
    const TFlightPlanElements read = parse(plan);
    EXPECT_EQ(read.waypoints.size(), 4U);
    // Index 2 although three Waypoint elements precede it, as the two BOD entries are read as one.
    EXPECT_EQ(read.waypoints[2].identifier, "S1");
}

// Calls declaresDtd on documents parsed directly by libxml2 and not through A633Parser::Parse,
// which refuses a plan with an internal subset and so could not show the function's own answer.
TEST(A633DtdTest, ADeclarationOfAnyKindCountsAndABareReferenceDoesNot) {
    const auto declares = [](const std::string& text) {
        // The smart pointer frees the document through xmlFreeDoc however the lambda ends. The
        // options keep libxml2 off the network and stop it from printing errors and warnings.
        const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
            xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
            &xmlFreeDoc);
        EXPECT_NE(document, nullptr) << text;
        // EXPECT_NE records a failure but does not leave the lambda, so the null test is needed
        // before the document is used.
        return document != nullptr && a633::declaresDtd(document.get());
    };
    EXPECT_FALSE(declares("<a/>"));
    EXPECT_FALSE(declares("<!DOCTYPE a SYSTEM \"a.dtd\"><a/>"));
    // Empty brackets declare nothing as far as this function goes, although Parse refuses a plan
    // that has them, as the case EmptyInternalSubset shows. The function can therefore not stand
    // in for the reader's whole check.
    EXPECT_FALSE(declares("<!DOCTYPE a []><a/>"));
    EXPECT_TRUE(declares("<!DOCTYPE a [<!ENTITY e \"x\">]><a/>"));
    EXPECT_TRUE(declares("<!DOCTYPE a [<!ENTITY % p \"x\">]><a/>"));
    EXPECT_TRUE(declares("<!DOCTYPE a [<!ATTLIST a n CDATA \"x\">]><a/>"));
    EXPECT_TRUE(declares("<!DOCTYPE a [<!ELEMENT a EMPTY>]><a/>"));
    EXPECT_TRUE(declares("<!DOCTYPE a [<!NOTATION n SYSTEM \"n\">]><a/>"));
    // Even a comment counts as content of the subset, so the answer is true although nothing is
    // defined.
    EXPECT_TRUE(declares("<!DOCTYPE a [<!-- -->]><a/>"));
}

}  // namespace
}  // namespace zuz::fplparser
