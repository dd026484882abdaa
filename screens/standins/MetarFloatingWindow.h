#pragma once

#include "Zava/Map/services/AirportInfo.h"
#include "flightplan/geodesy/LatLon.h"
#include "screens/standins/StandInPanel.h"

#include <functional>
#include <string>

class IAirportLists;

namespace Gui {

/// Stand-in. The airport weather floating window. A labelled panel until the real window is built.
class MetarFloatingWindow : public StandInPanel {
public:
    MetarFloatingWindow();

    std::string className() const override;

    void setAirportLists(IAirportLists* lists) { mAirportLists = lists; }
    IAirportLists* getAirportLists() const { return mAirportLists; }
    /// Run when the window loses the focus and hides.
    void setFocusLostCallback(std::function<void()> callback) { mFocusLost = std::move(callback); }
    const std::function<void()>& getFocusLostCallback() const { return mFocusLost; }
    void selectTabByName(const std::string& name) { mSelectedTab = name; }
    const std::string& getSelectedTab() const { return mSelectedTab; }
    /// Keeps the airport and its anchor and shows the panel.
    void initialize(const LatLon& anchor, const AirportInfo& info);
    const LatLon& getAnchor() const { return mAnchor; }
    const AirportInfo& getAirportInfo() const { return mInfo; }

private:
    IAirportLists* mAirportLists = nullptr;
    std::function<void()> mFocusLost;
    std::string mSelectedTab;
    LatLon mAnchor;
    AirportInfo mInfo;
};

}  // namespace Gui
