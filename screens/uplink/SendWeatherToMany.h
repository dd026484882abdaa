#pragma once

#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/uplink/DispatcherMessageGroup.h"
#include "screens/uplink/WeatherDialogWithFlights.h"

#include <string>
#include <vector>

namespace Gui {

/// The dispatcher sends the current profile to every listed flight, as a
/// single weather uplink or as settings for periodic updates. The controller
/// reads the flights and the message back when Send reports its identifier.
class SendWeatherToMany : public WeatherDialogWithFlights {
public:
    static constexpr int WEATHER = 0;
    static constexpr int SETTINGS = 1;
    static constexpr double BUTTON_HEIGHT_MM = 8.18;

    explicit SendWeatherToMany(DispatcherController* controller, ProfileServices services = ProfileServices::global());

    std::string className() const override;
    void removeAllChildren() override;
    void show() override;
    void hide() override;
    int layout() override;

    /// 0 weather, 1 settings; the title, Send's text and the automatic update follow at the next layout.
    void setSendMode(int mode);
    int getSendMode() const { return mSendMode; }
    std::string getMessageText() const { return mMessageGroup.getText(); }
    /// In the flights group's sorted order.
    std::vector<std::string> getTargetFlights() const { return mFlightNumbersGroup.getFlightNumbers(); }

    /// As the Send button does; throws std::runtime_error for a mode other than 0 or 1.
    void send();

    DispatcherMessageGroup& getMessageGroup() { return mMessageGroup; }
    TextButton& getSendButton() { return mSendButton; }
    TextButton& getCancelButton() { return mCancelButton; }

private:
    void build();
    void updateSendButton();

    DispatcherMessageGroup mMessageGroup;
    // Before the weather panel sets it: a single uplink.
    int mSendMode = WEATHER;
    TextButton mCancelButton;
    TextButton mSendButton;
};

}  // namespace Gui
