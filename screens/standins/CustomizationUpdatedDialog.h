#pragma once

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"

#include <string>

namespace Gui {

/// Stand-in. The notice that the customization changed. A labelled panel until the real window is built.
class CustomizationUpdatedDialog : public ButtonDialog {
public:
    CustomizationUpdatedDialog();

    std::string className() const override;
};

}  // namespace Gui
