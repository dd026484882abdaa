/*
 * Keeps a checkbox with an interval list in step with one of several sources: the download
 * settings, a dispatcher controller or a weather profile. Load methods fill the combo silently,
 * while a user's change goes through userChanged to the controller if there is one. Without a
 * controller the value stays in the combo until saveToDownloadSettings copies it.
 */
#include "screens/uplink/AutoUpdateGroup.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Zava_Main/DispatcherController.h"
#include "screens/uplink/DownloadSettingsAccess.h"
#include "screens/uplink/TimeOptions.h"
#include "services/dispatcher/WeatherProfile.h"
#include "weather/download/WxDownloadSettings.h"

namespace Gui {

// The callback ignores its arguments, since applyToController reads the state back from the combo.
AutoUpdateGroup::AutoUpdateGroup(DispatcherController* controller)
    : Group("Auto Update Settings"), mInterval("Auto Update", [this](bool, int) { userChanged(); }),
      mController(controller) {
    const TimeOptions options = makeUpdateIntervalOptions();
    mInterval.setItems(options.labelList(), options.minutesList());
    mInterval.setMaxVisibleRows(VISIBLE_ROWS);
    addChildren();
}

std::string AutoUpdateGroup::className() const {
    return "AutoUpdateGroup";
}

int AutoUpdateGroup::layout() {
    const int preferred = Group::layout();
    mInterval.setPosition(mMargin, getContentTop());
    mInterval.setSize(mWidth - 2 * mMargin, mmToPx(ROW_HEIGHT_MM));
    return preferred;
}

void AutoUpdateGroup::addChildren() {
    removeAllChildren();
    addChild(&mInterval);
}

void AutoUpdateGroup::attachPopup(Window* host) {
    // Drops the combo's earlier children before it attaches to the host, so repeated calls do not
    // pile them up.
    mInterval.removeAllChildren();
    mInterval.attachPopup(host);
}

int AutoUpdateGroup::getPreferredHeight() const {
    // The content top is negative, so subtracting it adds the title's room: margin 10, row 40 and
    // top -30 give 80.
    return mMargin + mmToPx(ROW_HEIGHT_MM) - getContentTop();
}

int AutoUpdateGroup::getPreferredWidth() const {
    return mmToPx(WIDTH_MM) - mMargin;
}

void AutoUpdateGroup::loadFromDownloadSettings() {
    if (const WxDownloadValues* settings = currentDownloadSettings("AutoUpdateGroup::loadFromDownloadSettings")) {
        mInterval.setValue(settings->autoUpdate, settings->fetchMinutes, false);
    }
}

void AutoUpdateGroup::saveToDownloadSettings() {
    if (WxDownloadValues* settings = currentDownloadSettings("AutoUpdateGroup::saveToDownloadSettings")) {
        const auto [checked, minutes] = mInterval.getValue();
        settings->autoUpdate = checked;
        settings->fetchMinutes = minutes;
    }
}

void AutoUpdateGroup::loadFromController() {
    if (mController != nullptr) {
        // The false keeps the change callback quiet; otherwise loading would mark the profile as
        // modified and write the same values back.
        mInterval.setValue(mController->isPeriodicEnabled(), mController->getPeriodicMinutes(), false);
    }
}

void AutoUpdateGroup::loadFromProfile(const WeatherProfile& profile) {
    mInterval.setValue(profile.periodicEnabled, profile.periodicMinutes, false);
}

void AutoUpdateGroup::applyToController() {
    if (mController != nullptr) {
        const auto [checked, minutes] = mInterval.getValue();
        mController->setPeriodicUpdate(checked, minutes);
    }
}

void AutoUpdateGroup::userChanged() {
    if (mController == nullptr) {
        return;
    }
    // Only this path marks the profile; a direct call of applyToController sets the update without
    // doing so.
    mController->markProfileModified();
    applyToController();
}

}  // namespace Gui
