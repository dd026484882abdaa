#pragma once

#include "screens/standins/StandInDialog.h"
#include "services/dispatcher/WeatherProfile.h"

#include <string>

namespace fpln {
class IFlightPlanStorage;
}

namespace Gui {

/// Stand-in. The settings a crew received for its flight. A labelled panel until the real window is built.
class ReceivedSettingsDialog : public StandInDialog {
public:
    ReceivedSettingsDialog();

    std::string className() const override;

    void setFlightPlanStorage(fpln::IFlightPlanStorage* storage) { mFlightPlanStorage = storage; }
    fpln::IFlightPlanStorage* getFlightPlanStorage() const { return mFlightPlanStorage; }

    void setFlightPlanId(const std::string& id) { mFlightPlanId = id; }
    const std::string& getFlightPlanId() const { return mFlightPlanId; }
    void setProfile(const WeatherProfile& profile) { mProfile = profile; }
    const WeatherProfile& getProfile() const { return mProfile; }

private:
    std::string mFlightPlanId;
    WeatherProfile mProfile;
    fpln::IFlightPlanStorage* mFlightPlanStorage = nullptr;
};

}  // namespace Gui
