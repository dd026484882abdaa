#pragma once

#include "screens/standins/StandInDialog.h"

#include <string>

namespace Gui {

/// Stand-in. The manual flight plan entry. A labelled panel until the real window is built.
class ManualFplDialog : public StandInDialog {
public:
    ManualFplDialog();

    std::string className() const override;
};

}  // namespace Gui
