#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The button that centres the map on the own position. A labelled panel until the real window is built.
class MapCenterButton : public StandInPanel {
public:
    MapCenterButton();

    std::string className() const override;

    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }

private:
    bool mEnabled = true;
};

}  // namespace Gui
