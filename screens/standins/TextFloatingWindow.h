#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The text-product floating window. A labelled panel until the real window is built.
class TextFloatingWindow : public StandInPanel {
public:
    TextFloatingWindow();

    std::string className() const override;
};

}  // namespace Gui
