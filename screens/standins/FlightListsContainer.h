#pragma once

#include "screens/standins/FlightListWindow.h"
#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The dispatcher's flight lists on the left. A labelled panel until the real window is built.
class FlightListsContainer : public StandInPanel {
public:
    FlightListsContainer();

    std::string className() const override;

    static constexpr int PLAIN_PAGE = 0;
    static constexpr int SELECTION_PAGE = 1;

    int layout() override;
    void setMode(int mode) { mMode = mode; }
    int getMode() const { return mMode; }
    FlightListWindow& getFlightListWindow() { return mFlightList; }

private:
    FlightListWindow mFlightList;
    int mMode = PLAIN_PAGE;
};

}  // namespace Gui
