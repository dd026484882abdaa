#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string_view>

namespace zuz::fplparser::a633 {

/// libxml2's tree of one document, freed with it.
using XmlTree = std::unique_ptr<xmlDoc, void (*)(xmlDoc*)>;

/// libxml2's tree of a UTF-8 document, built as cheaply as the reader allows; null when
/// libxml2 does not read it. No network, no entity expansion, no external DTD: the document
/// comes from outside. The encoding is fixed, so that no declaration inside the text changes
/// how it is read.
/// Whitespace that lays a document out (a line end and indentation between two elements) is
/// a text node for libxml2, as dear as an element: a sixth of an indented plan's nodes. The
/// reader reads an element's text from its first child, and nothing else of the text between
/// elements; so text that is only whitespace is left out of the tree when it would stand after
/// another child that is not text, where nothing reads it. Whitespace that would be an
/// element's first child, or that continues a text, is kept as it is: the tree reads the same
/// as one with every blank in it. libxml2's own `XML_PARSE_NOBLANKS` drops more (whitespace
/// before a first child element or a comment, and some before a line end), and so would change
/// what the reader takes from a plan.
/// Short texts are kept inside their nodes (`XML_PARSE_COMPACT`), which changes nothing read.
XmlTree readXmlTree(std::string_view utf8);

}  // namespace zuz::fplparser::a633
