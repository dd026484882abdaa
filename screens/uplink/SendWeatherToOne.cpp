/*
 * Sends the current profile and a message to one aircraft by reporting one of two controller
 * buttons and then hiding. setTarget() stores the flight identifier and raises mTargetsChanged;
 * the lookup of the flight number and the display of its route are left to refreshTargets().
 * Whether the send buttons are enabled depends on the profiles manager and is worked out again on
 * every update() and refresh().
 */
#include "screens/uplink/SendWeatherToOne.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "services/dispatcher/IProfilesManager.h"

#include <algorithm>

namespace Gui {

namespace {

using zuz::modules::DRAW;
// The controller's button identifiers: a single uplink or periodic settings to the one aircraft.
constexpr int kSendWeather = 7;
constexpr int kSendSettings = 8;

}  // namespace

SendWeatherToOne::SendWeatherToOne(DispatcherController* controller, ProfileServices services)
    : WeatherDialogWithProfiles(controller, std::move(services)),
      mCancelButton("Cancel", makeButtonStyle(), [this] { hide(); }),
      mSendWxButton("Send Wx", makeMainButtonStyle(), [this] { sendWeather(); }),
      mSendSettingsButton("Send Settings", makeMainButtonStyle(), [this] { sendSettings(); }) {
    setTitle(PLACEHOLDER_TITLE);
    mCancelButton.setRoundCorners(false);
    mSendWxButton.setRoundCorners(false);
    mSendSettingsButton.setRoundCorners(false);
    mEstimateLabel.setAlignment(1, 1);
    build();
}

std::string SendWeatherToOne::className() const {
    return "SendWeatherToOne";
}

void SendWeatherToOne::removeAllChildren() {
    mMessageGroup.removeAllChildren();
    WeatherDialogWithProfiles::removeAllChildren();
}

void SendWeatherToOne::build() {
    removeAllChildren();
    WeatherDialogWithProfiles::buildChildren();
    mMessageGroup.addChildren();
    addChild(&mMessageGroup);
    addChild(&mEstimateLabel);
    addChild(&mSendSettingsButton);
    addChild(&mSendWxButton);
    addChild(&mCancelButton);
    attachGroups();
    mLayoutDirty = true;
}

void SendWeatherToOne::refresh() {
    WeatherDialogWithProfiles::refresh();
    // The buttons are evaluated after the rebuild, so a refreshed dialog does not wait for the
    // next update() to show their state.
    build();
    updateSendButtons();
}

void SendWeatherToOne::update(double seconds) {
    WeatherDialogWithProfiles::update(seconds);
    // Polled here because the active profile, or whether it is modified, can change while the
    // dialog is open.
    updateSendButtons();
}

void SendWeatherToOne::show() {
    // A second call while the dialog is visible does nothing, so the base class's show() and the
    // log entry are not repeated.
    if (isVisible()) {
        return;
    }
    WeatherDialogWithProfiles::show();
    updateUplinkEstimate();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "SendWeatherToOne shown.");
}

void SendWeatherToOne::hide() {
    WeatherDialogWithProfiles::hide();
    // Every opening starts with an empty message.
    mMessageGroup.setText("");
}

// Also usable before the flight manager exists, as no lookup happens here. The identifier goes
// into the title as it is.
void SendWeatherToOne::setTarget(const std::string& target) {
    mTarget = target;
    setTitle(TITLE_PREFIX + target);
    mTargetsChanged.store(true);
}

void SendWeatherToOne::updateSendButtons() {
    bool enabled = true;
    // Without a profiles manager both buttons stay enabled. Otherwise only the default profile in
    // its unmodified state disables them: the default with changes, or another active profile,
    // enables them. The shared pointer keeps the manager alive through the three queries.
    if (const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager()) {
        enabled = profiles->getActiveProfileId() != profiles->getDefaultProfileId() ||
                  profiles->isActiveProfileModified();
    }
    mSendWxButton.setEnabled(enabled);
    mSendSettingsButton.setEnabled(enabled);
}

void SendWeatherToOne::refreshTargets() {
    FlightManager* flights = getFlightManager();
    // Without a flight manager the routes already shown stay as they are.
    if (flights == nullptr) {
        return;
    }
    // An empty target skips the lookup and passes on an empty number.
    const std::string number = mTarget.empty() ? std::string() : flights->findFlightNumberOfFlightId(mTarget);
    showRoutesOfFlights(number);
}

void SendWeatherToOne::sendWeather() {
    sendAs(kSendWeather);
}

void SendWeatherToOne::sendSettings() {
    sendAs(kSendSettings);
}

// Both send buttons end here. The report must come before hide(), because hide() empties the
// message that the controller reads back for this identifier.
void SendWeatherToOne::sendAs(int identifier) {
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->ButtonPressed(identifier);
    }
    hide();
}

int SendWeatherToOne::layout() {
    mAreaGroup.setRouteColors(GuiColors::selectedFlight, NamedColors::white);
    layoutTitle();
    const int m = mMargin;
    const int h = m / 2;
    const int top = getContentTop();
    const int b = mmToPx(BUTTON_HEIGHT_MM);
    const int labelHeight = mEstimateLabel.getLineHeight() + m;
    const int profilesHeight = mProfileListGroup.getPreferredHeight();
    const int autoUpdateHeight = mAutoUpdateGroup.getPreferredHeight();
    const int left = mAreaGroup.height() + mMessageGroup.getPreferredHeight() + profilesHeight + 3 * m;
    const int right = mForecastsGroup.height() + mObservationsGroup.height() + autoUpdateHeight + 3 * m;
    const int width = preferredWidth();
    // top is subtracted because it lies at or below 0. With left 460, right 340, m 10, top -40, b
    // 30 and labelHeight 30 the dialog becomes 460 + 20 + 40 + 30 + 30 = 580 high.
    const int height = std::max(left, right) + 2 * m - top + b + labelHeight;
    Window::setSize(width, height);
    const int preferred = WeatherDialogWithProfiles::layout();
    centerInParent();

    mProfileListGroup.setSize(mAreaGroup.width(), profilesHeight);
    mProfileListGroup.setPosition(m, top - m);
    // The first value is one margin below the profile list, the second level with its upper edge.
    // With top -40, m 10 and a list of 150 they are -210 and -50.
    layoutGroups(top - m - profilesHeight - m, top - m);
    mMessageGroup.setSize(mAreaGroup.width(), mMessageGroup.getPreferredHeight());
    // Reads the area group's position, so it has to follow layoutGroups().
    mMessageGroup.setPosition(m, mAreaGroup.getPositionY() - mAreaGroup.height() - m);
    mAutoUpdateGroup.setSize(mForecastsGroup.width(), autoUpdateHeight);
    mAutoUpdateGroup.setPosition(mForecastsGroup.getPosition().x,
                                 mForecastsGroup.getPositionY() - mForecastsGroup.height() - m);
    const int lowest = std::min(mAutoUpdateGroup.getPositionY() - autoUpdateHeight,
                                mMessageGroup.getPositionY() - mMessageGroup.height());
    mEstimateLabel.setSize(mWidth - 2 * m, labelHeight);
    mEstimateLabel.setPosition(m, lowest - h);
    layoutButtonRow({&mCancelButton, &mSendWxButton, &mSendSettingsButton}, -mHeight + m + b);
    return preferred;
}

}  // namespace Gui
