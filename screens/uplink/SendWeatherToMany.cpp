/*
 * Lets the dispatcher send a profile and a message to a list of flights, and reports one of two
 * controller buttons chosen by the send mode. setSendMode() only stores the mode and marks the
 * layout dirty, so the texts follow in layout(), whereas send() reads the mode directly. The Send
 * button is enabled only while the flight list has entries, which is checked on every change of
 * the list and on show().
 */
#include "screens/uplink/SendWeatherToMany.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>
#include <stdexcept>

namespace Gui {

namespace {

using zuz::modules::DRAW;
// The controller's button identifiers: a single uplink or periodic settings to the listed flights.
constexpr int kSendWeather = 9;
constexpr int kSendSettings = 10;

}  // namespace

SendWeatherToMany::SendWeatherToMany(DispatcherController* controller, ProfileServices services)
    : WeatherDialogWithFlights(controller, std::move(services)),
      mCancelButton("Cancel", makeButtonStyle(), [this] { hide(); }),
      mSendButton("Send Wx", makeMainButtonStyle(), [this] { send(); }) {
    setTitle("Send Weather");
    mCancelButton.setRoundCorners(false);
    mSendButton.setRoundCorners(false);
    mEstimateLabel.setAlignment(1, 1);
    mFlightNumbersGroup.setOnChange([this] { updateSendButton(); });
    // The callback covers later changes; this call sets the button for the list as it is at
    // construction.
    updateSendButton();
    build();
}

std::string SendWeatherToMany::className() const {
    return "SendWeatherToMany";
}

void SendWeatherToMany::removeAllChildren() {
    mMessageGroup.removeAllChildren();
    WeatherDialogWithFlights::removeAllChildren();
}

void SendWeatherToMany::build() {
    removeAllChildren();
    WeatherDialogWithFlights::buildChildren();
    mMessageGroup.addChildren();
    addChild(&mMessageGroup);
    addChild(&mEstimateLabel);
    addChild(&mCancelButton);
    addChild(&mSendButton);
    attachGroups();
    mLayoutDirty = true;
}

void SendWeatherToMany::setSendMode(int mode) {
    mSendMode = mode;
    mLayoutDirty = true;
}

void SendWeatherToMany::updateSendButton() {
    mSendButton.setEnabled(!mFlightNumbersGroup.isEmpty());
}

void SendWeatherToMany::show() {
    if (isVisible()) {
        return;
    }
    WeatherDialogWithFlights::show();
    updateSendButton();
    updateUplinkEstimate();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "SendWeatherToMany shown.");
}

void SendWeatherToMany::hide() {
    WeatherDialogWithFlights::hide();
    // Every opening starts with an empty message.
    mMessageGroup.setText("");
}

// An unknown mode throws before anything is reported or hidden, so the dialog stays open and keeps
// its message.
void SendWeatherToMany::send() {
    int identifier = 0;
    if (mSendMode == SETTINGS) {
        identifier = kSendSettings;
    } else if (mSendMode == WEATHER) {
        identifier = kSendWeather;
    } else {
        throw std::runtime_error("Unknown dispatcher send mode!");
    }
    // Must come before hide(), which empties the message that the controller reads back.
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->ButtonPressed(identifier);
    }
    hide();
}

int SendWeatherToMany::layout() {
    const bool settings = mSendMode == SETTINGS;
    setTitle(settings ? "Send Settings" : "Send Weather");
    mAutoUpdateGroup.setVisible(settings);
    mSendButton.setText(settings ? "Send Settings" : "Send Wx");
    mAreaGroup.setRouteColors(GuiColors::selectedFlight, NamedColors::white);
    layoutTitle();
    const int preferred = WeatherDialogWithFlights::layout();

    const int m = mMargin;
    const int h = m / 2;
    const int top = getContentTop();
    const int b = mmToPx(BUTTON_HEIGHT_MM);
    const int labelHeight = mEstimateLabel.getLineHeight() + m;
    const int left = 2 * m + mAreaGroup.height() + mMessageGroup.getPreferredHeight();
    const int right = mObservationsGroup.height() + mForecastsGroup.height() +
                      (settings ? mAutoUpdateGroup.getPreferredHeight() + 3 * m : 2 * m);
    // The flight list gets the height that the other parts leave over. With mHeight 900, top -40,
    // m 10, b 30, labelHeight 30, a taller column of 300 and a profile list of 150, that is 900 -
    // 40 - 40 - 30 - 30 - 20 - 300 - 150 = 290.
    const int flightsHeight = mHeight + top - 4 * m - b - labelHeight - 2 * m - std::max(left, right) -
                              mProfileListGroup.getPreferredHeight();
    layoutProfilesAndFlights(top - m, flightsHeight, false);

    mMessageGroup.setSize(mAreaGroup.width(), mMessageGroup.getPreferredHeight());
    mMessageGroup.setPosition(m, mAreaGroup.getPositionY() - mAreaGroup.height() - m);
    // The cast gives both branches the type const Window, so the reference binds to either group
    // without a copy. In settings mode the automatic update group stands in for the forecasts as
    // the one to measure.
    const Window& products = settings ? static_cast<const Window&>(mAutoUpdateGroup) : mForecastsGroup;
    // Positions grow more negative downwards, so the smaller value is the column that reaches
    // lower, and the label goes half a margin below it.
    const int lowest = std::min(products.getPositionY() - products.height(),
                                mMessageGroup.getPositionY() - mMessageGroup.height());
    mEstimateLabel.setSize(mWidth - 2 * m, labelHeight);
    mEstimateLabel.setPosition(m, lowest - h);
    layoutButtonRow({&mCancelButton, &mSendButton}, -mHeight + m + b);
    return preferred;
}

}  // namespace Gui
