#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zuz::fplparser::a633 {

/// A look at the raw text before libxml2 reads it. libxml2 (2.9) spends time that grows with
/// the square of the attributes on one start tag, and with the namespaces declared around
/// each name it resolves: one document within the plan size limit can hold a reader for
/// minutes. Real plans stay far below both limits; a document that declares its own DTD is
/// refused too, as its declarations could add attributes that no start tag shows.
class XmlMarkupLimit {
public:
    static constexpr std::size_t kMaxAttributesPerElement = 256;
    static constexpr std::size_t kMaxNamespacesInScope = 256;

    /// Empty when libxml2 may read the text; otherwise why it must not.
    static std::string refusal(std::string_view text);
};

}  // namespace zuz::fplparser::a633
