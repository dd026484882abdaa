/*
 * Lets the crew edit their own download settings and confirm or cancel them. show() puts the
 * crew's set in force and loads the groups from it; uplink() writes the groups back to that set,
 * records usage and reports the button last, while cancel() writes none of the groups back.
 * Product availability and connection types are worked out on the first show() that finds them
 * empty and again on refresh(). A missing delegate or missing settings make the steps that need
 * them do nothing.
 */
#include "screens/uplink/SettingsDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "screens/uplink/DownloadSettingsAccess.h"
#include "weather/download/WxDownloadSettings.h"

#include <algorithm>
#include <vector>

namespace Gui {

namespace {

using zuz::modules::DRAW;
constexpr int kConfirmSettings = 0;
constexpr int kCancelSettings = 1;
constexpr int kBroadband = 0;
constexpr int kAcars = 1;
constexpr int kAircraftCom = 2;

void pressButton(int identifier) {
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->ButtonPressed(identifier);
    }
}

}  // namespace

SettingsDialog::SettingsDialog()
    : mUplinkButton("Uplink", makeMainButtonStyle(), [this] { uplink(); }),
      mCancelButton("Cancel", makeButtonStyle(), [this] { cancel(); }) {
    setTitle(TITLE);
    mUplinkButton.setRoundCorners(false);
    mCancelButton.setRoundCorners(false);
    mEstimateLabel.setAlignment(1, 1);
    buildChildren();
}

std::string SettingsDialog::className() const {
    return "SettingsDialog";
}

void SettingsDialog::removeAllChildren() {
    WeatherDialogBase::removeAllChildren();
    mConnectionType.removeAllChildren();
}

// Runs again from refresh() and refreshConnectionTypes(), so it starts by removing the children
// that are already there.
void SettingsDialog::buildChildren() {
    removeAllChildren();
    WeatherDialogBase::buildChildren();
    mConnectionType.addChildren();
    addChild(&mConnectionType);
    addChild(&mEstimateLabel);
    addChild(&mUplinkButton);
    addChild(&mCancelButton);
    attachGroups();
    mConnectionType.attachPopup(this);
    mLayoutDirty = true;
}

void SettingsDialog::show() {
    // Waiting in the queue is as good as shown: loading again would put the stored area back over the tiles the
    // controller chose along the route, and the crew would confirm those without a word.
    if (isVisible() || isQueued()) {
        return;
    }
    ModalWindow::show();
    // A dispatcher's single uplink may have left its own set in force; the crew edits theirs.
    selectCrewSettings();
    // The flag works once: this opening keeps the tiles now in the area group, and the next one
    // loads the stored tiles again.
    if (mKeepAreaOnNextShow) {
        mKeepAreaOnNextShow = false;
    } else {
        mAreaGroup.loadFromDownloadSettings();
    }
    loadFromDownloadSettings();
    // Empty means that no availability has been recorded yet. The result is written back at once,
    // so the stored products match the groups before the crew confirms anything.
    if (lastAvailability.empty()) {
        updateProductAvailability();
        writeProductsToDownloadSettings();
    }
    // updateConnectionTypes() always leaves at least one entry, so this is true only before its
    // first run.
    if (mOfferedConnectionTypes.empty()) {
        updateConnectionTypes();
    }
    updateUplinkEstimate();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "SettingsDialog shown.");
}

void SettingsDialog::refresh() {
    WeatherDialogBase::refresh();
    buildChildren();
    // The groups are compared after the rebuild, and the stored products are written only if some
    // availability changed.
    const bool changed = updateProductAvailability();
    updateConnectionTypes();
    if (changed) {
        writeProductsToDownloadSettings();
    }
}

int SettingsDialog::layout() {
    layoutTitle();
    const int m = mMargin;
    const int top = getContentTop();
    const int buttonHeight = mmToPx(BUTTON_HEIGHT_MM);
    const int width = preferredWidth();
    const int autoUpdateHeight = mAutoUpdateGroup.getPreferredHeight();
    const int leftHeight = mAreaGroup.height() + autoUpdateHeight;
    const int rightHeight = mObservationsGroup.height() + mForecastsGroup.height();
    // Lower end of the taller column, with positions running downwards into negative values. With
    // top -20, m 10 and columns of 300 and 280 it is -20 - 10 - 300 = -330; a button height of 30
    // then gives a dialog height of 30 + 60 + 330 = 420.
    const int columnsEnd = top - m - std::max(leftHeight, rightHeight);
    const int height = 3 * m + 2 * buttonHeight - columnsEnd;
    Window::setSize(width, height);
    const int preferred = ModalWindow::layout();
    centerInParent();

    mAutoUpdateGroup.setSize(mmToPx(LEFT_COLUMN_MM) - m, autoUpdateHeight);
    mAutoUpdateGroup.setPosition(m, top);
    mConnectionType.setPosition(mmToPx(LEFT_COLUMN_MM) + m, top);
    mAreaGroup.setPosition(m, top - autoUpdateHeight - m);
    mObservationsGroup.setPosition(mAreaGroup.width() + 2 * m, top);
    mForecastsGroup.setPosition(mAreaGroup.width() + 2 * m, top - mObservationsGroup.height() - m);
    mObservationsGroup.screenResized(width, height);
    mForecastsGroup.screenResized(width, height);
    mEstimateLabel.setPosition(0, columnsEnd);
    mEstimateLabel.setSize(width, buttonHeight);
    // With those numbers the row is placed at 10 + 30 - 420 = -380. The label above it covers -330
    // to -360, and a margin of 10 remains under buttons 30 high.
    layoutButtonRow({&mCancelButton, &mUplinkButton}, m + buttonHeight - height);
    return preferred;
}

// Fills every group except the area, which show() loads separately so that it can keep tiles
// already chosen. Without settings the groups stay unchanged.
void SettingsDialog::loadFromDownloadSettings() {
    const WxDownloadValues* settings = currentDownloadSettings("SettingsDialog::loadFromDownloadSettings");
    if (settings == nullptr) {
        return;
    }
    int observationsOffset = 0;
    int forecastsOffset = 0;
    for (const WxProductChoice& choice : settings->products) {
        for (const ProductEntry& entry : mProductEntries) {
            if (entry.productId.value != choice.productId) {
                continue;
            }
            if (entry.checkBox != nullptr) {
                entry.checkBox->setChecked(choice.enabled, true);
            }
            // Each group has one time offset for all its products, so the furthest one wins:
            // stored minutes of -30, 0 and 60 give -30 for observations and 60 for forecasts. Both
            // start at 0, which keeps the first from going above it and the second from going
            // below. Disabled products count as well.
            observationsOffset = std::min(observationsOffset, choice.minutes);
            forecastsOffset = std::max(forecastsOffset, choice.minutes);
        }
    }
    mObservationsGroup.setRelatedAirportsChecked(settings->favoriteAirports);
    mObservationsGroup.selectNearestOffset(observationsOffset);
    mForecastsGroup.selectNearestOffset(forecastsOffset);
    mAutoUpdateGroup.loadFromDownloadSettings();
    mConnectionType.loadFromDownloadSettings();
}

// Returns true if either group reports a change for at least one product. The related airports are
// updated even without settings.
bool SettingsDialog::updateProductAvailability() {
    bool changed = false;
    if (const WxDownloadValues* settings = currentDownloadSettings("SettingsDialog::updateProductAvailability")) {
        for (const WxProductChoice& choice : settings->products) {
            // The forecasts group is asked only when the observations group reports no change for
            // this product.
            if (mObservationsGroup.updateAvailability(choice, lastAvailability) ||
                mForecastsGroup.updateAvailability(choice, lastAvailability)) {
                changed = true;
            }
        }
        mObservationsGroup.setRelatedAirportsChecked(settings->favoriteAirports);
    }
    mObservationsGroup.updateRelatedAirportsAvailability();
    return changed;
}

// With the Airbus adapter, aircraft communication is the only type offered. Otherwise broadband is
// always offered, and ACARS only if a delegate exists, its first state flag is set and the
// customization allows it; with all three, the types 0 and 1 are offered. A missing Services
// instance counts as no adapter.
void SettingsDialog::updateConnectionTypes() {
    mOfferedConnectionTypes.clear();
    const Services* services = Services::existingInstance();
    const bool aircraftCom = services != nullptr && services->isAirbusClass2Adapter();
    mOfferedConnectionTypes[kAircraftCom] = aircraftCom;
    if (!aircraftCom) {
        ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
        mOfferedConnectionTypes[kBroadband] = true;
        mOfferedConnectionTypes[kAcars] = delegate != nullptr && delegate->isFirstStateFlagSet() &&
                                          getCustomizationBool("connection.acars.enabled");
    }
    std::vector<int> offered;
    for (const auto& [id, on] : mOfferedConnectionTypes) {
        if (on) {
            offered.push_back(id);
        }
    }
    mConnectionType.setAvailableTypes(offered);
}

void SettingsDialog::refreshConnectionTypes() {
    // The rebuild comes first, so the connection group has its children again when the offered
    // types are set.
    buildChildren();
    updateConnectionTypes();
}

void SettingsDialog::showIf(bool show) {
    if (show) {
        this->show();
    }
}

void SettingsDialog::uplink() {
    hide();
    // Writing into a dispatcher's set would be lost when the crew's set is put back in force below.
    selectCrewSettings();
    mAreaGroup.saveToDownloadSettings();
    mAutoUpdateGroup.saveToDownloadSettings();
    mConnectionType.saveToDownloadSettings();
    writeProductsToDownloadSettings();
    // Reads the stored settings, so it has to run after the groups are saved.
    recordUsage();
    selectCrewSettings();
    // Reported last, when the settings are complete and the crew's set is in force.
    pressButton(kConfirmSettings);
}

void SettingsDialog::cancel() {
    hide();
    pressButton(kCancelSettings);
}

void SettingsDialog::setUplinkEnabled(bool enabled) {
    mUplinkEnabled = enabled;
    mUplinkButton.setEnabled(enabled);
}

void SettingsDialog::clearFlightList() {
    mTargetFlightPlanId.clear();
    clearRoutes();
}

// Without a window manager the dialog counts as not queued, and show() goes ahead.
bool SettingsDialog::isQueued() {
    const WindowManager* manager = getWindowManager();
    return manager != nullptr && manager->isModalQueued(this);
}

// The selector value true stands for the crew's own set. Nothing changes when there is no delegate
// or it has no settings.
void SettingsDialog::selectCrewSettings() {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    if (WxDownloadSettings* settings = delegate != nullptr ? delegate->getWxDownloadSettings() : nullptr) {
        settings->setSelector(true);
    }
}

// Mixes two sources: the times and tiles come from the groups on screen, the automatic update and
// the products from the stored settings. Nothing is tracked without stored settings.
void SettingsDialog::recordUsage() {
    const WxDownloadValues* settings = currentDownloadSettings("SettingsDialog::recordUsage");
    if (settings == nullptr) {
        return;
    }
    UsageEventTracker& tracker = UsageEventTracker::getInstance();
    tracker.trackObservationTime(mObservationsGroup.getSelectedMinutes());
    tracker.trackForecastTime(mForecastsGroup.getSelectedMinutes());
    tracker.trackAutoUpdate(settings->autoUpdate, settings->fetchMinutes);
    std::map<int, bool> products;
    for (const WxProductChoice& choice : settings->products) {
        // If a product identifier occurs twice, the later choice is the one reported.
        products[choice.productId] = choice.enabled;
    }
    tracker.trackProductsConfiguration(products);
    tracker.trackTilesConfiguration(mAreaGroup.getSelectedTiles());
}

}  // namespace Gui
