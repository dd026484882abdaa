#pragma once

#include "screens/menus/ZavaMenuBase.h"

#include <string>

namespace Gui {

class ZavaWindowManager;

/// The main menu at the top of the map screen: flight plan, uplink, map
/// overlays, tools and help. Its groups and items depend on the application
/// mode and the customization; the overlay check marks follow the "Display"
/// section of the application state. The items open the application's windows
/// or tell the application delegate.
class TopMenu : public ZavaMenuBase {
public:
    /// setItemChecked: the five overlays, then the two panels.
    enum CheckItem { AIRPORTS = 0, NAVAIDS, WAYPOINTS, TERRAIN, LAT_LON_GRID, VSD, RELATED_AIRPORTS };
    /// setItemEnabled.
    enum EnableItem { UPLINK_NOW = 0, CLEAR };
    /// simulateClick; 9 is no item.
    enum ClickItem {
        CLICK_LOAD = 0,
        CLICK_CLEAR,
        CLICK_UPLINK_NOW,
        CLICK_SETTINGS,
        CLICK_BRIEFING,
        CLICK_FLIGHT_LIST,
        CLICK_PROFILES,
        CLICK_MANUAL,
        CLICK_SIGN_IN,
        CLICK_ABOUT = 10
    };

    TopMenu();

    std::string className() const override;
    /// Places the groups side by side from the left at the given height.
    void screenResized(int width, int height) override;
    void buildItems() override;
    void refreshCheckMarks() override;
    void refreshEnabled() override;

    /// The application's word on the active flight plan; true when it has no waypoints.
    void updateFlightPlanItems(bool isEmpty);
    void setSignedIn(bool signedIn);
    /// Sets the mark and tells the item's action. Throws LoggedException for any other item.
    void setItemChecked(int item, bool state);
    /// Throws LoggedException for any other item.
    void setItemEnabled(int item, bool enabled);
    /// As if the item were pressed. Throws LoggedException for 9 and any other value.
    void simulateClick(int item);

    static int menuHeight();
    static int groupWidth();
    /// Three groups in dispatcher mode, else five.
    static int menuWidth();

private:
    /// The window manager the menu lives in; throws LoggedException in any other.
    ZavaWindowManager& windows();
    void resetGroup(Group& group, const std::string& text);
    void buildFlightPlanGroup(bool pilot);
    void buildUplinkGroup(bool pilot);
    void buildOverlaysGroup();
    void buildToolsGroup(bool dispatcher);
    void buildHelpGroup();
    void onSignInItem();
    /// The manual flight-plan dialog in edit (1) or create (0) mode, when the menu is in the application's tree.
    void setFlightPlanDialogMode(int mode);

    Group mFlightPlanGroup;
    Item mLoadItem;
    Item mEditItem;
    Item mClearItem;
    Group mUplinkGroup;
    Item mCheckDispatcherItem;
    Item mUplinkNowItem;
    Item mSettingsItem;
    Group mOverlaysGroup;
    Item mAirportsItem;
    Item mNavaidsItem;
    Item mWaypointsItem;
    Item mTerrainItem;
    Item mGridItem;
    Group mToolsGroup;
    Item mBriefingItem;
    Item mVsdItem;
    Item mRelatedAirportsItem;
    Item mFlightListItem;
    Item mProfilesItem;
    Group mHelpGroup;
    Item mSignInItem;
    Item mManualItem;
    Item mAboutItem;
    /// The sign-in item's caption survives a rebuild.
    bool mSignedIn = false;
};

}  // namespace Gui
