#pragma once

#include "screens/standins/LegendSubWindow.h"

#include <string>

namespace Gui {

/// Stand-in. A product legend. A labelled panel until the real window is built.
class WindLegend : public LegendSubWindow {
public:
    WindLegend();

    std::string className() const override;
};

}  // namespace Gui
