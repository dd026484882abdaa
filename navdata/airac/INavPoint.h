#pragma once

#include "navdata/airac/NavPointInfo.h"

#include <string>
#include <vector>

namespace nav {

/// The queries every kind of navigation point answers.
class INavPoint {
public:
    virtual ~INavPoint() = default;
    /// Appends the hits of a typed text.
    virtual void searchByText(const std::string& text, std::vector<SearchResultEntry>& results) = 0;
    virtual bool findByIdentAndLabel(const std::string& ident, const std::string& label, NavPointInfo& info) = 0;
    virtual bool findByIdent(const std::string& ident, NavPointInfo& info) = 0;
    /// Appends every point of the identifier; true when the list is not empty afterwards.
    virtual bool findAllByIdent(const std::string& ident, std::vector<NavPointInfo>& points) = 0;
    /// Replaces the list by the cached points of a category, in cached order.
    virtual void getCachedByCategory(int category, std::vector<NavPointInfo>& points) = 0;
    /// Reloads the cached list from the database.
    virtual void loadAll() = 0;
};

}  // namespace nav
