#pragma once

#include "screens/standins/StandInDialog.h"

#include <string>

namespace Gui {

/// Stand-in. The choice of where a route is loaded from. A labelled panel until the real window is built.
class LoadRouteDialog : public StandInDialog {
public:
    LoadRouteDialog();

    std::string className() const override;
};

}  // namespace Gui
