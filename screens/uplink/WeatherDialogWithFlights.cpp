/*
 * Adds the profile's flights to the profile dialog: their list, the aircrafts text and their
 * routes. refreshTargets carries the flights from the flight manager to the list and the routes;
 * onFlightRemoved goes the other way, turning the identifier handed over by the list back into a
 * flight number. loadCurrentSettings and fillProfile move the text from the controller to the
 * group and from the group to a profile. refreshTargets replaces its base version instead of
 * extending it.
 */
#include "screens/uplink/WeatherDialogWithFlights.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Zava_Main/DispatcherController.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "services/dispatcher/IFlightPlanNumbers.h"
#include "services/dispatcher/IProfilesManager.h"
#include "services/dispatcher/WeatherProfile.h"

#include <algorithm>
#include <map>
#include <vector>

namespace Gui {

WeatherDialogWithFlights::WeatherDialogWithFlights(DispatcherController* controller, ProfileServices services)
    : WeatherDialogWithProfiles(controller, std::move(services)), mFlightNumbersGroup("Selected Flight Numbers") {
    mFlightNumbersGroup.setOnRemove([this](const std::string& identifier) { onFlightRemoved(identifier); });
}

std::string WeatherDialogWithFlights::className() const {
    return "WeatherDialogWithFlights";
}

void WeatherDialogWithFlights::removeAllChildren() {
    WeatherDialogWithProfiles::removeAllChildren();
    mFlightNumbersGroup.removeAllChildren();
}

void WeatherDialogWithFlights::show() {
    WeatherDialogWithProfiles::show();
    // Called last, after the base class has loaded the groups; hide reports before the base class
    // takes the dialog down.
    mVisibilityCallback(true);
}

void WeatherDialogWithFlights::hide() {
    mVisibilityCallback(false);
    WeatherDialogWithProfiles::hide();
}

void WeatherDialogWithFlights::loadCurrentSettings() {
    if (const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager()) {
        const std::string active = profiles->getActiveProfileId();
        // Only a switch to another profile scrolls the list back to the top; a reload of the same
        // one does not. The stored id starts empty, so the first named profile scrolls too.
        if (active != mLastProfileName) {
            mFlightNumbersGroup.scrollToTop();
            mLastProfileName = active;
        }
    }
    WeatherDialogWithProfiles::loadCurrentSettings();
    if (mController != nullptr) {
        mFlightNumbersGroup.setFlightNumbersText(mController->getAircraftsText());
    }
}

void WeatherDialogWithFlights::fillProfile(WeatherProfile& profile) {
    WeatherDialogWithProfiles::fillProfile(profile);
    profile.setAircraftsText(mFlightNumbersGroup.getFlightNumbersText());
}

void WeatherDialogWithFlights::refreshTargets() {
    FlightManager* flights = getFlightManager();
    if (flights == nullptr) {
        return;
    }
    const std::vector<std::string> numbers = flights->getFlightNumbersInProfile();
    std::vector<std::string> identifiers;
    identifiers.reserve(numbers.size());
    for (const std::string& number : numbers) {
        identifiers.push_back(flights->getFlightIdOfNumber(number));
    }
    mFlightNumbersGroup.setFlightNumbers(identifiers);
    showRoutes(numbers);
}

void WeatherDialogWithFlights::buildChildren() {
    WeatherDialogWithProfiles::buildChildren();
    mFlightNumbersGroup.addChildren();
    addChild(&mFlightNumbersGroup);
}

void WeatherDialogWithFlights::layoutProfilesAndFlights(int top, int minimumFlightsHeight, bool autoUpdateUnderArea) {
    const int m = mMargin;
    const int width = mWidth - 2 * m;
    mProfileListGroup.setPosition(m, top);
    mProfileListGroup.setSize(width, mProfileListGroup.getPreferredHeight());
    // Y values fall going down, and a position is the group's top edge. With top 700, a profile
    // list 200 high and m 10, the flights start at 490; a height of 80 then puts the other groups
    // at 400.
    const int flightsTop = top - mProfileListGroup.getPreferredHeight() - m;
    // The caller's minimum counts only above two rows: if a row is 40 pixels, 60 becomes 80 and
    // 100 stays.
    const int flightsHeight = std::max(minimumFlightsHeight, 2 * mmToPx(MINIMUM_FLIGHTS_ROW_MM));
    mFlightNumbersGroup.setPosition(m, flightsTop);
    mFlightNumbersGroup.setSize(width, flightsHeight);
    layoutGroups(flightsTop - flightsHeight - m);
    const int autoUpdateHeight = mAutoUpdateGroup.getPreferredHeight();
    // Both branches read what layoutGroups has just set on the area and forecasts groups, so this
    // must come after it.
    if (autoUpdateUnderArea) {
        mAutoUpdateGroup.setSize(mAreaGroup.width(), autoUpdateHeight);
        mAutoUpdateGroup.setPosition(m, mAreaGroup.getPositionY() - mAreaGroup.height() - m);
    } else {
        mAutoUpdateGroup.setSize(mForecastsGroup.width(), autoUpdateHeight);
        mAutoUpdateGroup.setPosition(mForecastsGroup.getPosition().x,
                                     mForecastsGroup.getPositionY() - mForecastsGroup.height() - m);
    }
}

void WeatherDialogWithFlights::onFlightRemoved(const std::string& identifier) {
    if (const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager()) {
        profiles->setActiveProfileModified();
    }
    FlightManager* flights = getFlightManager();
    if (flights == nullptr || flights->getFlightPlanNumbers() == nullptr) {
        return;
    }
    std::map<std::string, FlightPlanEntry> entries;
    flights->getFlightPlanNumbers()->getFlightPlanEntries(entries);
    // The profile flag is kept by number, so the entries are searched for a number in the profile
    // with this identifier. The search ends at the first match in key order: one call clears one
    // flag.
    for (const auto& [number, entry] : entries) {
        if (flights->isFlightNumberInProfile(number) && entry.uniqueFlight.FlightID == identifier) {
            flights->setFlightNumberInProfile(number, false);
            return;
        }
    }
}

}  // namespace Gui
