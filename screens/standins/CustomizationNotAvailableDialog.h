#pragma once

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"

#include <string>

namespace Gui {

/// Stand-in. The notice that no customization could be had. A labelled panel until the real window is built.
class CustomizationNotAvailableDialog : public ButtonDialog {
public:
    CustomizationNotAvailableDialog();

    std::string className() const override;
};

}  // namespace Gui
