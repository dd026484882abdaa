#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace zuz::fplparser::a633 {

/// Where the elements of the names the reader looks for stand in one document, so that a
/// look-up does not walk the tree. The reader looks up some seventy names, many of them in
/// every waypoint and many absent: walking for each, a document of empty elements or of
/// elements nested around a flood of them costs tens of walks over the whole tree, where one
/// walk here numbers every element in document order and keeps, for each name, the numbers
/// of its elements. The elements below one element are then the numbers up to its last
/// descendant's, and the first of a name among them is found by bisection.
/// The numbers are kept in each element's application data (`_private`), which nothing else
/// of the reader uses: the index must not outlive the document, and one document is numbered
/// by one index.
class ElementIndex {
public:
    ElementIndex(xmlDoc* document, std::span<const char* const> names);
    ElementIndex(const ElementIndex&) = delete;
    ElementIndex& operator=(const ElementIndex&) = delete;

    /// As `findElement`: the first element below (or, when it has child elements, equal to)
    /// `element` whose local name is `name`, in document order; null when there is none. A
    /// name the index does not keep is looked up by walking.
    xmlNode* find(xmlNode* element, const char* name) const;

private:
    /// The element's number, or -1 when it is not numbered.
    std::int64_t numberOf(const xmlNode* element) const;

    xmlDoc* mDocument;
    /// For each element by number, the number of its last descendant (its own when it has none).
    std::vector<std::uint32_t> mLast;
    /// For each name kept (the document's own string of it), its elements in document order.
    std::unordered_map<const xmlChar*, std::vector<xmlNode*>> mElements;
};

}  // namespace zuz::fplparser::a633
