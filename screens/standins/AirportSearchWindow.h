#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The search box of the menu bar. A labelled panel until the real window is built.
class AirportSearchWindow : public StandInPanel {
public:
    AirportSearchWindow();

    std::string className() const override;

    void open() { mOpened = true; }
    bool isOpened() const { return mOpened; }

private:
    bool mOpened = false;
};

}  // namespace Gui
