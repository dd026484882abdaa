#pragma once

#include "navdata/airac/INavPoint.h"

namespace nav {

/// Navaid queries.
class INavaid : public virtual INavPoint {};

}  // namespace nav
