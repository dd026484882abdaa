#pragma once

#include "screens/uplink/FlightNumbersGroup.h"
#include "screens/uplink/WeatherDialogWithProfiles.h"

#include <functional>
#include <string>

namespace Gui {

/// A weather dialog with profiles that also lists the flights of the default
/// profile; removing one takes its flight number out of the profile. Tells
/// whoever installed the visibility callable when it is shown and hidden.
class WeatherDialogWithFlights : public WeatherDialogWithProfiles {
public:
    static constexpr double MINIMUM_FLIGHTS_ROW_MM = 8.18;

    explicit WeatherDialogWithFlights(DispatcherController* controller,
                                      ProfileServices services = ProfileServices::global());

    std::string className() const override;
    void removeAllChildren() override;
    void show() override;
    void hide() override;

    void loadCurrentSettings() override;
    void fillProfile(WeatherProfile& profile) override;
    void refreshTargets() override;

    void buildChildren();
    /// Must be installed before the dialog is first shown or hidden.
    void setVisibilityCallback(std::function<void(bool)> callback) { mVisibilityCallback = std::move(callback); }
    void layoutProfilesAndFlights(int top, int minimumFlightsHeight, bool autoUpdateUnderArea);
    /// The flights group's removal: the flight's number leaves the default profile.
    void onFlightRemoved(const std::string& identifier);

    FlightNumbersGroup& getFlightNumbersGroup() { return mFlightNumbersGroup; }

protected:
    FlightNumbersGroup mFlightNumbersGroup;
    std::function<void(bool)> mVisibilityCallback;
    std::string mLastProfileName;
};

}  // namespace Gui
