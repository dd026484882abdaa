#pragma once

#include "flightplan/parsers/PlanLimits.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zuz::fplparser::a633 {

/// A look at the text before libxml2 reads it. libxml2 (2.9) spends time that grows with
/// the square of the attributes on one start tag, and, for each prefixed name, with the depth
/// it stands at and the namespaces declared around it: one document within the plan size limit
/// can hold a reader for minutes, and one at the earlier limits of 256 of each still took five
/// times a real plan's work. Real plans use a few attributes on an element, a few namespaces
/// and a depth of about ten; the limits below are several times that. A document that declares
/// its own DTD is refused too, as its declarations could add attributes that no start tag
/// shows, and so is one whose comment, CDATA section, instruction or document type never ends,
/// which libxml2 would only refuse after reading the rest of the text.
/// What libxml2 builds and the reader keeps grows with the nodes of the tree (some 130 bytes
/// each, whatever their kind), not with the bytes of the text: markup of empty elements holds
/// five times the nodes a plan of planned values does. The look counts them as libxml2 builds
/// them (see XmlTree), and the waypoints, each of which costs the reader a record of about a
/// kilobyte, and refuses a document that holds more than any plan within the size limit could,
/// before anything is built.
/// Nothing a plan holds refers to an entity: a reference to anything but a character or one of
/// the five entities XML predefines (`&lt;` `&gt;` `&amp;` `&quot;` `&apos;`) is refused
/// wherever it stands, whatever document type is named. Undeclared, it is a fatal error that
/// libxml2 raises again at every reference after the first; under a named external DTD, which
/// is never loaded, it is no error at all, and libxml2 builds a node of each: 1,300,000 of them
/// in a 3.9 MB document took 222 MB before the plan was refused. A character XML does not allow,
/// a reference to one, or an '&#' that begins no complete reference is refused alike (see
/// XmlCharacters).
/// The look reads markup as ASCII bytes, so it holds only for UTF-8 text that libxml2 is made
/// to read as UTF-8 (see Utf8Document). It takes time in proportion to the text.
class XmlMarkupLimit {
public:
    static constexpr std::size_t kMaxAttributesPerElement = 64;
    static constexpr std::size_t kMaxNamespacesInScope = 32;
    static constexpr std::size_t kMaxDepth = 64;
    /// `Waypoint` elements in the whole document, both routes and any other place together.
    /// Real routes hold a few hundred waypoints, the largest plans seen some 4,000.
    static constexpr std::size_t kMaxWaypoints = kMaxPlanWaypoints;
    /// Nodes of the tree: an element counts one, an attribute two (it and its value's text), a
    /// text one, a comment, CDATA section or instruction `kNodesPerMarkupText`, and a waypoint
    /// `kNodesPerWaypoint` more for its record. Whitespace between elements is no node (see
    /// XmlTree). The count is what the reading costs: 125 to 145 bytes of memory for each node
    /// counted, for plans and for floods of markup alike. The costliest real plans within the
    /// plan size limit are lean routes, whose waypoints hold an identifier, names and a position:
    /// 20,000 of them indented count 460,000, and as many as fit without whitespace, with an
    /// airway each, 571,000 (about 22,000 waypoints, 73 MB). A route of waypoints with all their
    /// planned values counts some 280,000 at the limit, a dense one of one line a value 336,000.
    static constexpr std::size_t kMaxNodes = 600000;
    static constexpr std::size_t kNodesPerWaypoint = 8;
    /// libxml2 copies a comment's, CDATA section's or instruction's content apart from its node.
    static constexpr std::size_t kNodesPerMarkupText = 2;
    /// `xml:id` attributes in the whole document. libxml2 enters each in a table of the
    /// document's IDs as it reads it, at a cost that grows faster than their count: 199,000 of
    /// them took eight times a real route of the size. No plan gives an element one, and the
    /// reader looks none up. An attribute a DTD declares of type ID is entered alike, but a
    /// document that declares its own DTD is refused and an external one is never loaded, so
    /// `xml:id` is the only name libxml2 takes for an ID here.
    static constexpr std::size_t kMaxXmlIds = 256;

    /// Empty when libxml2 may read the UTF-8 text; otherwise why it must not.
    static std::string refusal(std::string_view text);
    /// The nodes counted of the text, up to where the look stops.
    static std::size_t nodes(std::string_view text);

private:
    static std::string look(std::string_view text, std::size_t& nodes);
};

}  // namespace zuz::fplparser::a633
