// The reader's tree leaves out whitespace that nothing reads, and only that: every element's text
// reads as in libxml2's tree with every blank in it. The look before it counts every node the
// tree holds, and, for real plans, no more.
#include "flightplan/parsers/a633/XmlTree.h"

#include "flightplan/parsers/a633/A633Xml.h"
#include "flightplan/parsers/a633/XmlMarkupLimit.h"
#include "tests/flightplan/parsers/A633Documents.h"
#include "tests/flightplan/parsers/A633RealRoutes.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <ostream>
#include <string>
#include <vector>

namespace zuz::fplparser::a633::xmltreetest {
namespace {

using kivtest::a633::Layout;

/// libxml2's tree as it reads by default: with every blank.
XmlTree everyBlank(const std::string& text) {
    // Leaves out XML_PARSE_NOBLANKS, so blank texts stay in the tree. XML_PARSE_IGNORE_ENC makes
    // the given UTF-8 hold over any declared encoding. The result owns the document and frees it
    // with xmlFreeDoc; it is null if libxml2 cannot parse the text, so callers check it first.
    return XmlTree(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC),
                   &xmlFreeDoc);
}

/// The elements in document order, without recursion.
std::vector<const xmlNode*> elementsOf(const xmlDoc* document) {
    // The order matters, because the test pairs the elements of two trees by their index.
    std::vector<const xmlNode*> elements;
    std::vector<const xmlNode*> next{xmlDocGetRootElement(document)};
    while (!next.empty()) {
        const xmlNode* element = next.back();
        next.pop_back();
        elements.push_back(element);
        std::vector<const xmlNode*> children;
        for (const xmlNode* child = firstChildElement(element); child != nullptr; child = nextSiblingElement(child)) {
            children.push_back(child);
        }
        // Pushed in reverse so that the first child is popped first. If a holds b and c, and b
        // holds d, the stack goes from a to c, b, then to c, d, and the result is a, b, d, c.
        next.insert(next.end(), children.rbegin(), children.rend());
    }
    return elements;
}

/// What the reader takes as the element's text: its first child's content.
std::string textOf(const xmlNode* element) {
    // An element node has no content in libxml2, so an element that starts with a child element
    // reads as having none, whatever text follows. That is why a blank after a child can be left
    // out unnoticed, while a leading blank cannot.
    const xmlNode* first = element->children;
    return first == nullptr || first->content == nullptr ? "(none)" : reinterpret_cast<const char*>(first->content);
}

/// The nodes of the tree as the look counts them: attributes with their values' texts, namespace
/// declarations as attributes, and a waypoint's record.
std::size_t nodesOf(const xmlNode* node) {
    std::size_t count = 0;
    // Holds the heads of sibling lists, not single nodes. A null head, from an element without
    // children, is popped and passed over by the inner loop.
    std::vector<const xmlNode*> next{node};
    while (!next.empty()) {
        const xmlNode* current = next.back();
        next.pop_back();
        for (; current != nullptr; current = current->next) {
            ++count;
            if (current->type == XML_COMMENT_NODE || current->type == XML_PI_NODE ||
                current->type == XML_CDATA_SECTION_NODE) {
                // Less one, because the node itself was counted above.
                count += XmlMarkupLimit::kNodesPerMarkupText - 1;
            }
            if (current->type != XML_ELEMENT_NODE) {
                continue;
            }
            // libxml2 keeps a resolved prefix out of the name, so a prefixed waypoint matches as
            // well.
            if (std::string(reinterpret_cast<const char*>(current->name)) == "Waypoint") {
                count += XmlMarkupLimit::kNodesPerWaypoint;
            }
            // A namespace declaration, its prefix and its URI, counted as an attribute.
            for (const xmlNs* declared = current->nsDef; declared != nullptr; declared = declared->next) {
                count += 2;
            }
            for (const xmlAttr* attribute = current->properties; attribute != nullptr; attribute = attribute->next) {
                ++count;
                // The value's text is counted when this list is popped, so an element with one
                // attribute of plain text comes to 1 + 1 + 1 = 3.
                next.push_back(attribute->children);
            }
            next.push_back(current->children);
        }
    }
    return count;
}

// Starts at the document's children, not at the root element, so that comments and instructions
// beside the root are counted. The XML declaration is no node of the tree.
std::size_t nodesOf(const xmlDoc* document) {
    return nodesOf(document->children);
}

struct Case {
    const char* name;
    std::string text;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Sets the line break, indentation and element prefix and leaves the rest of the layout at its
// defaults, so the same waypoints can be read with and without blanks between them.
std::string laidOut(const kivtest::a633::Lines& waypoint, std::size_t count, const char* newline, const char* indent,
                    const char* prefix) {
    Layout layout;
    layout.newline = newline;
    layout.indent = indent;
    layout.prefix = prefix;
    return kivtest::a633::route(waypoint, count, layout);
}

// Plans whose count must match their tree exactly. A document for which the look may count more
// than the tree holds belongs in the whitespace list, which is held to a lower bound alone.
const std::vector<Case> kPlans{
    {"FullPlan", kivtest::a633::kFullPlan},
    {"AlternativePlan", kivtest::a633::kAlternativePlan},
    {"FullRoute", laidOut(kivtest::a633::kFullWaypoint, 40, "\n", "  ", "")},
    {"FullRouteCrlfPrefixed", laidOut(kivtest::a633::kFullWaypoint, 40, "\r\n", "    ", "a633")},
    {"DenseRoute", laidOut(kivtest::a633::kDenseWaypoint, 40, "\n", " ", "")},
    {"LeanRoute", laidOut(kivtest::a633::kLeanWaypoint, 40, "\n", "  ", "")},
    {"LeanRouteTabbedCrlf", laidOut(kivtest::a633::kLeanWaypoint, 40, "\r\n", "\t", "")},
    {"LeanRouteWithoutWhitespace", laidOut(kivtest::a633::kLeanWaypoint, 40, "", "", "a633")},
};

/// Whitespace in every place it can stand, in pieces libxml2 hands over apart.
const std::vector<Case> kWhitespace{
    {"FirstChild", "<a> <b/> <c/> </a>"},
    {"Only", "<a> \r\n\t </a>"},
    {"AfterAChildBeforeTheEnd", "<a><b/>\n</a>"},
    {"BeforeAComment", "<a> <!-- c --> x</a>"},
    {"BeforeAnInstruction", "<a>\n  <?p?>x</a>"},
    {"BeforeACData", "<a>  <![CDATA[x]]>  <b/>  </a>"},
    {"AfterAnEmptyCData", "<a><![CDATA[]]>   <b/></a>"},
    {"AfterText", "<a>x<b/>  <c/> y </a>"},
    {"BeforeAReference", "<a><b/>  &amp; <c/></a>"},
    {"ACharacterReference", "<a><b/>&#32;  <c/>&#10;</a>"},
    {"LoneCarriageReturns", "<a>  \r  \r<b/> \r <c/>\r</a>"},
    {"CarriageReturnsBeforeText", "<a>  \r x<b/>\r\n y</a>"},
    {"LongRuns", "<a>" + std::string(700, ' ') + "\r" + std::string(700, ' ') + "<b/>" + std::string(700, '\t') +
                     "\r<c/>" + std::string(310, ' ') + "x</a>"},
    {"LongTextThenBlanks", "<a><b/>" + std::string(1000, 'x') + std::string(400, ' ') + "<c/></a>"},
    {"PreservedSpace", "<a xml:space=\"preserve\"> <b> <c/> </b> </a>"},
    {"DefaultSpace", "<a xml:space=\"default\"> <b/> </a>"},
    {"NonAscii", "<a>\xC3\xA9 <b/> <c/>\xC3\xA9</a>"},
    {"OutsideTheRoot", "<?xml version=\"1.0\"?>\n\n<!-- c -->\n<a> </a>\n<!-- d -->\n"},
    {"Mixed", "<a> x <b> </b> y <c/> <d> z </d> </a>"},
};

// Run over both lists of documents; what is checked here must hold for plans and for whitespace in
// odd places alike.
class XmlTreeTest : public ::testing::TestWithParam<Case> {};

TEST_P(XmlTreeTest, EveryElementReadsAsWithEveryBlank) {
    const XmlTree tree = readXmlTree(GetParam().text);
    const XmlTree full = everyBlank(GetParam().text);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(full, nullptr);
    const std::vector<const xmlNode*> read = elementsOf(tree.get());
    const std::vector<const xmlNode*> expected = elementsOf(full.get());
    // Fatal, because the loop below indexes both lists by the size of the first.
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_STREQ(reinterpret_cast<const char*>(read[i]->name), reinterpret_cast<const char*>(expected[i]->name));
        // Compares the two trees with each other, so no row has to state the text it expects.
        EXPECT_EQ(textOf(read[i]), textOf(expected[i])) << "element " << i << " " << read[i]->name;
    }
}

TEST_P(XmlTreeTest, TheLookCountsEveryNodeOfTheTree) {
    const XmlTree tree = readXmlTree(GetParam().text);
    ASSERT_NE(tree, nullptr);
    // The look may count too many but not too few: a node it missed would let a tree grow past the
    // bound.
    EXPECT_GE(XmlMarkupLimit::nodes(GetParam().text), nodesOf(tree.get()));
}

INSTANTIATE_TEST_SUITE_P(Plans, XmlTreeTest, ::testing::ValuesIn(kPlans),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Whitespace, XmlTreeTest, ::testing::ValuesIn(kWhitespace),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A fixture of its own, so that the exact count is asked of the plans and not of the whitespace
// documents.
class XmlTreePlanTest : public ::testing::TestWithParam<Case> {};

// A plan's count is its cost: one counted too high is a real plan refused before its time.
TEST_P(XmlTreePlanTest, ThePlansCountIsItsTreesNodes) {
    const XmlTree tree = readXmlTree(GetParam().text);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(XmlMarkupLimit::nodes(GetParam().text), nodesOf(tree.get()));
}

INSTANTIATE_TEST_SUITE_P(Plans, XmlTreePlanTest, ::testing::ValuesIn(kPlans),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Of the five blank runs outside the text, the ones that open a and c stay. Those after b, after c
// and before the end of a are dropped, and the blank after x stays as part of that text.
TEST(XmlTreeShapeTest, KeepsOnlyTheWhitespaceThatIsAnElementsFirstChildOrPartOfAText) {
    const XmlTree tree = readXmlTree("<a>\n <b/>\n <c>\n </c>\n <d/>x <e/>\n</a>");
    ASSERT_NE(tree, nullptr);
    std::vector<std::string> children;
    for (const xmlNode* child = xmlDocGetRootElement(tree.get())->children; child != nullptr; child = child->next) {
        // Quotes mark the texts, so that a text cannot be taken for an element of the same name.
        children.push_back(child->type == XML_TEXT_NODE
                               ? "'" + std::string(reinterpret_cast<const char*>(child->content)) + "'"
                               : reinterpret_cast<const char*>(child->name));
    }
    EXPECT_EQ(children, (std::vector<std::string>{"'\n '", "b", "c", "d", "'x '", "e"}));
    // The opening blank, then b, then c. The second step lands on c only because the blank between
    // b and c was left out.
    const xmlNode* c = xmlDocGetRootElement(tree.get())->children->next->next;
    // The blank is the first and only child of c, so it is what a reader of c's text gets and has
    // to be kept.
    EXPECT_EQ(textOf(c), "\n ");
}

}  // namespace
}  // namespace zuz::fplparser::a633::xmltreetest
