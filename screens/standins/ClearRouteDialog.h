#pragma once

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"

#include <string>

namespace Gui {

/// Stand-in. The confirmation before the flight plan is cleared. A labelled panel until the real window is built.
class ClearRouteDialog : public ButtonDialog {
public:
    ClearRouteDialog();

    std::string className() const override;

    /// The message and the "No" and "Yes" buttons.
    void setup(bool notPilotMode);
    /// The plain clear question rather than the pilot's abandon question.
    bool asksToClear() const { return mNotPilotMode; }

private:
    bool mNotPilotMode = true;
};

}  // namespace Gui
