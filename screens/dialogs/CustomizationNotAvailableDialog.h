#pragma once

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"

namespace Gui {

/// Tells the user that no customization data could be had, so some features may be off.
class CustomizationNotAvailableDialog : public ButtonDialog {
public:
    CustomizationNotAvailableDialog();
};

}  // namespace Gui
