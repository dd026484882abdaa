#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The legend floating window. A labelled panel until the real window is built.
class LegendFloatingWindow : public StandInPanel {
public:
    LegendFloatingWindow();

    std::string className() const override;
};

}  // namespace Gui
