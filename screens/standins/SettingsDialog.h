#pragma once

#include "screens/standins/StandInDialog.h"

#include <string>

namespace Gui {

/// Stand-in. The uplink weather settings dialog. A labelled panel until the real window is built.
class SettingsDialog : public StandInDialog {
public:
    SettingsDialog();

    std::string className() const override;

    void setUplinkEnabled(bool enabled) { mUplinkEnabled = enabled; }
    bool isUplinkEnabled() const { return mUplinkEnabled; }

private:
    bool mUplinkEnabled = false;
};

}  // namespace Gui
