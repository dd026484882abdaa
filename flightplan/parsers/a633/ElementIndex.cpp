#include "flightplan/parsers/a633/ElementIndex.h"

#include "flightplan/parsers/a633/A633Xml.h"

#include <libxml/dict.h>

#include <algorithm>

namespace zuz::fplparser::a633 {

namespace {

void* asPrivate(std::uint32_t number) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(number) + 1);
}

}  // namespace

ElementIndex::ElementIndex(xmlDoc* document, std::span<const char* const> names) : mDocument(document) {
    // The parser keeps each element name once, in the document's dictionary; a name it lacks
    // is on no element and needs no list.
    if (document->dict != nullptr) {
        for (const char* name : names) {
            if (const xmlChar* own = xmlDictExists(document->dict, reinterpret_cast<const xmlChar*>(name), -1)) {
                mElements.try_emplace(own);
            }
        }
    }
    // Document order without recursion, numbering each element as it is met; an element's
    // last descendant is known when the walk climbs out of it.
    std::vector<std::uint32_t> open;
    xmlNode* node = xmlDocGetRootElement(document);
    while (node != nullptr) {
        const auto number = static_cast<std::uint32_t>(mLast.size());
        node->_private = asPrivate(number);
        mLast.push_back(number);
        if (const auto kept = mElements.find(node->name); kept != mElements.end()) {
            kept->second.push_back(node);
        }
        if (xmlNode* child = firstChildElement(node)) {
            open.push_back(number);
            node = child;
            continue;
        }
        xmlNode* next = nextSiblingElement(node);
        while (next == nullptr && !open.empty()) {
            mLast[open.back()] = static_cast<std::uint32_t>(mLast.size() - 1);
            open.pop_back();
            node = node->parent;
            next = nextSiblingElement(node);
        }
        node = next;
    }
}

std::int64_t ElementIndex::numberOf(const xmlNode* element) const {
    if (element->doc != mDocument || element->_private == nullptr) {
        return -1;
    }
    return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(element->_private)) - 1;
}

xmlNode* ElementIndex::find(xmlNode* element, const char* name) const {
    if (element == nullptr || element->type != XML_ELEMENT_NODE) {
        return nullptr;
    }
    const std::int64_t first = numberOf(element);
    if (first < 0 || mDocument->dict == nullptr) {
        return findElement(element, name);
    }
    // A name the document's dictionary lacks is on no element.
    const xmlChar* own = xmlDictExists(mDocument->dict, reinterpret_cast<const xmlChar*>(name), -1);
    if (own == nullptr) {
        return nullptr;
    }
    const auto kept = mElements.find(own);
    if (kept == mElements.end()) {
        return findElement(element, name);
    }
    const std::uint32_t last = mLast[static_cast<std::size_t>(first)];
    // An element without child elements has nothing below it, and does not count itself.
    if (last == static_cast<std::uint32_t>(first)) {
        return nullptr;
    }
    const std::vector<xmlNode*>& elements = kept->second;
    const auto found =
        std::lower_bound(elements.begin(), elements.end(), first,
                         [this](const xmlNode* node, std::int64_t number) { return numberOf(node) < number; });
    return found != elements.end() && numberOf(*found) <= static_cast<std::int64_t>(last) ? *found : nullptr;
}

}  // namespace zuz::fplparser::a633
