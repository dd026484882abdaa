/*
 * Joins the shared point-table queries to the navaid table's statements and errors.
 */
#include "navdata/airac/Navaid.h"

#include "navdata/airac/NavaidClbk.h"

namespace nav {

Navaid::Navaid(sql::ISqlServer& masterDb) : PointTableQuery(masterDb, "NavaidClbk", std::make_unique<NavaidClbk>()) {}

}  // namespace nav
