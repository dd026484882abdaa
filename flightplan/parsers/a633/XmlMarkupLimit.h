#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zuz::fplparser::a633 {

/// A look at the text before libxml2 reads it. libxml2 (2.9) spends time that grows with
/// the square of the attributes on one start tag, and with the namespaces declared around
/// each name it resolves: one document within the plan size limit can hold a reader for
/// minutes. Real plans stay far below both limits; a document that declares its own DTD is
/// refused too, as its declarations could add attributes that no start tag shows.
/// Each waypoint read costs over a kilobyte of records; a plan of tiny waypoints within the size
/// limit is refused here, before libxml2 or the reader builds anything.
/// The look reads markup as ASCII bytes, so it holds only for UTF-8 text that libxml2 is made
/// to read as UTF-8 (see Utf8Document). It takes time in proportion to the text.
class XmlMarkupLimit {
public:
    static constexpr std::size_t kMaxAttributesPerElement = 256;
    static constexpr std::size_t kMaxNamespacesInScope = 256;
    /// `Waypoint` elements in the whole document, both routes and any other place together.
    /// Real routes hold a few hundred waypoints, the largest plans seen some 4,000.
    static constexpr std::size_t kMaxWaypoints = 25000;

    /// Empty when libxml2 may read the UTF-8 text; otherwise why it must not.
    static std::string refusal(std::string_view text);
};

}  // namespace zuz::fplparser::a633
