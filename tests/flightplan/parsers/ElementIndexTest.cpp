// The index finds, for any element and name, what a walk of the element's subtree finds.
#include "flightplan/parsers/a633/ElementIndex.h"

#include "flightplan/parsers/a633/A633Xml.h"
#include "tests/flightplan/parsers/A633Documents.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <memory>
#include <string>
#include <vector>

namespace zuz::fplparser::a633 {
namespace {

using Document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

Document read(const std::string& text) {
    return Document(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                    &xmlFreeDoc);
}

std::vector<xmlNode*> elementsOf(xmlNode* element) {
    std::vector<xmlNode*> all{element};
    for (xmlNode* child = firstChildElement(element); child != nullptr; child = nextSiblingElement(child)) {
        const std::vector<xmlNode*> below = elementsOf(child);
        all.insert(all.end(), below.begin(), below.end());
    }
    return all;
}

class ElementIndexTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ElementIndexTest, FindsWhatAWalkFinds) {
    const Document document = read(GetParam());
    ASSERT_NE(document, nullptr);
    // Names that stand once, many times, nested in themselves, only as an attribute's name, not
    // at all, and one the index does not keep (looked up by walking).
    const std::initializer_list<const char*> kept{"FlightPlan", "Waypoint", "Value",          "a",
                                                  "b",          "c",        "Airway",         "EstimatedTime",
                                                  "unit",       "Missing",  "AirportICAOCode"};
    const ElementIndex index(document.get(), kept);
    std::vector<const char*> names(kept);
    names.push_back("Coordinates");
    const std::vector<xmlNode*> elements = elementsOf(xmlDocGetRootElement(document.get()));
    for (xmlNode* element : elements) {
        for (const char* name : names) {
            EXPECT_EQ(index.find(element, name), findElement(element, name))
                << name << " below " << reinterpret_cast<const char*>(element->name) << " at line " << element->line;
        }
    }
    EXPECT_EQ(index.find(nullptr, "a"), nullptr);
}

const char* const kDocumentNames[] = {"FullPlan", "AlternativePlan", "Nested", "CommentsAndInstructions",
                                      "Prefixed", "OneLeaf"};

INSTANTIATE_TEST_SUITE_P(
    Documents, ElementIndexTest,
    ::testing::Values(kivtest::a633::kFullPlan, kivtest::a633::kAlternativePlan,
                      // An element counts itself only when it has child elements.
                      "<a><b><a><c/></a></b><c><b/>text</c><a/><d><a>x</a></d></a>",
                      "<a>\n<!-- c --><b unit=\"x\"><?p?><c><c><c/></c></c></b>\n<b/></a>",
                      R"(<p:a xmlns:p="urn:p" xmlns:q="urn:q"><q:b><p:c/></q:b><b><q:a><c/></q:a></b></p:a>)", "<a/>"),
    [](const ::testing::TestParamInfo<std::string>& info) { return std::string(kDocumentNames[info.index]); });

}  // namespace
}  // namespace zuz::fplparser::a633
