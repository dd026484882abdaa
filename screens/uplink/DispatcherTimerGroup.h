#pragma once

#include "Zava/Graphics/GUI/Components/CheckBox.h"
#include "Zava/Graphics/GUI/Components/ComboBoxMinutes.h"
#include "Zava/Graphics/GUI/Components/Group.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"

#include <functional>
#include <string>

class DispatcherController;

namespace Gui {

/// "Timer" of the dispatcher's weather panel: whether and how often the
/// weather is sent to the profile's aircraft on its own.
class DispatcherTimerGroup : public Group {
public:
    static constexpr double ROW_HEIGHT_MM = 8.18;

    explicit DispatcherTimerGroup(DispatcherController* controller);

    std::string className() const override;
    int layout() override;

    /// Told after the user changed the switch or picked an interval, before the controller hears it.
    void setOnUserChange(std::function<void()> callable) { mOnUserChange = std::move(callable); }
    /// The controller's periodic setting, without notification.
    void reloadFromController();
    void attachPopup(Window* host);
    int getPreferredHeight() const;
    int getPreferredWidth() const;

    CheckBox& getSwitch() { return mOnOff; }
    ComboBoxMinutes& getInterval() { return mInterval; }

private:
    void userChanged();

    CheckBox mOnOff;
    LabelText mLabel;
    ComboBoxMinutes mInterval;
    DispatcherController* mController;
    std::function<void()> mOnUserChange;
};

}  // namespace Gui
