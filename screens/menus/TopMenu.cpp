/*
 * Builds the drop-down groups of the map screen's menu and turns selections into dialogs or calls
 * to the application delegate. A rebuild adds the groups for the current mode, then sets the
 * overlay marks, then the enabled states and mode-dependent captions. The items are members used
 * again by every rebuild, so building sets their texts and actions anew. Clear and Check
 * Dispatcher end a rebuild disabled, and updateFlightPlanItems has to follow to bring them back
 * for an active plan. The methods that take an item number rely on arrays in the order of the
 * header's enums.
 */
#include "screens/menus/TopMenu.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "screens/dialogs/AboutDialog.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/dialogs/ClearRouteDialog.h"
#include "screens/uplink/DispatcherProfilesDialog.h"
#include "screens/dialogs/LoadRouteDialog.h"
#include "screens/dialogs/ManualFplDialog.h"
#include "screens/dialogs/PreflightDialog.h"

#include <array>

namespace Gui {

namespace {

using zuz::modules::DRAW;

constexpr double MENU_HEIGHT_MM = 12.0;
constexpr double GROUP_WIDTH_MM = 26.0;
constexpr int EDIT_MODE = 1;
constexpr int CREATE_MODE = 0;

const std::string FLIGHT_PLANS = "flightplan.enabled";
// onSignInItem compares the shown caption with SIGN_IN, so the item's text must come from these
// two constants.
const std::string SIGN_IN = "Sign In";
const std::string SIGN_OUT = "Sign Out";

// Does nothing when there is no delegate, so a menu action can run without an application behind
// it.
void tellDelegate(const std::function<void(ApplicationDelegate&)>& call) {
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        call(*delegate);
    }
}

void pressButton(int identifier) {
    tellDelegate([identifier](ApplicationDelegate& delegate) { delegate.ButtonPressed(identifier); });
}

void refreshMapLayers() {
    tellDelegate([](ApplicationDelegate& delegate) { delegate.RefreshMapLayers(); });
}

/// A map overlay switch: the application hears the value, the usage tracker the event.
std::function<void(bool)> overlaySwitch(int checkButton, int usageEvent, bool negated) {
    // The values are captured by copy because the function outlives this call inside the item.
    // With negated set, a checked mark sends false and an unchecked one true. The usage event is
    // tracked even when there is no delegate.
    return [checkButton, usageEvent, negated](bool checked) {
        const bool state = negated ? !checked : checked;
        tellDelegate(
            [checkButton, state](ApplicationDelegate& delegate) { delegate.CheckButtonPressed(checkButton, state); });
        UsageEventTracker::getInstance().trackEvent(usageEvent);
    };
}

}  // namespace

TopMenu::TopMenu()
    : mFlightPlanGroup(""),
      mLoadItem(""),
      mEditItem(""),
      mClearItem(""),
      mUplinkGroup(""),
      mCheckDispatcherItem(""),
      mUplinkNowItem(""),
      mSettingsItem(""),
      mOverlaysGroup(""),
      mAirportsItem(""),
      mNavaidsItem(""),
      mWaypointsItem(""),
      mTerrainItem(""),
      mGridItem(""),
      mToolsGroup(""),
      mBriefingItem(""),
      mVsdItem(""),
      mRelatedAirportsItem(""),
      mFlightListItem(""),
      mProfilesItem(""),
      mHelpGroup(""),
      mSignInItem(""),
      mManualItem(""),
      mAboutItem("") {}

std::string TopMenu::className() const {
    return "TopMenu";
}

int TopMenu::menuHeight() {
    return mmToPx(MENU_HEIGHT_MM);
}

int TopMenu::groupWidth() {
    return mmToPx(GROUP_WIDTH_MM);
}

int TopMenu::menuWidth() {
    // The group width is converted to pixels before it is multiplied, so the total agrees with the
    // steps used in screenResized.
    return (isDispatcherMode() ? 3 : 5) * groupWidth();
}

ZavaWindowManager& TopMenu::windows() {
    // The item actions call this when they run, not while the groups are built, so building does
    // not need the menu to be in a ZavaWindowManager.
    return *ZavaWindowManager::getManager(*this);
}

void TopMenu::screenResized(int width, int height) {
    ZavaMenuBase::screenResized(width, height);
    const int w = groupWidth();
    const int h = menuHeight();
    const bool dispatcher = isDispatcherMode();
    const std::array<Group*, 5> order{&mFlightPlanGroup, &mUplinkGroup, &mOverlaysGroup, &mToolsGroup, &mHelpGroup};
    // Dispatcher mode has no flight plan and uplink groups, so the rest move two places left: with
    // w = 100, overlays, tools and help start at 0, 100 and 200. The two left out get -200 and
    // -100, but buildItems does not add them to the menu.
    const int skipped = dispatcher ? 2 : 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        Group& group = *order[i];
        group.setPosition((static_cast<int>(i) - skipped) * w, height);
        // One pixel wider than the step, so each group reaches one pixel into the next.
        group.setSize(w + 1, h);
        group.setItemHeight(itemHeight());
    }
}

void TopMenu::resetGroup(Group& group, const std::string& text) {
    // rebuildItems takes the groups out of the menu but leaves the items inside them. Without this
    // call, a pilot's Check Dispatcher item would stay in its group after a change of mode.
    group.removeAllChildren();
    group.setText(text);
    addGroup(&group);
}

void TopMenu::buildItems() {
    const bool dispatcher = isDispatcherMode();
    const bool pilot = isPilotMode();
    if (!dispatcher) {
        buildFlightPlanGroup(pilot);
        buildUplinkGroup(pilot);
    }
    buildOverlaysGroup();
    buildToolsGroup(dispatcher);
    buildHelpGroup();
}

// Some captions set here are provisional: refreshEnabled runs later in the same rebuild and in
// pilot mode turns FPLN, Load... and Clear into Flight, Join... and Abandon.
void TopMenu::buildFlightPlanGroup(bool pilot) {
    resetGroup(mFlightPlanGroup, "FPLN");
    addActionItem(
        mLoadItem, mFlightPlanGroup, "Load...",
        [this] {
            windows().getLoadRouteDialog().show();
            refreshMapLayers();
        },
        18);
    addActionItem(
        mEditItem, mFlightPlanGroup, pilot ? "Edit..." : "Create...",
        [this] {
            windows().getManualFplDialog().show();
            refreshMapLayers();
        },
        pilot ? 20 : 19);
    // Keeps the dialog in step with the item that opens it; updateFlightPlanItems later moves both
    // together.
    setFlightPlanDialogMode(pilot ? EDIT_MODE : CREATE_MODE);
    addActionItem(
        mClearItem, mFlightPlanGroup, "Clear", [this] { windows().getClearRouteDialog().show(); }, 21);
}

void TopMenu::buildUplinkGroup(bool pilot) {
    resetGroup(mUplinkGroup, "Uplink\nWx");
    if (pilot) {
        // Asks the dispatcher for this aircraft's weather settings.
        addActionItem(
            mCheckDispatcherItem, mUplinkGroup, "Check Dispatcher...", [] { pressButton(6); }, 23);
    }
    addActionItem(
        mUplinkNowItem, mUplinkGroup, "Uplink Now", [this] { windows().getUplinkConfirmDialog().show(); }, 22);
    addActionItem(
        mSettingsItem, mUplinkGroup, "Settings...",
        [] { tellDelegate([](ApplicationDelegate& delegate) { delegate.ShowRouteText(true); }); }, 24);
}

void TopMenu::buildOverlaysGroup() {
    resetGroup(mOverlaysGroup, "Map\nOverlays");
    addCheckItem(mAirportsItem, mOverlaysGroup, "Airports", overlaySwitch(4, 25, false));
    mAirportsItem.setIcon("arptNoData.png");
    addCheckItem(mNavaidsItem, mOverlaysGroup, "Navaids", overlaySwitch(5, 26, false));
    mNavaidsItem.setIcon("navaid.png");
    addCheckItem(mWaypointsItem, mOverlaysGroup, "Waypoints", overlaySwitch(6, 27, false));
    mWaypointsItem.setIcon("waypt.png");
    // The application's switch is monochrome terrain, the opposite of the mark.
    addCheckItem(mTerrainItem, mOverlaysGroup, "Terrain", overlaySwitch(7, 28, true));
    addCheckItem(mGridItem, mOverlaysGroup, "Lat/Lon Grid", overlaySwitch(8, 29, false));
    mOverlaysGroup.setIconColumn(true);
}

void TopMenu::buildToolsGroup(bool dispatcher) {
    resetGroup(mToolsGroup, "Tools");
    if (dispatcher) {
        addActionItem(
            mFlightListItem, mToolsGroup, "Flight List",
            [] { tellDelegate([](ApplicationDelegate& delegate) { delegate.CheckButtonPressed(2, true); }); },
            Item::NO_USAGE_EVENT);
        addActionItem(
            mProfilesItem, mToolsGroup, "Profiles Manager", [this] { windows().getDispatcherProfilesDialog().show(); },
            Item::NO_USAGE_EVENT);
        addActionItem(
            mBriefingItem, mToolsGroup, "Briefing",
            [this] {
                PreflightDialog& briefing = windows().getPreflightDialog();
                briefing.show();
                briefing.refreshCurrentTab();
            },
            30);
        // mBriefingItem belongs to both layouts; returning here keeps it from being added to the
        // group a second time.
        return;
    }
    addActionItem(
        mBriefingItem, mToolsGroup, "Briefing", [this] { windows().getPreflightDialog().show(); }, 30);
    addActionItem(
        mVsdItem, mToolsGroup, "VSD",
        [] { tellDelegate([](ApplicationDelegate& delegate) { delegate.CheckButtonPressed(1, true); }); }, 31);
    addActionItem(
        mRelatedAirportsItem, mToolsGroup, "Related APT",
        [] { tellDelegate([](ApplicationDelegate& delegate) { delegate.CheckButtonPressed(0, true); }); }, 33);
}

void TopMenu::buildHelpGroup() {
    resetGroup(mHelpGroup, "Help");
    addActionItem(
        mSignInItem, mHelpGroup, mSignedIn ? SIGN_OUT : SIGN_IN, [this] { onSignInItem(); }, Item::NO_USAGE_EVENT);
    addActionItem(
        mManualItem, mHelpGroup, "Manual", [] { pressButton(16); }, 34);
    addActionItem(
        mAboutItem, mHelpGroup, "About", [this] { windows().getAboutDialog().show(); }, 36);
}

void TopMenu::onSignInItem() {
    // The caption serves as the state: setSignedIn changes it together with mSignedIn, so the item
    // does what its text says.
    if (mSignInItem.getText() == SIGN_IN) {
        tellDelegate([](ApplicationDelegate& delegate) { delegate.ShowStatusMessage(true, ""); });
    } else {
        windows().getSignOutDialog().show();
    }
}

void TopMenu::refreshCheckMarks() {
    // These values stand when there is no configuration manager: the overlays are off, and terrain
    // is unmarked because monochrome terrain is on.
    bool airports = false;
    bool navaids = false;
    bool waypoints = false;
    bool grid = false;
    bool monoTerrain = true;
    if (const zuz::IZavaConfigManager* state = getAppConfigManager()) {
        state->getBool("AirportsVisible", airports, "Display");
        state->getBool("NavAidsVisible", navaids, "Display");
        state->getBool("WaypointsVisible", waypoints, "Display");
        state->getBool("LatLonGridVisible", grid, "Display");
        state->getBool("MonoTerrain", monoTerrain, "Display");
    }
    // With notification: the application takes each state from here, as after a start.
    mAirportsItem.setChecked(airports, true);
    mNavaidsItem.setChecked(navaids, true);
    mWaypointsItem.setChecked(waypoints, true);
    mGridItem.setChecked(grid, true);
    // The two negations cancel out: MonoTerrain true gives an unmarked item, and the item's action
    // negates that again, so the application hears true.
    mTerrainItem.setChecked(!monoTerrain, true);
}

// As the last step of a rebuild this may replace captions that buildItems set. It returns the
// flight-plan items to their state without a plan, so a call on its own also needs
// updateFlightPlanItems afterwards when a plan is active.
void TopMenu::refreshEnabled() {
    const bool dispatcher = isDispatcherMode();
    mUplinkGroup.setEnabled(!dispatcher);
    mSettingsItem.setEnabled(!dispatcher);
    mUplinkNowItem.setEnabled(!dispatcher);

    const bool flightPlans = getCustomizationBool(FLIGHT_PLANS);
    const bool pilot = isPilotMode();
    mFlightPlanGroup.setEnabled(flightPlans);
    mLoadItem.setEnabled(flightPlans);
    mVsdItem.setEnabled(flightPlans);
    mEditItem.setEnabled(flightPlans && !pilot);
    mFlightPlanGroup.setText(pilot ? "Flight" : "FPLN");
    mClearItem.setText(pilot ? "Abandon" : "Clear");
    mLoadItem.setText(pilot ? "Join..." : "Load...");
    if (auto* manager = dynamic_cast<ZavaWindowManager*>(getWindowManager())) {
        manager->getClearRouteDialog().setup(!pilot);
    }
    // Enabled again by updateFlightPlanItems once a plan is active.
    mClearItem.setEnabled(false);
    mCheckDispatcherItem.setEnabled(false);

    mBriefingItem.setEnabled(getCustomizationBool("preflightbriefing.enabled"));
    mRelatedAirportsItem.setEnabled(getCustomizationBool("airport_list.enabled"));
}

void TopMenu::setFlightPlanDialogMode(int mode) {
    // Building the menu leads here too, so a missing or different window manager is passed over,
    // where windows() would throw.
    if (auto* manager = dynamic_cast<ZavaWindowManager*>(getWindowManager())) {
        manager->getManualFplDialog().setMode(mode);
    }
}

// With flight plans enabled there are three outcomes: a plan turns on Edit, Clear and Check
// Dispatcher in any mode; no plan gives Create outside pilot mode, and a disabled Edit in pilot
// mode.
void TopMenu::updateFlightPlanItems(bool isEmpty) {
    const bool flightPlans = getCustomizationBool(FLIGHT_PLANS);
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "Customization FPL enabled: " << flightPlans);
    if (!flightPlans) {
        // refreshEnabled has already disabled these items when the feature is off, so nothing here
        // may turn them on.
        return;
    }
    if (!isEmpty) {
        ZUZ_LOG(zuz::LOG_DEBG, DRAW, "Turning on edit menu item, enabling cLear item.");
        mEditItem.setText("Edit...");
        setFlightPlanDialogMode(EDIT_MODE);
        mEditItem.setEnabled(true);
        mClearItem.setEnabled(true);
        mCheckDispatcherItem.setEnabled(true);
        mEditItem.setUsageEvent(20);
        return;
    }
    if (!isPilotMode()) {
        ZUZ_LOG(zuz::LOG_DEBG, DRAW, "Turning on create menu item, disabling Clear item.");
        // The enabled state is left alone, because outside pilot mode refreshEnabled has already
        // turned the item on.
        mEditItem.setText("Create...");
        setFlightPlanDialogMode(CREATE_MODE);
        mEditItem.setUsageEvent(19);
    } else {
        setFlightPlanDialogMode(EDIT_MODE);
        mEditItem.setEnabled(false);
        mEditItem.setUsageEvent(20);
    }
    mClearItem.setEnabled(false);
    mCheckDispatcherItem.setEnabled(false);
}

void TopMenu::setSignedIn(bool signedIn) {
    mSignedIn = signedIn;
    mSignInItem.setText(signedIn ? SIGN_OUT : SIGN_IN);
}

void TopMenu::setItemChecked(int item, bool state) {
    // Positions follow CheckItem, so a new value needs the same place in both. The notification
    // runs an overlay's action as a click would: setItemChecked(TERRAIN, true) marks the item and
    // sends false for switch 7.
    const std::array<Item*, 7> items{&mAirportsItem, &mNavaidsItem, &mWaypointsItem,      &mTerrainItem,
                                     &mGridItem,     &mVsdItem,     &mRelatedAirportsItem};
    if (item < 0 || item >= static_cast<int>(items.size())) {
        throw LoggedException("TopMenu::setItemChecked: bad item enum.", DRAW);
    }
    items[static_cast<std::size_t>(item)]->setChecked(state, true);
}

void TopMenu::setItemEnabled(int item, bool enabled) {
    if (item == UPLINK_NOW) {
        mUplinkNowItem.setEnabled(enabled);
    } else if (item == CLEAR) {
        mClearItem.setEnabled(enabled);
    } else {
        throw LoggedException("TopMenu::setItemEnabled: bad item enum.", DRAW);
    }
}

void TopMenu::simulateClick(int item) {
    // Positions follow ClickItem; the null at 9 keeps mAboutItem at index 10, the value of
    // CLICK_ABOUT.
    const std::array<Item*, 11> items{&mLoadItem,     &mClearItem,      &mUplinkNowItem, &mSettingsItem,
                                      &mBriefingItem, &mFlightListItem, &mProfilesItem,  &mManualItem,
                                      &mSignInItem,   nullptr,          &mAboutItem};
    // The range is tested before the element is read, so -1 and 11 are refused without touching
    // the array.
    if (item < 0 || item >= static_cast<int>(items.size()) || items[static_cast<std::size_t>(item)] == nullptr) {
        throw LoggedException("TopMenu::simulateClick: bad item enum.", DRAW);
    }
    PointerEvent event(1, 0, 0, false, 0);
    items[static_cast<std::size_t>(item)]->onClick(event);
}

}  // namespace Gui
