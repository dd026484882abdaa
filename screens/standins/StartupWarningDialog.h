#pragma once

#include "screens/standins/StandInDialog.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The warning shown at start. A labelled panel until the real window is built.
class StartupWarningDialog : public StandInDialog {
public:
    StartupWarningDialog();

    std::string className() const override;

    /// The controller's claim of the weather settings; false when it has none to claim.
    void setClaimSettings(std::function<bool()> claim) { mClaim = std::move(claim); }
    /// The user acknowledged: hides, claims the settings and offers them when none were claimed.
    void acknowledge();

private:
    std::function<bool()> mClaim;
};

}  // namespace Gui
