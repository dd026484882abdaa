#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The toolbar of the outside applications. A labelled panel until the real window is built.
class AirbusToolbar : public StandInPanel {
public:
    AirbusToolbar();

    std::string className() const override;
};

}  // namespace Gui
