#pragma once

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"

#include <string>

namespace Gui {

/// Asks whether customization data just received applies now or at the next start.
class CustomizationUpdatedDialog : public ButtonDialog {
public:
    CustomizationUpdatedDialog();

    std::string className() const override;
    void show() override;
    void hide() override;
};

}  // namespace Gui
