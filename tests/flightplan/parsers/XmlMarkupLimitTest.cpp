#include "flightplan/parsers/a633/XmlMarkupLimit.h"

#include "tests/flightplan/parsers/A633Documents.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zuz::fplparser::a633 {
namespace {

constexpr std::size_t kLimit = XmlMarkupLimit::kMaxAttributesPerElement;
constexpr std::size_t kNamespaces = XmlMarkupLimit::kMaxNamespacesInScope;
constexpr std::size_t kDepth = XmlMarkupLimit::kMaxDepth;
constexpr std::size_t kNodes = XmlMarkupLimit::kMaxNodes;
const std::string kTooManyAttributes = "an element has more than 64 attributes";
const std::string kTooManyNamespaces = "more than 32 namespaces are declared around one element";
const std::string kTooDeep = "elements are nested more than 64 deep";
const std::string kTooManyNodes = "the document holds more elements, attributes and texts than any plan (over 600000)";
const std::string kOwnDtd = "the document declares its own DTD";
constexpr std::size_t kWaypoints = XmlMarkupLimit::kMaxWaypoints;
const std::string kTooManyWaypoints = "the plan holds more than 25000 waypoints";
constexpr std::size_t kXmlIds = XmlMarkupLimit::kMaxXmlIds;
const std::string kTooManyXmlIds = "the document holds more than 256 xml:id attributes";
const std::string kNoEntities = "; a plan refers to no entity but lt, gt, amp, quot and apos";

const std::string kIncompleteReference = "the document holds an '&#' that begins no complete character reference";

std::string forbidden(const std::string& where) {
    return "the document holds a character XML does not allow (" + where + ")";
}

std::string forbiddenReference(const std::string& reference) {
    return "the document refers to a character XML does not allow (" + reference + ")";
}

std::string entity(const std::string& name) {
    return "the document refers to the entity \"" + name + "\"" + kNoEntities;
}

std::string attributes(std::size_t count, const std::string& value = "") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += " a" + std::to_string(i) + "=\"" + value + "\"";
    }
    return text;
}

std::string namespaces(std::size_t count, const std::string& prefix = "p") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += " xmlns:" + prefix + std::to_string(i) + "=\"urn:x\"";
    }
    return text;
}

std::string repeated(const std::string& part, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

constexpr std::size_t kWaypointNodes = 1 + XmlMarkupLimit::kNodesPerWaypoint;

/// The most waypoints a plan may hold, and `elements` empty elements beside them, in one root.
std::string waypointsAndElements(std::size_t elements) {
    return "<a>" + repeated("<Waypoint/>", kWaypoints) + repeated("<b/>", elements) + "</a>";
}

// Each text is made only by the test that reads it: made with the cases, every one of them would
// be built and copied at each start of the test program, one start per suite.
struct Case {
    const char* name;
    std::string (*text)();
    std::string refusal;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class XmlMarkupLimitTest : public ::testing::TestWithParam<Case> {};

TEST_P(XmlMarkupLimitTest, RefusesOnlyWhatCouldHoldTheReader) {
    EXPECT_EQ(XmlMarkupLimit::refusal(GetParam().text()), GetParam().refusal);
}

// A long route is many elements with a few attributes each, with its namespaces at the root.
std::string longRoute(std::size_t waypoints) {
    const std::string waypoint =
        R"(<Waypoint waypointId="W" waypointName="W" countryICAOCode="ED" waypointLongName="W">)"
        R"(<Coordinates latitude="180000" longitude="-36000"/></Waypoint>)";
    return R"(<FlightPlan xmlns="http://aeec.aviation-ia.net/633" xmlns:xsi="urn:xsi"><Waypoints>)" +
           repeated(waypoint, waypoints) + "</Waypoints></FlightPlan>";
}

INSTANTIATE_TEST_SUITE_P(
    Documents, XmlMarkupLimitTest,
    ::testing::Values(
        Case{"FullPlan", [] { return std::string(kivtest::a633::kFullPlan); }, ""}, Case{"AlternativePlan", [] { return std::string(kivtest::a633::kAlternativePlan); }, ""},
        Case{"LongRoute", [] { return std::string(longRoute(20000)); }, ""}, Case{"AtTheLimit", [] { return std::string("<a" + attributes(kLimit) + "/>"); }, ""},
        Case{"OverTheLimit", [] { return std::string("<a" + attributes(kLimit + 1) + "/>"); }, kTooManyAttributes},
        Case{"OverTheLimitInAnOpenTag", [] { return std::string("<a><b" + attributes(kLimit + 1) + "></b></a>"); }, kTooManyAttributes},
        Case{"HundredThousand", [] { return std::string("<FlightPlan><M633SupplementaryHeader" + attributes(100000) + "/></FlightPlan>"); },
             kTooManyAttributes},
        // A quoted '>' does not end the tag; a quoted '=' is no attribute.
        Case{"QuotedCloser", [] { return std::string("<a x=\">\"" + attributes(kLimit) + "/>"); }, kTooManyAttributes},
        Case{"QuotedEquals", [] { return std::string("<a" + attributes(kLimit, "x=y'=") + "/>"); }, ""},
        Case{"EqualsInText", [] { return std::string("<a>" + std::string(100000, '=') + "</a>"); }, ""},
        Case{"EqualsInComment", [] { return std::string("<a><!-- <b" + attributes(kLimit + 1) + "> --></a>"); }, ""},
        Case{"EqualsInCData", [] { return std::string("<a><![CDATA[ <b" + attributes(kLimit + 1) + "> ]]></a>"); }, ""},
        Case{"EqualsInInstruction", [] { return std::string("<?pi <b" + attributes(kLimit + 1) + "> ?><a/>"); }, ""},
        // A tag that never ends is counted as far as it goes.
        Case{"UnclosedTag", [] { return std::string("<a" + attributes(kLimit + 1)); }, kTooManyAttributes},
        Case{"NamespacesAtTheLimit", [] { return std::string("<a" + namespaces(kNamespaces) + "><b/></a>"); }, ""},
        Case{"NamespacesOverTheLimit", [] { return std::string("<a xmlns=\"urn:x\"><b" + namespaces(kNamespaces) + "><c/></b></a>"); },
             kTooManyNamespaces},
        Case{"NamespacesOverTheLimitOnAnEmptyElement", [] { return std::string("<a xmlns=\"urn:x\"><b" + namespaces(kNamespaces) + "/></a>"); },
             kTooManyNamespaces},
        Case{"NamespacesNested",
             [] { return std::string(repeated("<e" + namespaces(2) + ">", kNamespaces / 2) + "<e xmlns=\"urn:x\">" +
                 repeated("</e>", kNamespaces / 2 + 1)); },
             kTooManyNamespaces},
        // Declarations that end with their element do not add up.
        Case{"NamespacesOnSiblings", [] { return std::string("<a>" + repeated("<b" + namespaces(4) + "><c/></b>", 1000) + "</a>"); }, ""},
        Case{"NamespacesOnEmptySiblings", [] { return std::string("<a>" + repeated("<b" + namespaces(4) + "/>", 1000) + "</a>"); }, ""},
        Case{"ExternalDoctype", [] { return std::string("<!DOCTYPE FlightPlan SYSTEM \"a633[1].dtd\"><FlightPlan/>"); }, ""},
        Case{"InternalSubset", [] { return std::string("<!DOCTYPE a [<!ATTLIST a" + attributes(1) + ">]><a/>"); }, kOwnDtd},
        Case{"EntityInInternalSubset", [] { return std::string("<!DOCTYPE a [<!ENTITY e \"&#60;b/>\">]><a>&e;</a>"); }, kOwnDtd},
        // What never ends would have libxml2 read the rest of the text before it refuses it.
        Case{"UnendedDoctypes", [] { return std::string(repeated("<!DOCTYPE", 466000)); }, "the document type declaration never ends"},
        Case{"UnendedDoctypeAfterTheRoot", [] { return std::string("<a/><!DOCTYPE a SYSTEM \"x>"); }, "the document type declaration never ends"},
        Case{"UnendedComment", [] { return std::string("<a><!-- " + std::string(1000, '-') + "</a>"); }, "a comment never ends"},
        Case{"UnendedCData", [] { return std::string("<a><![CDATA[ ]]</a>"); }, "a CDATA section never ends"},
        Case{"UnendedInstruction", [] { return std::string("<?xml version=\"1.0\"<a/>"); }, "a processing instruction never ends"},
        Case{"EndedConstructs", [] { return std::string("<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"x\"><a><!-- c --><![CDATA[d]]><?p i?></a>"); },
             ""},
        Case{"UnendedDoctypeThenSubset", [] { return std::string("<!DOCTYPE a SYSTEM \"x\"<!DOCTYPE b [<!ENTITY e \"x\">]><a/>"); }, kOwnDtd},
        Case{"DoctypeThenMarkup", [] { return std::string("<!DOCTYPE a SYSTEM \"a[1].dtd\"><a" + attributes(kLimit + 1) + "/>"); },
             kTooManyAttributes},
        Case{"WaypointsAtTheLimit", [] { return std::string("<Waypoints>" + repeated("<Waypoint/>", kWaypoints) + "</Waypoints>"); }, ""},
        Case{"WaypointsOverTheLimit",
             [] { return std::string("<Waypoints>" + repeated("<Waypoint>\n</Waypoint>", kWaypoints - 1) +
                 "<p:Waypoint a=\"\"/><Waypoint/></Waypoints>"); },
             kTooManyWaypoints},
        // Elements nested as deep as libxml2 reads them cost it a walk up at every prefixed name.
        Case{"AtTheDepthLimit", [] { return std::string(repeated("<e>", kDepth) + repeated("</e>", kDepth)); }, ""},
        Case{"OverTheDepthLimit", [] { return std::string(repeated("<e>", kDepth) + "<e/>" + repeated("</e>", kDepth)); }, kTooDeep},
        Case{"DepthOfSiblingsDoesNotAddUp", [] { return std::string("<a>" + repeated("<e><e/></e>", 10000) + "</a>"); }, ""},
        // The nodes libxml2 builds: an element one, an attribute two, a text, comment, CDATA
        // section or instruction one, a waypoint as many more as its record costs.
        Case{"NodesAtTheBound", [] { return std::string("<a>" + repeated("<b/>", kNodes - 1) + "</a>"); }, ""},
        Case{"OneNodeOverTheBound", [] { return std::string("<a>" + repeated("<b/>", kNodes) + "</a>"); }, kTooManyNodes},
        Case{"TextsBetweenElementsCount", [] { return std::string("<a>" + repeated("<b/>x", kNodes / 2) + "</a>"); }, kTooManyNodes},
        Case{"TextAtTheEndCounts", [] { return std::string("<a>" + repeated("<b/>", kNodes - 1) + "x</a>"); }, kTooManyNodes},
        // Whitespace is a node only as an element's first child: elsewhere the tree leaves it out.
        Case{"WhitespaceBetweenElementsIsNoNode", [] { return std::string("<a>" + repeated("<b/>\r\n\t ", kNodes - 1) + "</a>"); }, ""},
        Case{"WhitespaceAsAFirstChildCounts", [] { return std::string("<a> " + repeated("<b/>", kNodes - 1) + "</a>"); }, kTooManyNodes},
        Case{"WhitespaceAsTheOnlyChildCounts", [] { return std::string("<a>" + repeated("<b> </b>", kNodes / 2) + "</a>"); }, kTooManyNodes},
        Case{"WhitespaceOutsideTheRootIsNoNode",
             [] { return std::string("<?xml version=\"1.0\"?>" + repeated(" \n", 1000) + "<a>" + repeated("<b/>", kNodes - 1) + "</a>\n"); }, ""},
        Case{"EndTagsDoNotCount", [] { return std::string("<a>" + repeated("<b></b>", kNodes - 1) + "</a>"); }, ""},
        Case{"AttributesCountTwice", [] { return std::string("<a>" + repeated("<b c=\"\"/>", (kNodes - 1) / 3) + "</a>"); }, ""},
        Case{"AttributesOverTheBound", [] { return std::string("<a>" + repeated("<b c=\"\"/>", (kNodes - 1) / 3 + 1) + "</a>"); }, kTooManyNodes},
        // A comment, CDATA section or instruction counts twice: its content is copied apart.
        Case{"CommentsAtTheBound", [] { return std::string("<a>" + repeated("<!---->", kNodes / 2 - 1) + "</a>"); }, ""},
        Case{"CommentsCountTwice", [] { return std::string("<a>" + repeated("<!---->", kNodes / 2) + "</a>"); }, kTooManyNodes},
        Case{"InstructionsCountTwice", [] { return std::string("<a>" + repeated("<?p?>", kNodes / 2) + "</a>"); }, kTooManyNodes},
        Case{"CDataSectionsCountTwice", [] { return std::string("<a>" + repeated("<![CDATA[]]>", kNodes / 2) + "</a>"); }, kTooManyNodes},
        Case{"TheDeclarationIsNoNode", [] { return std::string("<?xml version=\"1.0\"?><a>" + repeated("<b/>", kNodes - 1) + "</a>"); }, ""},
        Case{"WaypointsCountTheirRecords", [] { return std::string(waypointsAndElements(kNodes - 1 - kWaypointNodes * kWaypoints)); }, ""},
        Case{"WaypointsCountTheirRecordsOverTheBound", [] { return std::string(waypointsAndElements(kNodes - kWaypointNodes * kWaypoints)); },
             kTooManyNodes},
        Case{"OneLongTextIsOneNode", [] { return std::string("<a>" + std::string(3000000, 'x') + "</a>"); }, ""},
        // libxml2 enters every xml:id in a table of IDs, at a cost that grows faster than their count.
        Case{"XmlIdsAtTheBound", [] { return std::string("<a>" + repeated("<b xml:id=\"i\"/>", kXmlIds) + "</a>"); }, ""},
        Case{"XmlIdsOverTheBound", [] { return std::string("<a>" + repeated("<b xml:id=\"i\"/>", kXmlIds + 1) + "</a>"); }, kTooManyXmlIds},
        Case{"XmlIdsAmongOtherAttributes",
             [] { return std::string("<a>" + repeated("<b c=\"\"\txml:id\n=\n'i' d=\"\"></b>", kXmlIds + 1) + "</a>"); }, kTooManyXmlIds},
        Case{"XmlIdsOnEveryElement", [] { return std::string("<a>" + repeated("<b xml:id=\"i\"/>", 20000) + "</a>"); }, kTooManyXmlIds},
        Case{"OtherIdsDoNotCount",
             [] { return std::string("<a>" + repeated("<b xid=\"\" id=\"\" p:id=\"\" xml:idx=\"\" myxml:id=\"\" c=\"xml:id=\"/>", 1000) +
                 "<!-- <b xml:id=\"i\"/> --></a>"); },
             ""},
        // No entity but the five XML predefines, whatever the document type names.
        Case{"PredefinedEntitiesAndCharacters",
             [] { return std::string("<a b=\"&lt;&gt;&amp;&quot;&apos;&#38;&#x26;\">&lt;&gt;&amp;&quot;&apos;&#38;&#x26;&#x2a;&#x2A;</a>"); }, ""},
        Case{"EntityInText", [] { return std::string("<a>x &e; y</a>"); }, entity("e")},
        Case{"EntityInAnAttribute", [] { return std::string("<a><b c=\"&e;\"/></a>"); }, entity("e")},
        Case{"EntityInASingleQuotedAttribute", [] { return std::string("<a c='&amp;&e;'/>"); }, entity("e")},
        Case{"EntityUnderAnExternalDoctype", [] { return std::string("<!DOCTYPE a SYSTEM \"x.dtd\"><a>" + repeated("&e;", 1000) + "</a>"); },
             entity("e")},
        Case{"EntityUnderAPublicDoctype", [] { return std::string("<!DOCTYPE a PUBLIC \"-//X//Y\" \"x.dtd\"><a b=\"&e;\"/>"); }, entity("e")},
        Case{"EntityDeclaredInAnInternalSubset", [] { return std::string("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"); }, kOwnDtd},
        Case{"EntityBeforeTheRoot", [] { return std::string("&e;<a/>"); }, entity("e")},
        Case{"EntityAfterTheRoot", [] { return std::string("<a/>&e;"); }, entity("e")},
        Case{"EntityAfterAnEndTag", [] { return std::string("<a><b></b>&e;</a>"); }, entity("e")},
        Case{"PredefinedNamesAreCaseSensitive", [] { return std::string("<a>&LT;</a>"); }, entity("LT")},
        Case{"PredefinedNameWithoutSemicolon", [] { return std::string("<a>&lt </a>"); }, entity("lt")},
        Case{"LongerThanAPredefinedName", [] { return std::string("<a>&ltx;</a>"); }, entity("ltx")},
        Case{"LongEntityName", [] { return std::string("<a>&" + std::string(100, 'n') + ";</a>"); },
             "the document refers to the entity \"" + std::string(40, 'n') + "...\"" + kNoEntities},
        Case{"AmpersandWithoutAName", [] { return std::string("<a>fish & chips</a>"); }, "the document holds an '&' that begins no reference"},
        Case{"AmpersandsInLiteralMarkup",
             [] { return std::string("<!DOCTYPE a SYSTEM \"a&b.dtd\"><a><!-- &e; &# --><![CDATA[&e; & x &#1;]]><?p &e; &#;?></a>"); }, ""},
        // The characters XML allows, anywhere, as themselves or as references; libxml2 raises an error at each
        // other one and reads on.
        Case{"AllowedCharacters",
             [] { return std::string("<a b=\"\t\n\r&#9;&#xA;&#13;\">\t\n\r \x7F\xC2\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF&#x20;&#xD7FF;&#xE000;"
             "&#xFFFD;&#x10000;&#x10FFFF;&#00000000000000000065;<!-- \xEF\xBF\xBD --></a>"); },
             ""},
        Case{"ControlCharacterInText", [] { return std::string("<a>x\x01</a>"); }, forbidden("U+0001 at byte 4")},
        Case{"ControlCharacterInAnAttribute", [] { return std::string("<a b=\"\x1F\"/>"); }, forbidden("U+001F at byte 6")},
        Case{"ControlCharacterInAComment", [] { return std::string("<a><!--\x0B--></a>"); }, forbidden("U+000B at byte 7")},
        Case{"ControlCharacterInAName", [] { return std::string("<a\x0C/>"); }, forbidden("U+000C at byte 2")},
        Case{"ControlCharacterBeforeTheRoot", [] { return std::string("\x1B<a/>"); }, forbidden("U+001B at byte 0")},
        Case{"NonCharacterFFFE", [] { return std::string("<a>\xEF\xBF\xBE</a>"); }, forbidden("U+FFFE at byte 3")},
        Case{"NonCharacterFFFFInAnAttribute", [] { return std::string("<a b=\"\xEF\xBF\xBF\"/>"); }, forbidden("U+FFFF at byte 6")},
        Case{"ReferenceToAControlCharacter", [] { return std::string("<a>&#1;</a>"); }, forbiddenReference("&#1;")},
        Case{"ReferenceToNul", [] { return std::string("<a>&#0;</a>"); }, forbiddenReference("&#0;")},
        Case{"HexadecimalReferenceToAControlCharacter", [] { return std::string("<a>&#x1f;</a>"); }, forbiddenReference("&#x1f;")},
        Case{"ReferenceToAControlCharacterInAnAttribute", [] { return std::string("<a b='&amp;&#8;'/>"); }, forbiddenReference("&#8;")},
        Case{"ReferenceToFFFE", [] { return std::string("<a>&#xFFFE;</a>"); }, forbiddenReference("&#xFFFE;")},
        Case{"ReferenceToFFFF", [] { return std::string("<a>&#65535;</a>"); }, forbiddenReference("&#65535;")},
        Case{"ReferenceToASurrogate", [] { return std::string("<a>&#xD800;</a>"); }, forbiddenReference("&#xD800;")},
        Case{"ReferenceBeyondTheLastCharacter", [] { return std::string("<a>&#x110000;</a>"); }, forbiddenReference("&#x110000;")},
        Case{"ReferenceOfManyDigits", [] { return std::string("<a>&#" + std::string(40, '9') + ";</a>"); },
             forbiddenReference("&#" + std::string(14, '9') + "...")},
        Case{"ReferenceBeforeTheRoot", [] { return std::string("&#2;<a/>"); }, forbiddenReference("&#2;")},
        Case{"ReferenceWithoutDigits", [] { return std::string("<a>&#;</a>"); }, kIncompleteReference},
        Case{"HexadecimalReferenceWithoutDigits", [] { return std::string("<a>&#x;</a>"); }, kIncompleteReference},
        Case{"ReferenceWithoutSemicolon", [] { return std::string("<a>&#65 </a>"); }, kIncompleteReference},
        Case{"ReferenceCutByTheEndOfTheText", [] { return std::string("<a/>&#65"); }, kIncompleteReference},
        Case{"ReferenceWithACapitalX", [] { return std::string("<a>&#X26;</a>"); }, kIncompleteReference},
        Case{"ReferenceWithALetter", [] { return std::string("<a b=\"&#6a;\"/>"); }, kIncompleteReference},
        Case{"RepeatedReferenceStarts", [] { return std::string("<a>" + repeated("&#", 1000) + "</a>"); }, kIncompleteReference},
        Case{"OnlyWaypointsCount",
             [] { return std::string("<Waypoints>" + repeated("<WaypointX/><Waypoints></Waypoints><!-- <Waypoint/> -->", kWaypoints + 1) +
                 "</Waypoints>"); },
             ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zuz::fplparser::a633
