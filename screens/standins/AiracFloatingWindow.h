#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The navigation-point floating window. A labelled panel until the real window is built.
class AiracFloatingWindow : public StandInPanel {
public:
    AiracFloatingWindow();

    std::string className() const override;
};

}  // namespace Gui
