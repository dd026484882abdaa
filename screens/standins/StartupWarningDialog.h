#pragma once

#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/standins/StandInDialog.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The warning shown at start. A labelled panel with its "OK" until the real window is built.
class StartupWarningDialog : public StandInDialog {
public:
    StartupWarningDialog();
    ~StartupWarningDialog() override;

    std::string className() const override;
    int layout() override;

    /// The controller's claim of the weather settings; false when it has none to claim.
    void setClaimSettings(std::function<bool()> claim) { mClaim = std::move(claim); }
    /// The user acknowledged: hides, claims the settings and offers them when none were claimed.
    void acknowledge();
    TextButton& getOkButton() { return mOk; }

private:
    std::function<bool()> mClaim;
    TextButton mOk;
};

}  // namespace Gui
