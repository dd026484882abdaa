#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/Rect.h"
#include "Zava/Graphics/GUI/Components/Icon.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/ScrollWindow.h"
#include "screens/flightlists/FlightListDataManager.h"
#include "screens/flightlists/FlightNumberData.h"
#include "screens/flightlists/MultiCheckbox.h"

#include <memory>
#include <string>

class FlightManager;

namespace Gui {

class MultiCheckboxController;

/// One row of the flight-number list: the number, its airports and the box
/// that puts the number into the dispatcher's default weather profile.
class FlightNumberWindow : public ScrollWindow {
public:
    static constexpr double NUMBER_TEXT_MM = 4.43;
    static constexpr double AIRPORT_TEXT_MM = 3.544;

    /// flights and profiles may be none: the box then changes nothing else.
    FlightNumberWindow(std::string flightNumber, FlightManager* flights,
                       FlightListDataManager::ProfilesSource profiles);
    ~FlightNumberWindow() override;

    std::string className() const override;
    void drawSelf() override;
    int layout() override;
    int getPreferredHeight() const override;

    void setFlightNumberData(FlightNumberData data);
    /// Shows the flight manager's answer without acting on it.
    void refreshDefaultProfile();
    /// An excluded box takes no part in "Select All A/C".
    void setExcluded(bool excluded);
    /// None attaches nothing.
    void attachProfileController(MultiCheckboxController* controller);

    const std::string& getFlightNumber() const { return mFlightNumber; }
    bool isInDefaultProfile() const { return mInDefaultProfile; }
    LabelText& getNumberLabel() { return mNumberLabel; }
    LabelText& getDepartureLabel() { return mDepartureLabel; }
    LabelText& getArrivalLabel() { return mArrivalLabel; }
    MultiCheckbox& getCheckBox() { return *mCheckBox; }

private:
    void checkBoxChanged(bool checked);

    BorderedRoundedRect mFrame;
    Zava::Rect mMarker;
    LabelText mNumberLabel{"N/A"};
    LabelText mDepartureLabel{"N/A"};
    LabelText mArrivalLabel{"N/A"};
    Icon mArrow;
    std::shared_ptr<MultiCheckbox> mCheckBox = std::make_shared<MultiCheckbox>();
    bool mInDefaultProfile = false;
    FlightManager* const mFlightManager;
    const FlightListDataManager::ProfilesSource mProfiles;
    const std::string mFlightNumber;
};

}  // namespace Gui
