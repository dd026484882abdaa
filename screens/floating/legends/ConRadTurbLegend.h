#pragma once

#include "screens/floating/legends/CatLegend.h"

#include <string>

namespace Gui {

/// The convection forecast's turbulence potential.
class ConRadTurbLegend : public CatLegend {
public:
    ConRadTurbLegend();

    std::string className() const override;
};

}  // namespace Gui
