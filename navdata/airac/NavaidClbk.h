#pragma once

#include "navdata/airac/PointTableClbk.h"

namespace nav {

/// Category of a navaid class: 1 high-altitude VOR/DME classes, 2 low-altitude ones, 3 the rest.
int navaidCategory(const std::string& navaidClass);

/// Schema and statements of `lido_atr_navaids`; every problem becomes a NavaidError.
class NavaidClbk final : public PointTableClbk {
public:
    NavaidClbk();
    void onProblem(const std::string& problem) override;

    static const PointTableSpec& tableSpec();
};

}  // namespace nav
