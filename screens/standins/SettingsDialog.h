#pragma once

#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/standins/StandInDialog.h"

#include <bitset>
#include <string>
#include <vector>

namespace Gui {

/// Stand-in. The uplink weather settings dialog. A labelled panel with its "Confirm" and "Cancel" until the real
/// window is built.
class SettingsDialog : public StandInDialog {
public:
    SettingsDialog();
    ~SettingsDialog() override;

    std::string className() const override;
    int layout() override;

    /// As the buttons do: hides and reports the crew's choice to the controller.
    void confirm();
    void cancel();
    TextButton& getConfirmButton() { return mConfirm; }
    TextButton& getCancelButton() { return mCancel; }

    static constexpr int TILE_ROWS = 8;
    static constexpr int TILE_COLUMNS = 12;

    /// The signed-in form offers "Uplink".
    void setUplinkEnabled(bool enabled) { mUplinkEnabled = enabled; }
    bool isUplinkEnabled() const { return mUplinkEnabled; }
    /// Tile ids "2<row>-<column>" (rows 0 to 7, columns 0 to 11) select tiles; any other id is ignored.
    void setSelectedTiles(const std::vector<std::string>& ids);
    const std::bitset<TILE_ROWS * TILE_COLUMNS>& getSelectedTiles() const { return mTiles; }
    void setTargetFlightPlanId(const std::string& id) { mTargetFlightPlanId = id; }
    const std::string& getTargetFlightPlanId() const { return mTargetFlightPlanId; }
    void setUpdateMark(bool marked) { mUpdateMark = marked; }
    bool hasUpdateMark() const { return mUpdateMark; }
    void refreshConnection() { ++mConnectionRefreshes; }
    int getConnectionRefreshCount() const { return mConnectionRefreshes; }
    /// Forgets the flights offered for a cleared route.
    void clearFlightList() { ++mFlightListClears; }
    int getFlightListClearCount() const { return mFlightListClears; }

private:
    bool mUplinkEnabled = false;
    std::bitset<TILE_ROWS * TILE_COLUMNS> mTiles;
    std::string mTargetFlightPlanId;
    bool mUpdateMark = false;
    int mConnectionRefreshes = 0;
    int mFlightListClears = 0;
    TextButton mCancel;
    TextButton mConfirm;
};

}  // namespace Gui
