/*
 * Feeds XML text to XmlMarkupLimit::refusal and expects either an empty string or one exact
 * message. Helpers build the markup by repetition, so that a row can stand exactly at a limit or
 * one past it. A row carries its text or a function that makes it; the one test asks the row for
 * the text and compares the answer. The rows cover limits on attributes, namespaces, depth, nodes,
 * waypoints and xml:id attributes, as well as constructs that never end, internal DTD subsets and
 * entity references.
 */
#include "flightplan/parsers/a633/XmlMarkupLimit.h"

#include "tests/flightplan/parsers/A633Documents.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace zuz::fplparser::a633 {
namespace {

// The limits come from the class, so the rows move with them, but the messages below spell their
// figures out. A limit and the figure in its message have to be kept in step by hand.
constexpr std::size_t kLimit = XmlMarkupLimit::kMaxAttributesPerElement;
constexpr std::size_t kNamespaces = XmlMarkupLimit::kMaxNamespacesInScope;
constexpr std::size_t kDepth = XmlMarkupLimit::kMaxDepth;
constexpr std::size_t kNodes = XmlMarkupLimit::kMaxNodes;
const std::string kTooManyAttributes = "an element has more than 64 attributes";
const std::string kTooManyNamespaces = "more than 32 namespaces are declared around one element";
const std::string kTooDeep = "elements are nested more than 64 deep";
const std::string kTooManyNodes = "the document holds more elements, attributes and texts than any plan (over 600000)";
// Expected for an internal subset, the part of a document type in square brackets. A bracket
// inside the quoted system identifier, as in a633[1].dtd, opens none, and such a document is
// accepted.
const std::string kOwnDtd = "the document declares its own DTD";
constexpr std::size_t kWaypoints = XmlMarkupLimit::kMaxWaypoints;
const std::string kTooManyWaypoints = "the plan holds more than 25000 waypoints";
constexpr std::size_t kXmlIds = XmlMarkupLimit::kMaxXmlIds;
const std::string kTooManyXmlIds = "the document holds more than 256 xml:id attributes";
// Ends the refusals that name an entity; an ampersand that begins no name has a message of its
// own.
const std::string kNoEntities = "; a plan refers to no entity but lt, gt, amp, quot and apos";

// Serves names short enough to be quoted whole. The row with a name of 100 letters writes its
// message out instead, because only 40 of them are kept, followed by three dots.
std::string entity(const std::string& name) {
    return "the document refers to the entity \"" + name + "\"" + kNoEntities;
}

// Each attribute starts with a space, so the result can directly follow a tag name, and carries a
// number, since XML forbids the same attribute twice in one tag: a count of 2 gives a0 and a1. The
// value is put between double quotes and must not hold one itself.
std::string attributes(std::size_t count, const std::string& value = "") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += " a" + std::to_string(i) + "=\"" + value + "\"";
    }
    return text;
}

// The prefixes differ but share one URI, so the rows show that declarations are counted, not
// distinct URIs.
std::string namespaces(std::size_t count, const std::string& prefix = "p") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += " xmlns:" + prefix + std::to_string(i) + "=\"urn:x\"";
    }
    return text;
}

// The part may be half a construct, such as start tags alone; the caller then adds as many end
// tags where the document is to be well formed. Zero times gives an empty string.
std::string repeated(const std::string& part, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

// What one empty waypoint adds to the node count: the element itself and its record.
constexpr std::size_t kWaypointNodes = 1 + XmlMarkupLimit::kNodesPerWaypoint;

/// The most waypoints a plan may hold, and `elements` empty elements beside them, in one root.
std::string waypointsAndElements(std::size_t elements) {
    // Comes to 1 node for the root, kWaypointNodes for each of the kWaypoints waypoints and 1 for
    // each further element. The rows subtract the first two from kNodes to land exactly on the
    // bound, then ask for one element more to pass it. That subtraction is unsigned: if the
    // waypoints' share ever reached kNodes, it would wrap around to a huge count.
    return "<a>" + repeated("<Waypoint/>", kWaypoints) + repeated("<b/>", elements) + "</a>";
}

/// A case's text, given as it is or, where it is made, made by the case's test: every run of this test program
/// lists every case, whichever suite it runs, and the made texts come to tens of megabytes.
struct Case {
    // Taken for literals and ready strings. It leaves make null, which is how text() knows to
    // return given.
    Case(const char* name, std::string text, std::string refusal)
        : name(name), given(std::move(text)), refusal(std::move(refusal)) {}
    // Taken for a lambda without captures, which converts to a plain function pointer. One with
    // captures would match neither constructor, so the rows' lambdas use only constants and
    // functions from namespace scope.
    Case(const char* name, std::string (*make)(), std::string refusal)
        : name(name), make(make), refusal(std::move(refusal)) {}

    // Builds a made text anew at each call and stores nothing, so a test should call it once.
    std::string text() const { return make != nullptr ? make() : given; }

    // Doubles as the test's name, so it must be unique among the rows and hold only letters,
    // digits and underscores.
    const char* name;
    std::string given;
    std::string (*make)() = nullptr;
    // The whole message expected; empty means that the document is accepted.
    std::string refusal;
};

// Prints the name alone; GoogleTest would otherwise print the bytes of the object, pointers
// included.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class XmlMarkupLimitTest : public ::testing::TestWithParam<Case> {};

// One comparison covers both outcomes, as an accepted document gives an empty refusal. The text is
// a temporary that is gone once the comparison ends, so large made documents are not held from one
// row to the next.
TEST_P(XmlMarkupLimitTest, RefusesOnlyWhatCouldHoldTheReader) {
    EXPECT_EQ(XmlMarkupLimit::refusal(GetParam().text()), GetParam().refusal);
}

// A long route is many elements with a few attributes each, with its namespaces at the root.
std::string longRoute(std::size_t waypoints) {
    // Counts 14 nodes before its record: two elements at 1 each and six attributes at 2 each. The
    // row's 20000 waypoints thus come to 280000, and their number is below the 25000 allowed.
    const std::string waypoint =
        R"(<Waypoint waypointId="W" waypointName="W" countryICAOCode="ED" waypointLongName="W">)"
        R"(<Coordinates latitude="180000" longitude="-36000"/></Waypoint>)";
    // The two declarations at the root are in scope around every waypoint but count once each,
    // however long the route is.
    return R"(<FlightPlan xmlns="http://aeec.aviation-ia.net/633" xmlns:xsi="urn:xsi"><Waypoints>)" +
           repeated(waypoint, waypoints) + "</Waypoints></FlightPlan>";
}

// Rows on the node bound count the root too. With the 600000 of the message, an element with one
// attribute is 3 nodes: 599999 / 3 rounds down to 199999, which gives 599998 with the root and
// passes, while 200000 give 600001. Comments at 2 nodes each pass at 299999, a total of 599999,
// and fail at 300000, a total of 600001. The rows with both an internal subset and an entity
// reference expect the message for the subset, which stands first in the text.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlMarkupLimitTest,
    ::testing::Values(
        Case{"FullPlan", kivtest::a633::kFullPlan, ""},
        Case{"AlternativePlan", kivtest::a633::kAlternativePlan, ""},
        Case{"LongRoute", [] { return longRoute(20000); }, ""},
        Case{"AtTheLimit", [] { return "<a" + attributes(kLimit) + "/>"; }, ""},
        Case{"OverTheLimit", [] { return "<a" + attributes(kLimit + 1) + "/>"; }, kTooManyAttributes},
        Case{"OverTheLimitInAnOpenTag", [] { return "<a><b" + attributes(kLimit + 1) + "></b></a>"; },
             kTooManyAttributes},
        Case{"HundredThousand",
             [] { return "<FlightPlan><M633SupplementaryHeader" + attributes(100000) + "/></FlightPlan>"; },
             kTooManyAttributes},
        // A quoted '>' does not end the tag; a quoted '=' is no attribute.
        Case{"QuotedCloser", [] { return "<a x=\">\"" + attributes(kLimit) + "/>"; }, kTooManyAttributes},
        Case{"QuotedEquals", [] { return "<a" + attributes(kLimit, "x=y'=") + "/>"; }, ""},
        Case{"EqualsInText", [] { return "<a>" + std::string(100000, '=') + "</a>"; }, ""},
        Case{"EqualsInComment", [] { return "<a><!-- <b" + attributes(kLimit + 1) + "> --></a>"; }, ""},
        Case{"EqualsInCData", [] { return "<a><![CDATA[ <b" + attributes(kLimit + 1) + "> ]]></a>"; }, ""},
        Case{"EqualsInInstruction", [] { return "<?pi <b" + attributes(kLimit + 1) + "> ?><a/>"; }, ""},
        // A tag that never ends is counted as far as it goes.
        Case{"UnclosedTag", [] { return "<a" + attributes(kLimit + 1); }, kTooManyAttributes},
        Case{"NamespacesAtTheLimit", [] { return "<a" + namespaces(kNamespaces) + "><b/></a>"; }, ""},
        Case{"NamespacesOverTheLimit",
             [] { return "<a xmlns=\"urn:x\"><b" + namespaces(kNamespaces) + "><c/></b></a>"; },
             kTooManyNamespaces},
        Case{"NamespacesOverTheLimitOnAnEmptyElement",
             [] { return "<a xmlns=\"urn:x\"><b" + namespaces(kNamespaces) + "/></a>"; },
             kTooManyNamespaces},
        Case{"NamespacesNested",
             [] {
                 // With a limit of 32, 16 nested elements declare two prefixes each and fill it,
                 // and the default namespace on the 17th makes 33. The same two prefixes are
                 // declared again at every level, so hiding an outer declaration does not free its
                 // place.
                 return repeated("<e" + namespaces(2) + ">", kNamespaces / 2) + "<e xmlns=\"urn:x\">" +
                        repeated("</e>", kNamespaces / 2 + 1);
             },
             kTooManyNamespaces},
        // Declarations that end with their element do not add up.
        Case{"NamespacesOnSiblings", [] { return "<a>" + repeated("<b" + namespaces(4) + "><c/></b>", 1000) + "</a>"; },
             ""},
        Case{"NamespacesOnEmptySiblings", [] { return "<a>" + repeated("<b" + namespaces(4) + "/>", 1000) + "</a>"; },
             ""},
        Case{"ExternalDoctype", "<!DOCTYPE FlightPlan SYSTEM \"a633[1].dtd\"><FlightPlan/>", ""},
        Case{"InternalSubset", [] { return "<!DOCTYPE a [<!ATTLIST a" + attributes(1) + ">]><a/>"; }, kOwnDtd},
        Case{"EntityInInternalSubset", "<!DOCTYPE a [<!ENTITY e \"&#60;b/>\">]><a>&e;</a>", kOwnDtd},
        // What never ends would have libxml2 read the rest of the text before it refuses it.
        Case{"UnendedDoctypes", [] { return repeated("<!DOCTYPE", 466000); },
             "the document type declaration never ends"},
        Case{"UnendedDoctypeAfterTheRoot", "<a/><!DOCTYPE a SYSTEM \"x>", "the document type declaration never ends"},
        Case{"UnendedComment", [] { return "<a><!-- " + std::string(1000, '-') + "</a>"; }, "a comment never ends"},
        Case{"UnendedCData", "<a><![CDATA[ ]]</a>", "a CDATA section never ends"},
        Case{"UnendedInstruction", "<?xml version=\"1.0\"<a/>", "a processing instruction never ends"},
        Case{"EndedConstructs", "<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"x\"><a><!-- c --><![CDATA[d]]><?p i?></a>",
             ""},
        Case{"UnendedDoctypeThenSubset", "<!DOCTYPE a SYSTEM \"x\"<!DOCTYPE b [<!ENTITY e \"x\">]><a/>", kOwnDtd},
        Case{"DoctypeThenMarkup", [] { return "<!DOCTYPE a SYSTEM \"a[1].dtd\"><a" + attributes(kLimit + 1) + "/>"; },
             kTooManyAttributes},
        Case{"WaypointsAtTheLimit", [] { return "<Waypoints>" + repeated("<Waypoint/>", kWaypoints) + "</Waypoints>"; },
             ""},
        Case{"WaypointsOverTheLimit",
             [] {
                 // One waypoint short of the limit, then a prefixed one that reaches it and a
                 // plain one that passes it. Were the prefixed name not taken for a waypoint, the
                 // document would stand exactly at the limit and be accepted.
                 return "<Waypoints>" + repeated("<Waypoint>\n</Waypoint>", kWaypoints - 1) +
                        "<p:Waypoint a=\"\"/><Waypoint/></Waypoints>";
             },
             kTooManyWaypoints},
        // Elements nested as deep as libxml2 reads them cost it a walk up at every prefixed name.
        Case{"AtTheDepthLimit", [] { return repeated("<e>", kDepth) + repeated("</e>", kDepth); }, ""},
        Case{"OverTheDepthLimit", [] { return repeated("<e>", kDepth) + "<e/>" + repeated("</e>", kDepth); }, kTooDeep},
        Case{"DepthOfSiblingsDoesNotAddUp", [] { return "<a>" + repeated("<e><e/></e>", 10000) + "</a>"; }, ""},
        // The nodes libxml2 builds: an element one, an attribute two, a text, comment, CDATA
        // section or instruction one, a waypoint as many more as its record costs.
        Case{"NodesAtTheBound", [] { return "<a>" + repeated("<b/>", kNodes - 1) + "</a>"; }, ""},
        Case{"OneNodeOverTheBound", [] { return "<a>" + repeated("<b/>", kNodes) + "</a>"; }, kTooManyNodes},
        Case{"TextsBetweenElementsCount", [] { return "<a>" + repeated("<b/>x", kNodes / 2) + "</a>"; }, kTooManyNodes},
        Case{"TextAtTheEndCounts", [] { return "<a>" + repeated("<b/>", kNodes - 1) + "x</a>"; }, kTooManyNodes},
        // Whitespace is a node only as an element's first child: elsewhere the tree leaves it out.
        Case{"WhitespaceBetweenElementsIsNoNode", [] { return "<a>" + repeated("<b/>\r\n\t ", kNodes - 1) + "</a>"; },
             ""},
        Case{"WhitespaceAsAFirstChildCounts", [] { return "<a> " + repeated("<b/>", kNodes - 1) + "</a>"; },
             kTooManyNodes},
        Case{"WhitespaceAsTheOnlyChildCounts", [] { return "<a>" + repeated("<b> </b>", kNodes / 2) + "</a>"; },
             kTooManyNodes},
        Case{"WhitespaceOutsideTheRootIsNoNode",
             [] {
                 // The root and its children alone fill the bound, so counting the XML declaration
                 // or a single blank before or after the root would have the document refused.
                 return "<?xml version=\"1.0\"?>" + repeated(" \n", 1000) + "<a>" + repeated("<b/>", kNodes - 1) +
                        "</a>\n";
             },
             ""},
        Case{"EndTagsDoNotCount", [] { return "<a>" + repeated("<b></b>", kNodes - 1) + "</a>"; }, ""},
        Case{"AttributesCountTwice", [] { return "<a>" + repeated("<b c=\"\"/>", (kNodes - 1) / 3) + "</a>"; }, ""},
        Case{"AttributesOverTheBound", [] { return "<a>" + repeated("<b c=\"\"/>", (kNodes - 1) / 3 + 1) + "</a>"; },
             kTooManyNodes},
        // A comment, CDATA section or instruction counts twice: its content is copied apart.
        Case{"CommentsAtTheBound", [] { return "<a>" + repeated("<!---->", kNodes / 2 - 1) + "</a>"; }, ""},
        Case{"CommentsCountTwice", [] { return "<a>" + repeated("<!---->", kNodes / 2) + "</a>"; }, kTooManyNodes},
        Case{"InstructionsCountTwice", [] { return "<a>" + repeated("<?p?>", kNodes / 2) + "</a>"; }, kTooManyNodes},
        Case{"CDataSectionsCountTwice", [] { return "<a>" + repeated("<![CDATA[]]>", kNodes / 2) + "</a>"; },
             kTooManyNodes},
        Case{"TheDeclarationIsNoNode",
             [] { return "<?xml version=\"1.0\"?><a>" + repeated("<b/>", kNodes - 1) + "</a>"; },
             ""},
        Case{"WaypointsCountTheirRecords",
             [] { return waypointsAndElements(kNodes - 1 - kWaypointNodes * kWaypoints); },
             ""},
        Case{"WaypointsCountTheirRecordsOverTheBound",
             [] { return waypointsAndElements(kNodes - kWaypointNodes * kWaypoints); },
             kTooManyNodes},
        Case{"OneLongTextIsOneNode", [] { return "<a>" + std::string(3000000, 'x') + "</a>"; }, ""},
        // libxml2 enters every xml:id in a table of IDs, at a cost that grows faster than their count.
        Case{"XmlIdsAtTheBound", [] { return "<a>" + repeated("<b xml:id=\"i\"/>", kXmlIds) + "</a>"; }, ""},
        Case{"XmlIdsOverTheBound", [] { return "<a>" + repeated("<b xml:id=\"i\"/>", kXmlIds + 1) + "</a>"; },
             kTooManyXmlIds},
        Case{"XmlIdsAmongOtherAttributes",
             [] { return "<a>" + repeated("<b c=\"\"\txml:id\n=\n'i' d=\"\"></b>", kXmlIds + 1) + "</a>"; },
             kTooManyXmlIds},
        Case{"XmlIdsOnEveryElement", [] { return "<a>" + repeated("<b xml:id=\"i\"/>", 20000) + "</a>"; },
             kTooManyXmlIds},
        Case{"OtherIdsDoNotCount",
             [] {
                 // Names that merely contain or resemble xml:id, and a value and a comment that
                 // hold its text. With 1000 elements, taking any one of the attributes for an
                 // xml:id would pass the limit of 256.
                 return "<a>" +
                        repeated("<b xid=\"\" id=\"\" p:id=\"\" xml:idx=\"\" myxml:id=\"\" c=\"xml:id=\"/>", 1000) +
                        "<!-- <b xml:id=\"i\"/> --></a>";
             },
             ""},
        // No entity but the five XML predefines, whatever the document type names.
        Case{"PredefinedEntitiesAndCharacters",
             "<a b=\"&lt;&gt;&amp;&quot;&apos;&#38;&#x26;\">&lt;&gt;&amp;&quot;&apos;&#38;&#x26;&#X26;</a>",
             ""},
        Case{"EntityInText", "<a>x &e; y</a>", entity("e")},
        Case{"EntityInAnAttribute", "<a><b c=\"&e;\"/></a>", entity("e")},
        Case{"EntityInASingleQuotedAttribute", "<a c='&amp;&e;'/>", entity("e")},
        Case{"EntityUnderAnExternalDoctype",
             [] { return "<!DOCTYPE a SYSTEM \"x.dtd\"><a>" + repeated("&e;", 1000) + "</a>"; },
             entity("e")},
        Case{"EntityUnderAPublicDoctype", "<!DOCTYPE a PUBLIC \"-//X//Y\" \"x.dtd\"><a b=\"&e;\"/>", entity("e")},
        Case{"EntityDeclaredInAnInternalSubset", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", kOwnDtd},
        Case{"EntityBeforeTheRoot", "&e;<a/>", entity("e")},
        Case{"EntityAfterTheRoot", "<a/>&e;", entity("e")},
        Case{"EntityAfterAnEndTag", "<a><b></b>&e;</a>", entity("e")},
        Case{"PredefinedNamesAreCaseSensitive", "<a>&LT;</a>", entity("LT")},
        Case{"PredefinedNameWithoutSemicolon", "<a>&lt </a>", entity("lt")},
        Case{"LongerThanAPredefinedName", "<a>&ltx;</a>", entity("ltx")},
        Case{"LongEntityName", [] { return "<a>&" + std::string(100, 'n') + ";</a>"; },
             "the document refers to the entity \"" + std::string(40, 'n') + "...\"" + kNoEntities},
        Case{"AmpersandWithoutAName", "<a>fish & chips</a>", "the document holds an '&' that begins no reference"},
        Case{"AmpersandsInLiteralMarkup",
             "<!DOCTYPE a SYSTEM \"a&b.dtd\"><a><!-- &e; --><![CDATA[&e; & x]]><?p &e;?></a>",
             ""},
        Case{"OnlyWaypointsCount",
             [] {
                 // One more than the limit of each lookalike: a longer name, the enclosing
                 // element's name and a waypoint inside a comment. Counting any of the three as a
                 // waypoint would have the document refused. At 4 nodes a round, the text stays
                 // far below the node bound.
                 return "<Waypoints>" +
                        repeated("<WaypointX/><Waypoints></Waypoints><!-- <Waypoint/> -->", kWaypoints + 1) +
                        "</Waypoints>";
             },
             ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zuz::fplparser::a633
