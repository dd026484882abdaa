#pragma once

#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/uplink/DispatcherMessageGroup.h"
#include "screens/uplink/WeatherDialogWithProfiles.h"

#include <string>

namespace Gui {

/// The dispatcher sends the current profile to the aircraft of one flight
/// card, once ("Send Wx") or for periodic updates ("Send Settings"). The
/// controller reads the target and the message back when a send button
/// reports its identifier.
class SendWeatherToOne : public WeatherDialogWithProfiles {
public:
    static constexpr const char* TITLE_PREFIX = "Send to ";
    static constexpr const char* PLACEHOLDER_TITLE = "Send to A/C-PLACEHOLDER";
    static constexpr double BUTTON_HEIGHT_MM = 8.18;

    explicit SendWeatherToOne(DispatcherController* controller, ProfileServices services = ProfileServices::global());

    std::string className() const override;
    void removeAllChildren() override;
    void refresh() override;
    void update(double seconds) override;
    void show() override;
    void hide() override;
    int layout() override;
    void refreshTargets() override;

    /// The flight identifier to send to; also the title.
    void setTarget(const std::string& target);
    const std::string& getTarget() const { return mTarget; }
    std::string getMessageText() const { return mMessageGroup.getText(); }
    /// The default profile goes to one aircraft only once it is changed.
    void updateSendButtons();

    /// As the buttons do.
    void sendWeather();
    void sendSettings();

    DispatcherMessageGroup& getMessageGroup() { return mMessageGroup; }
    TextButton& getSendWxButton() { return mSendWxButton; }
    TextButton& getSendSettingsButton() { return mSendSettingsButton; }
    TextButton& getCancelButton() { return mCancelButton; }

private:
    void build();
    void sendAs(int identifier);

    std::string mTarget;
    DispatcherMessageGroup mMessageGroup;
    TextButton mCancelButton;
    TextButton mSendWxButton;
    TextButton mSendSettingsButton;
};

}  // namespace Gui
