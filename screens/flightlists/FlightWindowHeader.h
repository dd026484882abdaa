#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/Icon.h"
#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/flightlists/FlightData.h"
#include "screens/flightlists/MultiCheckbox.h"
#include "screens/flightlists/MultiIconButton.h"
#include "screens/uplink/ProfileServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class FlightManager;

namespace Gui {

class SendWeatherToOne;

/// The always-shown row of a flight card: the map-visibility eye, flight
/// number, origin and destination, estimated times, the EFBs' profile and
/// state, the default-profile box and the button that opens the send-weather
/// dialog for the flight. A click elsewhere on the row runs the click callback.
class FlightWindowHeader : public Window {
public:
    static constexpr double HEIGHT_MM = 14.0;
    static constexpr double BUTTON_HEIGHT_MM = 8.18;
    static constexpr double FLIGHT_NUMBER_TEXT_MM = 4.43;
    static constexpr double TEXT_MM = 3.544;
    /// How long a completed uplink keeps its icon.
    static constexpr std::int64_t COMPLETED_ICON_SECONDS = 300;
    static constexpr const char* NOT_AVAILABLE = "N/A";

    explicit FlightWindowHeader(const std::string& flightKey);
    ~FlightWindowHeader() override;

    std::string className() const override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    void setFlight(const FlightData& data);
    void setClickCallback(std::function<void()> callback) { mClickCallback = std::move(callback); }
    /// Where the default-profile box marks the profile modified; the process-wide one by default.
    void setProfileServices(ProfileServices services) { mProfileServices = std::move(services); }
    /// Where the upload button finds the send-to-one dialog; none when there is none.
    using SendDialogSource = std::function<SendWeatherToOne*()>;
    /// The window manager's dialog by default.
    void setSendDialogSource(SendDialogSource source) { mSendDialogSource = std::move(source); }

    /// The icon's state code (0 none, 1 completed, 2-4 pending, 5-7 error).
    int getStateCode() const { return mStateCode; }
    /// Absent while the state has no icon.
    const Icon* getStateIcon() const { return mStateIcon.get(); }
    /// As the user's click on the upload button does.
    void upload();

    LabelText& getFlightNumberLabel() { return mFlightNumber; }
    LabelText& getOriginLabel() { return mOrigin; }
    LabelText& getDestinationLabel() { return mDestination; }
    LabelText& getEtdLabel() { return mEtd; }
    LabelText& getEtaLabel() { return mEta; }
    LabelText& getProfileLabel() { return mProfile; }
    const std::shared_ptr<MultiCheckbox>& getProfileBox() const { return mProfileBox; }
    const std::shared_ptr<MultiIconButton>& getVisibilityToggle() const { return mVisibilityToggle; }
    IconButton& getUploadButton() { return mUploadButton; }

private:
    static int stateCodeOf(const FlightEntry& flight);
    static std::string timeText(const std::string& dateTime);
    void showStateIcon(int code);
    void onVisibilityToggled();
    void onProfileBoxChanged(bool checked);
    FlightManager* flightManager() const;

    BorderedRoundedRect mBackground;
    LabelText mFlightNumber;
    LabelText mOrigin;
    LabelText mDestination;
    LabelText mEtd;
    LabelText mEta;
    LabelText mProfile;
    std::unique_ptr<Icon> mStateIcon;
    std::shared_ptr<MultiCheckbox> mProfileBox;
    std::shared_ptr<MultiIconButton> mVisibilityToggle;
    std::string mProfileText;
    IconButton mUploadButton;
    std::function<void()> mClickCallback;
    int mStateCode = 0;
    const std::string mFlightKey;
    ProfileServices mProfileServices = ProfileServices::global();
    SendDialogSource mSendDialogSource;
};

}  // namespace Gui
