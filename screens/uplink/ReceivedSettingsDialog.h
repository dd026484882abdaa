#pragma once

#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "messaging/tiles/UplinkWxSettings.h"
#include "screens/uplink/DispatcherMessageGroup.h"
#include "screens/uplink/WeatherDialogBase.h"

#include <string>

struct WeatherProfile;

namespace Gui {

/// The weather settings a dispatcher sent, shown to the crew before they take
/// effect: periodic settings or a single uplink, with the dispatcher's message.
class ReceivedSettingsDialog : public WeatherDialogBase {
public:
    static constexpr int PERIODIC = 1;
    static constexpr int ONCE = 0;
    static constexpr double BUTTON_HEIGHT_MM = 8.18;

    ReceivedSettingsDialog();

    std::string className() const override;
    void removeAllChildren() override;
    void refresh() override;
    void show() override;
    int layout() override;

    /// Shows the profile; writes no download settings.
    void setReceivedSettings(const WeatherProfile& profile);
    /// The crew changed the settings shown since they arrived.
    bool isChangedByCrew() const;
    int getMode() const { return mMode; }

    /// As the buttons do.
    void uplink();
    void cancel();

    DispatcherMessageGroup& getMessageGroup() { return mMessage; }
    TextButton& getUplinkButton() { return mUplinkButton; }
    TextButton& getCancelButton() { return mCancelButton; }

private:
    void build();

    DispatcherMessageGroup mMessage;
    TextButton mCancelButton;
    TextButton mUplinkButton;
    int mMode = PERIODIC;
    zuz::com::UplinkWxSettings mReceivedSettings;
};

}  // namespace Gui
