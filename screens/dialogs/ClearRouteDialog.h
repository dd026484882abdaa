#pragma once

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"

#include <string>

namespace Gui {

/// The Yes/No question before the active flight plan is cleared.
class ClearRouteDialog : public ButtonDialog {
public:
    std::string className() const override;

    /// The message and the "No" and "Yes" buttons, replacing earlier ones; plainClear
    /// asks to clear, otherwise to abandon the dispatched flight as well.
    void setup(bool plainClear);
};

}  // namespace Gui
