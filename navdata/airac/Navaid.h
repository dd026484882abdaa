#pragma once

#include "navdata/airac/INavaid.h"
#include "navdata/airac/PointTableQuery.h"

namespace nav {

/// Navaid queries of the navigation master database.
class Navaid final : public INavaid, public PointTableQuery {
public:
    explicit Navaid(sql::ISqlServer& masterDb);
};

}  // namespace nav
