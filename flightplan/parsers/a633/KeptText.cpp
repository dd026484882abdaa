/*
 * Copies text and attribute values out of libxml2 nodes, measuring each before the copy. A value
 * over its limit comes back as an empty string and leaves its reason in mOverlong, so the caller
 * has to look at overlong() to tell it from a value that is really empty.
 */
#include "flightplan/parsers/a633/KeptText.h"

#include <cstring>

namespace zuz::fplparser::a633 {

std::string KeptText::text(const xmlNode* element, std::size_t maxBytes) {
    if (element == nullptr || element->children == nullptr || element->children->content == nullptr) {
        return std::string();
    }
    // Only the first child is read: in an element holding text, a comment and more text, the
    // second text is not returned.
    const char* content = reinterpret_cast<const char*>(element->children->content);
    const std::size_t bytes = std::strlen(content);
    if (bytes > maxBytes) {
        note("the text of", element, bytes, maxBytes);
        return std::string();
    }
    return std::string(content, bytes);
}

std::string KeptText::attribute(const xmlNode* element, const char* name, const std::string& fallback) {
    if (element == nullptr) {
        return fallback;
    }
    // xmlHasProp can also return a default declared in a DTD, which is not an xmlAttr; the type
    // check keeps it from being read as one.
    const xmlAttr* attribute = xmlHasProp(element, reinterpret_cast<const xmlChar*>(name));
    if (attribute == nullptr || attribute->type != XML_ATTRIBUTE_NODE) {
        return fallback;
    }
    // A value is text nodes and references to the predefined entities, which the parser has
    // made text already; together they are the value.
    std::size_t bytes = 0;
    for (const xmlNode* part = attribute->children; part != nullptr; part = part->next) {
        bytes += part->content == nullptr ? 0 : std::strlen(reinterpret_cast<const char*>(part->content));
    }
    if (bytes > kMaxBytes) {
        note(std::string("the attribute ") + name + " of", element, bytes, kMaxBytes);
        return std::string();
    }
    // The string is newly allocated and must be freed here. Null, as for an attribute without
    // children, gives empty text, not the fallback.
    xmlChar* value = xmlNodeListGetString(element->doc, attribute->children, 1);
    std::string text = value == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

void KeptText::note(const std::string& what, const xmlNode* element, std::size_t bytes, std::size_t maxBytes) {
    if (!mOverlong.empty()) {
        return;
    }
    mOverlong = what + " " + reinterpret_cast<const char*>(element->name) + " is longer than any plan's (" +
                std::to_string(bytes) + " bytes, at most " + std::to_string(maxBytes) + ")";
}

}  // namespace zuz::fplparser::a633
