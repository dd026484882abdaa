#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The airport weather floating window. A labelled panel until the real window is built.
class MetarFloatingWindow : public StandInPanel {
public:
    MetarFloatingWindow();

    std::string className() const override;
};

}  // namespace Gui
