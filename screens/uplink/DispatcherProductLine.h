#pragma once

#include "Zava/Graphics/GUI/Components/CheckBox.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <cstdint>
#include <functional>
#include <string>

class DispatcherController;
class WxProductTimeHelper;

namespace Gui {

/// One product of the dispatcher's weather panel: its name, its issue time
/// (shown only while the product is on) and its switch. The switch tells the
/// panel, which acts on the profile; setting it from outside tells nobody.
class DispatcherProductLine : public Window {
public:
    static constexpr double NAME_WIDTH_MM = 20.0;

    /// Told the product id and the new state when the user flips the switch.
    using SwitchHandler = std::function<void(int, bool)>;

    DispatcherProductLine(int productId, const std::string& name, DispatcherController* controller,
                          const WxProductTimeHelper* timeLookup, SwitchHandler onSwitched);

    std::string className() const override;
    /// Room for the whole name, an issue time and the switch.
    int getPreferredWidth() const;
    int layout() override;

    /// Without notification; the issue time shows exactly while on.
    virtual void setChecked(bool on);
    virtual void reloadFromController();
    /// Reads the product's issue time; "No Data" without one, amber once past its warning age.
    virtual void refreshIssueTime();

    int getProductId() const { return mProductId; }
    const LabelText& getNameLabel() const { return mNameLabel; }
    const LabelText& getIssueTimeLabel() const { return mIssueTimeLabel; }
    CheckBox& getSwitch() { return mOnOff; }
    /// Whether the issue time is drawn in amber.
    bool isOutdated() const { return mOutdated; }

protected:
    void showIssueTime(std::int64_t issueTime, bool outdated);
    /// The usual name column, or the name's whole width when that is more.
    int nameWidth() const;

    const int mProductId;
    LabelText mNameLabel;
    LabelText mIssueTimeLabel;
    CheckBox mOnOff;
    DispatcherController* mController;
    const WxProductTimeHelper* mTimeLookup;
    bool mOutdated = false;
};

}  // namespace Gui
