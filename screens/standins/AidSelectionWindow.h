#pragma once

#include "screens/standins/StandInDialog.h"

#include <string>

namespace Gui {

/// Stand-in. The selection of the aircraft interface device. A labelled panel until the real window is built.
class AidSelectionWindow : public StandInDialog {
public:
    AidSelectionWindow();

    std::string className() const override;
};

}  // namespace Gui
