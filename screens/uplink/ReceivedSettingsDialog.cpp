/*
 * Shows a dispatcher's settings in editable groups and turns the crew's answer into a controller
 * button. setReceivedSettings() fills the groups, keeps a copy for comparison and picks the mode;
 * layout() then takes the title and the visibility of the automatic update group from that mode.
 * uplink() hides the dialog, writes the groups into the download settings and only then reports
 * the button, while cancel() reports without writing.
 */
#include "screens/uplink/ReceivedSettingsDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "services/dispatcher/WeatherProfile.h"
#include "weather/download/WxDownloadSettings.h"

#include <algorithm>
#include <string>

namespace Gui {

namespace {

using zuz::modules::DRAW;
// The controller's button identifiers of the crew's answer.
constexpr int kAcceptOnce = 0;
constexpr int kDeclineOnce = 1;
constexpr int kAcceptPeriodic = 2;
constexpr int kDeclinePeriodic = 3;
constexpr int kAcceptPeriodicChanged = 4;

void pressButton(int identifier) {
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->ButtonPressed(identifier);
    }
}

}  // namespace

ReceivedSettingsDialog::ReceivedSettingsDialog()
    : mCancelButton("Cancel", makeButtonStyle(), [this] { cancel(); }),
      mUplinkButton("Uplink", makeMainButtonStyle(), [this] { uplink(); }) {
    setTitle("Settings Received from AOC");
    mCancelButton.setRoundCorners(false);
    mUplinkButton.setRoundCorners(false);
    mEstimateLabel.setAlignment(1, 1);
    mMessage.setEditable(false);
    // The dispatcher's words as sent: the field's capitals are for typing, not for showing.
    mMessage.getTextField().setUpperCaseMode(0);
    build();
}

std::string ReceivedSettingsDialog::className() const {
    return "ReceivedSettingsDialog";
}

void ReceivedSettingsDialog::removeAllChildren() {
    mMessage.removeAllChildren();
    WeatherDialogBase::removeAllChildren();
}

// Clears the children first, because refresh() runs this again on a dialog that already has them.
void ReceivedSettingsDialog::build() {
    removeAllChildren();
    WeatherDialogBase::buildChildren();
    mMessage.addChildren();
    addChild(&mMessage);
    addChild(&mEstimateLabel);
    addChild(&mCancelButton);
    addChild(&mUplinkButton);
    attachGroups();
    mLayoutDirty = true;
}

void ReceivedSettingsDialog::refresh() {
    WeatherDialogBase::refresh();
    build();
}

void ReceivedSettingsDialog::show() {
    ModalWindow::show();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "ReceivedSettingsDialog shown.");
}


// The subType only chooses the mode. Any value other than "periodic" or "once" is logged and
// leaves mMode as it was; the groups and mReceivedSettings are filled by then.
void ReceivedSettingsDialog::setReceivedSettings(const WeatherProfile& profile) {
    const zuz::com::UplinkWxSettings& settings = profile;
    applySettings(settings);
    mAutoUpdateGroup.loadFromProfile(profile);
    mMessage.setText(profile.infoMessage);
    updateUplinkEstimate();
    mReceivedSettings = settings;
    if (profile.subType == "periodic") {
        mMode = PERIODIC;
    } else if (profile.subType == "once") {
        mMode = ONCE;
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "ReceivedSettingsDialog: unknown profile subType");
        return;
    }
    mLayoutDirty = true;
}

// Collects the values now in the groups and compares them as a whole with the copy kept on
// arrival, so a change that the crew took back counts as no change.
bool ReceivedSettingsDialog::isChangedByCrew() const {
    zuz::com::UplinkWxSettings shown;
    collectSettings(shown);
    return !(shown == mReceivedSettings);
}

void ReceivedSettingsDialog::uplink() {
    hide();
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    WxDownloadSettings* settings = delegate != nullptr ? delegate->getWxDownloadSettings() : nullptr;
    if (settings != nullptr) {
        // The connection in use is the crew's; the dialog never shows it, so a single uplink keeps it.
        const std::string connectionType = settings->currentSettings().connectionType;
        // A single uplink goes into the second set so that the crew's own settings survive it.
        settings->setSelector(mMode == PERIODIC);
        // currentSettings() now gives the second set, which is why the connection type was copied
        // before the switch.
        if (mMode == ONCE) {
            settings->currentSettings().connectionType = connectionType;
        }
    }
    if (mMode == PERIODIC) {
        mAutoUpdateGroup.saveToDownloadSettings();
    }
    mAreaGroup.saveToDownloadSettings();
    writeProductsToDownloadSettings();
    // Only a periodic answer tells the controller whether the crew altered the settings; a single
    // uplink reports 0 either way.
    if (mMode == PERIODIC) {
        pressButton(isChangedByCrew() ? kAcceptPeriodicChanged : kAcceptPeriodic);
    } else {
        pressButton(kAcceptOnce);
    }
}

void ReceivedSettingsDialog::cancel() {
    hide();
    pressButton(mMode == PERIODIC ? kDeclinePeriodic : kDeclineOnce);
}

int ReceivedSettingsDialog::layout() {
    setTitle(mMode == PERIODIC ? "Weather Settings from Dispatcher" : "Single Weather Uplink from Dispatcher");
    mAutoUpdateGroup.setVisible(mMode == PERIODIC);
    layoutTitle();
    const int m = mMargin;
    const int top = getContentTop();
    const int b = mmToPx(BUTTON_HEIGHT_MM);
    const int width = preferredWidth();
    const int rightX = width - m - mObservationsGroup.width();
    const int productsHeight = mObservationsGroup.height() + mForecastsGroup.height();
    const int maxHeight = std::max(mAreaGroup.height(), productsHeight);
    const int autoUpdateHeight = mAutoUpdateGroup.getPreferredHeight();
    // Positions run downwards from 0 into negative values, and y1 is the lower end of the taller
    // column. With top -20, m 10, area 200, products 260 and automatic update 50 it is -20 - 10 -
    // 270 - 50 = -350.
    const int y1 = top - m - (maxHeight + m) - autoUpdateHeight;
    const int yButtons = y1 - m - b;
    const int height = 2 * m + 2 * b - y1;
    Window::setSize(width, height);
    const int preferred = ModalWindow::layout();
    centerInParent();

    mAreaGroup.setPosition(m, top);
    mMessage.setPosition(m, top - m - mAreaGroup.height());
    // Stretches the message down to y1. With the same numbers it starts at -230 and is 50 + 260 +
    // 10 - 200 = 120 high, so it ends at -350.
    mMessage.setSize(mAreaGroup.width(), autoUpdateHeight + maxHeight + m - mAreaGroup.height());
    mObservationsGroup.setPosition(rightX, top);
    mForecastsGroup.setPosition(rightX, top - mObservationsGroup.height() - m);
    mAutoUpdateGroup.setSize(mForecastsGroup.width(), autoUpdateHeight);
    mAutoUpdateGroup.setPosition(rightX, mForecastsGroup.getPositionY() - mForecastsGroup.height() - m);
    mObservationsGroup.screenResized(width, height);
    mForecastsGroup.screenResized(width, height);
    mEstimateLabel.setPosition(m, y1);
    mEstimateLabel.setSize(width - 2 * m, b);
    layoutButtonRow({&mCancelButton, &mUplinkButton}, yButtons);
    return preferred;
}

}  // namespace Gui
