#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/LabeledCheckBox.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <string>

namespace Gui {

/// The search box's filter: which kinds of points (airports, navaids, waypoints) are searched.
class FilterSearchPanel : public Window {
public:
    explicit FilterSearchPanel(std::function<void()> onFilterChanged);
    ~FilterSearchPanel() override;
    std::string className() const override;
    void drawSelf() override;
    int layout() override;

    bool airportsChecked() const { return mAirports.isChecked(); }
    bool navaidsChecked() const { return mNavaids.isChecked(); }
    bool waypointsChecked() const { return mWaypoints.isChecked(); }
    LabeledCheckBox& getAirports() { return mAirports; }
    LabeledCheckBox& getNavaids() { return mNavaids; }
    LabeledCheckBox& getWaypoints() { return mWaypoints; }
    /// The height of label and check boxes with the margins around them.
    int contentHeight();

private:
    std::function<void()> mOnFilterChanged;
    LabelText mLabel;
    LabeledCheckBox mAirports;
    LabeledCheckBox mNavaids;
    LabeledCheckBox mWaypoints;
    BorderedRoundedRect mFrame;
};

}  // namespace Gui
