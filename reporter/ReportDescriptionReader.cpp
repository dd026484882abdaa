/*
 * Turns a report description file into the fields of a ReportDescription. read calls readRoot,
 * which loads the file under a size limit, parses it and checks the root, and then walks the
 * root's direct children, copying the text of those it knows. The nodes belong to mDoc, so the
 * root that readRoot returns is valid until the next readRoot call or the end of the reader; the
 * copied strings do not depend on it.
 */
#include "reporter/ReportDescriptionReader.h"

#include "framework/exceptions/LoggedException.h"
#include "framework/files/FileContents.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstddef>
#include <cstring>

namespace fennick {

namespace {

// An exact, case-sensitive match: "subject" is not "Subject".
bool hasName(const xmlNode* node, const char* name) {
    return node->name != nullptr && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

/// All character data directly inside an element. Markup the main program would
/// never write (comments, nested elements) is skipped rather than hiding the value.
std::string elementText(xmlNode* element) {
    // Pieces are joined in document order: "ab", a comment and then "cd" give "abcd". Blanks and
    // line breaks are kept, so an element holding just a space does not count as empty.
    std::string text;
    for (xmlNode* child = element->children; child != nullptr; child = child->next) {
        switch (child->type) {
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                if (child->content != nullptr) {
                    text += reinterpret_cast<const char*>(child->content);
                }
                break;
            case XML_ENTITY_REF_NODE:
                // The parser is not told to substitute entities, so a reference to a declared one
                // stays a node of its own. xmlNodeGetContent returns a new string, which has to be
                // released with xmlFree.
                if (xmlChar* content = xmlNodeGetContent(child)) {
                    text += reinterpret_cast<const char*>(content);
                    xmlFree(content);
                }
                break;
            default:
                break;
        }
    }
    return text;
}

void assignIfNotEmpty(std::string& field, std::string value) {
    if (!value.empty()) {
        field = std::move(value);
    }
}

}  // namespace

void ReportDescriptionReader::DocFree::operator()(_xmlDoc* doc) const {
    xmlFreeDoc(doc);
}

_xmlNode* ReportDescriptionReader::readRoot(const std::string& path) {
    // The description is written by the program for this run: a few kilobytes.
    constexpr std::size_t kMaxDescriptionBytes = 1024 * 1024;
    std::string text;
    // xmlReadMemory takes its length as an int; the second test keeps the cast below in range even
    // if the limit is raised.
    if (Zava::ReadRegularFile(path, kMaxDescriptionBytes, text) == Zava::BoundedRead::Ok &&
        text.size() <= static_cast<std::size_t>(INT_MAX)) {
        // External entities and DTDs are not loaded, and nothing comes from the network.
        mDoc.reset(xmlReadMemory(text.data(), static_cast<int>(text.size()), path.c_str(), nullptr, XML_PARSE_NONET));
    } else {
        // Drops a document kept from an earlier call, which the test below would otherwise take
        // for this file's.
        mDoc.reset();
    }
    if (!mDoc) {
        throw LoggedException("Failed to parse issue confix XML" + path);
    }
    xmlNode* root = xmlDocGetRootElement(mDoc.get());
    if (root == nullptr || !hasName(root, "IssueReport")) {
        throw LoggedException("Invalid issue config XML root element.");
    }
    return root;
}

void ReportDescriptionReader::read(const std::string& path, ReportDescription& description) {
    xmlNode* root = readRoot(path);
    for (xmlNode* child = root->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) {
            continue;
        }
        if (hasName(child, "MailAddress")) {
            assignIfNotEmpty(description.mailAddress, elementText(child));
        } else if (hasName(child, "Subject")) {
            assignIfNotEmpty(description.subject, elementText(child));
        } else if (hasName(child, "Body")) {
            assignIfNotEmpty(description.body, elementText(child));
        } else if (hasName(child, "AttachZip")) {
            assignIfNotEmpty(description.attachZip, elementText(child));
        }
    }
    // The test is on the description, not the file, so values set by the caller beforehand count
    // too. Fields already assigned keep their new values when this throws.
    if (description.mailAddress.empty() || description.subject.empty()) {
        throw LoggedException("Issue config XML is not valid.");
    }
}

}  // namespace fennick
