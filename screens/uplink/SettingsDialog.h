#pragma once

#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/uplink/ConnectionTypeGroup.h"
#include "screens/uplink/WeatherDialogBase.h"

#include <map>
#include <string>

namespace Gui {

/// "Uplink Wx Settings": the crew's own weather download settings. Shows the
/// settings in force and, on "Uplink", writes them back and hands over to the
/// controller, which saves them and starts the download.
class SettingsDialog : public WeatherDialogBase {
public:
    static constexpr double BUTTON_HEIGHT_MM = 8.18;
    static constexpr double LEFT_COLUMN_MM = 64.0;
    static constexpr const char* TITLE = "Uplink Wx Settings";

    SettingsDialog();

    std::string className() const override;
    void show() override;
    void refresh() override;
    int layout() override;
    void removeAllChildren() override;

    void buildChildren();
    void loadFromDownloadSettings();
    /// True when a product's availability changed since the last call.
    bool updateProductAvailability();
    void updateConnectionTypes();
    void refreshConnectionTypes();
    /// The next show keeps the tiles the controller selected instead of the stored coverage.
    void keepAreaOnNextShow() { mKeepAreaOnNextShow = true; }
    bool isAreaKeptOnNextShow() const { return mKeepAreaOnNextShow; }
    void showIf(bool show);

    /// As the buttons do.
    void uplink();
    void cancel();

    /// The signed-in form offers "Uplink".
    void setUplinkEnabled(bool enabled);
    bool isUplinkEnabled() const { return mUplinkEnabled; }
    /// The plan whose route the tiles were chosen along.
    void setTargetFlightPlanId(const std::string& id) { mTargetFlightPlanId = id; }
    const std::string& getTargetFlightPlanId() const { return mTargetFlightPlanId; }
    /// Forgets the flight and the route drawn for a cleared plan.
    void clearFlightList();

    const std::map<int, bool>& getOfferedConnectionTypes() const { return mOfferedConnectionTypes; }
    ConnectionTypeGroup& getConnectionTypeGroup() { return mConnectionType; }
    TextButton& getUplinkButton() { return mUplinkButton; }
    TextButton& getCancelButton() { return mCancelButton; }

private:
    /// Waits in the manager's queue to be shown.
    bool isQueued();
    void selectCrewSettings();
    void recordUsage();

    ConnectionTypeGroup mConnectionType;
    TextButton mUplinkButton;
    TextButton mCancelButton;
    bool mKeepAreaOnNextShow = false;
    std::map<int, bool> mOfferedConnectionTypes;
    bool mUplinkEnabled = true;
    std::string mTargetFlightPlanId;
};

}  // namespace Gui
