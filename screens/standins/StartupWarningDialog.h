#pragma once

#include "screens/standins/StandInDialog.h"

#include <string>

namespace Gui {

/// Stand-in. The warning shown at start. A labelled panel until the real window is built.
class StartupWarningDialog : public StandInDialog {
public:
    StartupWarningDialog();

    std::string className() const override;
};

}  // namespace Gui
