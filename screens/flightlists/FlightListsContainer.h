#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/flightlists/FlightListWindow.h"
#include "screens/flightlists/FlightNumberListWindow.h"

#include <string>

namespace Gui {

/// The dispatcher's panel beside the map: the flight list or the flight-number
/// list, one at a time, always 80 mm wide.
class FlightListsContainer : public Window {
public:
    static constexpr double WIDTH_MM = 80.0;
    static constexpr int FLIGHT_LIST = 0;
    static constexpr int FLIGHT_NUMBER_LIST = 1;

    FlightListsContainer();
    ~FlightListsContainer() override;

    std::string className() const override;
    int width() const override;
    void drawSelf() override;
    int layout() override;

    /// 0 the flight list, 1 the flight-number list; any other index re-shows the shown one.
    void showList(int index);
    int getShownIndex() const { return mShownIndex; }
    Window* getShownList() const { return mShownList; }
    FlightListWindow& getFlightListWindow() { return mFlightList; }
    FlightNumberListWindow& getFlightNumberListWindow() { return mFlightNumberList; }

private:
    Window* mShownList = nullptr;
    int mShownIndex = FLIGHT_LIST;
    FlightListWindow mFlightList;
    FlightNumberListWindow mFlightNumberList;
    BorderedRoundedRect mFrame;
};

}  // namespace Gui
