#pragma once

#include "Zava/Zava_Main/interfaces/FlightManagerObserver.h"
#include "screens/uplink/ProfileListGroup.h"
#include "screens/uplink/ProfileServices.h"
#include "screens/uplink/WeatherDialogBase.h"

#include <atomic>
#include <string>

class DispatcherController;
class FlightManager;
struct WeatherProfile;

namespace Gui {

/// A weather dialog tied to the dispatcher's current profile: the groups show
/// the profile, every change goes back to it and marks the profiles manager's
/// working profile modified. Notifications and flight changes arrive on other
/// threads and only set flags; the next update does the work, once however
/// many arrived.
class WeatherDialogWithProfiles : public WeatherDialogBase, public FlightManagerObserver {
public:
    explicit WeatherDialogWithProfiles(DispatcherController* controller,
                                       ProfileServices services = ProfileServices::global());
    ~WeatherDialogWithProfiles() override;

    std::string className() const override;
    void removeAllChildren() override;
    void update(double seconds) override;
    void show() override;
    void hide() override;

    void onSettingsChanged() override;
    virtual void loadCurrentSettings();
    virtual void storeCurrentSettings();
    virtual void fillProfile(WeatherProfile& profile);
    virtual void refreshTargets();

    void attachGroups();
    void buildChildren();
    /// None, logged, without an application delegate or a flight manager of the application.
    static FlightManager* getFlightManager();

    void flightNumberUpdated(const std::string& flightNumber) override;
    void flightNumberProfileChanged(const std::string& flightNumber) override;

    ProfileListGroup& getProfileListGroup() { return mProfileListGroup; }
    DispatcherController* getController() const { return mController; }

protected:
    const ProfileServices mServices;
    ProfileListGroup mProfileListGroup;
    DispatcherController* mController;
    std::atomic<bool> mTargetsChanged{true};
    std::atomic<bool> mActiveProfileChanged{true};
    std::atomic<bool> mProfileListChanged{true};
    int mActiveProfileHandle = 0;
    int mProfileListHandle = 0;

private:
    void stopObservingFlights();

    /// The flight manager this dialog observes while shown.
    FlightManager* mObservedFlights = nullptr;
};

}  // namespace Gui
