#pragma once

#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "screens/standins/StandInPanel.h"

#include <functional>
#include <string>
#include <vector>

namespace nav {
struct SearchResultEntry;
}

namespace Gui {

/// Stand-in. The search box of the menu bar. A labelled panel until the real window is built.
class AirportSearchWindow : public StandInPanel {
public:
    AirportSearchWindow();

    std::string className() const override;

    using SearchFunction = std::function<void(const std::string& text, std::vector<nav::SearchResultEntry>& results)>;
    using PickCallback =
        std::function<void(const std::string& name, ApplicationDelegate::NavPointType type, const LatLon* position)>;

    void setSearchFunctions(SearchFunction airports, SearchFunction navaids, SearchFunction waypoints) {
        mAirportSearch = std::move(airports);
        mNavaidSearch = std::move(navaids);
        mWaypointSearch = std::move(waypoints);
    }
    const SearchFunction& getAirportSearch() const { return mAirportSearch; }
    const SearchFunction& getNavaidSearch() const { return mNavaidSearch; }
    const SearchFunction& getWaypointSearch() const { return mWaypointSearch; }
    void setPickCallback(PickCallback callback) { mPick = std::move(callback); }
    const PickCallback& getPickCallback() const { return mPick; }

    void open() { mOpened = true; }
    bool isOpened() const { return mOpened; }

private:
    bool mOpened = false;
    SearchFunction mAirportSearch;
    SearchFunction mNavaidSearch;
    SearchFunction mWaypointSearch;
    PickCallback mPick;
};

}  // namespace Gui
