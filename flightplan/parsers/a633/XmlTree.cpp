#include "flightplan/parsers/a633/XmlTree.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>

#include <climits>

namespace zuz::fplparser::a633 {

namespace {

bool blank(const xmlChar* text, int length) {
    for (int i = 0; i < length; ++i) {
        const xmlChar c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            return false;
        }
    }
    return true;
}

/// libxml2's characters handler, but for whitespace after a child that is not text. A text
/// arrives in pieces (around references, at line ends, every few hundred characters); a piece
/// after a text is added to it, and is kept.
void charactersRead(void* context, const xmlChar* text, int length) {
    const auto* parser = static_cast<const xmlParserCtxt*>(context);
    const xmlNode* parent = parser->node;
    const bool unread =
        parent != nullptr && parent->last != nullptr && parent->last->type != XML_TEXT_NODE && blank(text, length);
    if (!unread) {
        xmlSAX2Characters(context, text, length);
    }
}

}  // namespace

XmlTree readXmlTree(std::string_view utf8) {
    XmlTree none(nullptr, &xmlFreeDoc);
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) {
        return none;
    }
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (parser == nullptr || parser->sax == nullptr) {
        return none;
    }
    // One handler for both, so that libxml2 leaves the choice of what whitespace to keep to it.
    parser->sax->characters = &charactersRead;
    parser->sax->ignorableWhitespace = &charactersRead;
    return XmlTree(xmlCtxtReadMemory(parser.get(), utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8",
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC |
                                         XML_PARSE_COMPACT),
                   &xmlFreeDoc);
}

}  // namespace zuz::fplparser::a633
