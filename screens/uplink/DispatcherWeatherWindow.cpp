/*
 * Shows the active weather profile and lets the user change it through a profile list, two groups
 * of product switches, a timer and two send buttons. A product switched by the user goes first to
 * that product's lines, then marks the profile modified, then reaches the controller. Changes made
 * elsewhere come back through update(), which reloads the profile list before the selection in it,
 * and then the lines and the timer.
 */
#include "screens/uplink/DispatcherWeatherWindow.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ComboBoxWidth.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/DispatcherController.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/uplink/SendWeatherToMany.h"
#include "services/dispatcher/IProfilesManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace Gui {

DispatcherWeatherWindow::DispatcherWeatherWindow(DispatcherController* controller, ProfileServices services)
    : IssueTimeBase("Wx Overlays / Issue Time"), mServices(std::move(services)), mProfileLabel("Profile"),
      mObservations("Observations", controller), mForecasts("Forecasts", controller), mTimer(controller),
      mSendWx("Send Wx", makeMainButtonStyle(), [this] { openSendDialog(SendWeatherToMany::WEATHER); }),
      mSendSettings("Send Settings", makeMainButtonStyle(), [this] { openSendDialog(SendWeatherToMany::SETTINGS); }),
      mController(controller) {
    setBackgroundColor(GuiColors::modalDialogBackground);
    mSendWx.setRoundCorners(false);
    mSendSettings.setRoundCorners(false);
    for (Window* child : std::initializer_list<Window*>{&mProfileLabel, &mProfileCombo, &mObservations, &mForecasts,
                                                        &mSendWx, &mTimer, &mSendSettings}) {
        addChild(child);
    }
    // The lists open over the whole panel, not clipped by their groups.
    mProfileCombo.attachPopup(this);
    mTimer.attachPopup(this);
    mProfileCombo.setOnSelectionChanged([this](const std::string& key) { onProfilePicked(key); });
    mTimer.setOnUserChange([this] { markModified(); });
    const auto switched = [this](int productId, bool on) { onProductSwitched(productId, on); };
    mObservations.setProducts({0, 1, 2, 5, 10}, &timeHelper(), switched);
    mForecasts.setProducts({7, 6, 8, 9, 4}, &timeHelper(), switched);
    // The services are given the atomic flags themselves. These start true, so the first update()
    // loads everything even if no notification has come.
    mActiveProfileHandle = mServices.listen(DispatcherController::kActiveProfileNotification, mActiveProfileChanged);
    mProfileListHandle = mServices.listen(DispatcherController::kProfileListNotification, mProfileListChanged);
    if (mController != nullptr) {
        mController->addObserver(this);
    }
}

DispatcherWeatherWindow::~DispatcherWeatherWindow() {
    // Whatever could still reach this object is cut off before its members go: the controller
    // knows it as an observer and the services refer to its flags. The controller is used here, so
    // it must outlive the window.
    unbind();
    if (mController != nullptr) {
        mController->removeObserver(this);
    }
    mServices.unlisten(DispatcherController::kActiveProfileNotification, mActiveProfileHandle);
    mServices.unlisten(DispatcherController::kProfileListNotification, mProfileListHandle);
}

std::string DispatcherWeatherWindow::className() const {
    return "DispatcherWeatherWindow";
}

void DispatcherWeatherWindow::draw() {
    std::lock_guard lock(windowMutex());
    IssueTimeBase::draw();
}

void DispatcherWeatherWindow::update(double seconds) {
    IssueTimeBase::update(seconds);
    // exchange() reads and clears in one step, so a notification that comes during the reload sets
    // the flag again and is handled by the next update.
    if (mProfileListChanged.exchange(false)) {
        reloadProfileList();
        // The selection is shown next anyway, so a pending change is dropped. Clearing before
        // showing keeps one that arrives meanwhile.
        mActiveProfileChanged = false;
        showActiveProfile();
    }
    if (mActiveProfileChanged.exchange(false)) {
        showActiveProfile();
    }
    if (mTimerChanged.exchange(false)) {
        mTimer.reloadFromController();
    }
}

void DispatcherWeatherWindow::reloadProfileList() {
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager();
    if (!profiles) {
        return;
    }
    std::map<std::string, WeatherProfile> list;
    profiles->getProfiles(list, false);
    mProfileCombo.setProfiles(list);
}

void DispatcherWeatherWindow::showActiveProfile() {
    if (const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager()) {
        if (profiles->isActiveProfileModified()) {
            mProfileCombo.selectProfile(profiles->getWorkingProfileId(), false);
        } else {
            // Activating the profile that is already active changes nothing in the manager.
            mProfileCombo.selectProfile(profiles->getActiveProfileId(), true);
        }
    }
    {
        // The lock covers the lines only and is released before the timer is reloaded.
        std::lock_guard lock(windowMutex());
        for (ProductGroup* group : {&mObservations, &mForecasts}) {
            for (const auto& line : group->getLines()) {
                line->reloadFromController();
            }
        }
    }
    mTimer.reloadFromController();
}

void DispatcherWeatherWindow::onChanged() {
    // Several calls before the next update() lead to a single reload.
    mTimerChanged = true;
}

void DispatcherWeatherWindow::setTimeSource(IWxDataManager* source) {
    IssueTimeBase::setTimeSource(source);
    // The lines may still show times of the previous source, so the products of both groups are
    // refreshed at once instead of at their next change.
    for (const ProductGroup* group : {&mObservations, &mForecasts}) {
        for (const int id : group->getProductIds()) {
            issueTimeChanged(id);
        }
    }
}

// Visits both groups to the end, because several lines can share a product id, as the radar's do.
// The action runs with the mutex held, so it should stay short and leave profile and controller
// calls to the caller, as onProductSwitched() does.
template <typename Action>
void DispatcherWeatherWindow::forEachLine(int productId, Action action) {
    std::lock_guard lock(windowMutex());
    for (ProductGroup* group : {&mObservations, &mForecasts}) {
        for (const auto& line : group->getLines()) {
            if (line->getProductId() == productId) {
                action(*line);
            }
        }
    }
}

void DispatcherWeatherWindow::issueTimeChanged(int productId) {
    forEachLine(productId, [](ProductLine& line) { line.refreshIssueTime(); });
}

void DispatcherWeatherWindow::setProductChecked(int productId, bool on) {
    forEachLine(productId, [on](ProductLine& line) { line.setChecked(on); });
}

bool DispatcherWeatherWindow::isProductChecked(int productId) {
    bool checked = false;
    bool found = false;
    forEachLine(productId, [&checked, &found](ProductLine& line) {
        // forEachLine() does not stop early, so this test keeps later lines from overwriting the
        // first one's answer.
        if (!found) {
            checked = line.getSwitch().isChecked();
            found = true;
        }
    });
    return checked;
}

void DispatcherWeatherWindow::onProductSwitched(int productId, bool on) {
    // The product's other lines (the radar's regions) follow its switch.
    setProductChecked(productId, on);
    // The mutex is free again here. The profile is marked before the controller changes, the same
    // order the timer keeps.
    markModified();
    if (mController != nullptr) {
        mController->setProductState(productId, on);
    }
}

void DispatcherWeatherWindow::markModified() {
    if (const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager()) {
        // Only the first change marks the profile; later ones find it modified already.
        if (!profiles->isActiveProfileModified()) {
            profiles->setActiveProfileModified();
        }
    }
}

void DispatcherWeatherWindow::onProfilePicked(const std::string& key) {
    if (mProfileCombo.isFocused()) {
        if (WindowManager* manager = getWindowManager()) {
            manager->setFocus(nullptr);
        }
    }
    if (const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager()) {
        // Nothing is reloaded here: the lines follow when update() next finds the active-profile
        // flag set.
        profiles->setActiveProfile(key);
    }
}

// Clears the focus, then takes the first way that exists: an opener, if set, replaces the dialog
// entirely. With neither an opener nor a ZavaWindowManager nothing opens.
void DispatcherWeatherWindow::openSendDialog(int mode) {
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(nullptr);
    }
    if (mSendOpener) {
        mSendOpener(mode);
        return;
    }
    if (auto* manager = dynamic_cast<ZavaWindowManager*>(getWindowManager())) {
        SendWeatherToMany& dialog = manager->getSendWeatherToMany();
        dialog.setSendMode(mode);
        dialog.show();
    }
}

// The width is the larger of WIDTH_MM and the widest row plus the side margins of layout(). With
// margin 4, a widest line of 300 needs 308 inside its group and 324 in the window. The height is
// fixed here, while layout() derives mHeight from the content.
Size DispatcherWeatherWindow::getPreferredSize() const {
    const auto [width, height] = mmToPxPair(WIDTH_MM, HEIGHT_MM);
    const int m = mMargin;
    const int row = mmToPx(ROW_HEIGHT_MM);
    int rowWidth = mProfileLabel.getTextWidth() + m + comboBoxWidthForItems(mProfileCombo.getCombo(), row);
    for (const ProductGroup* group : {&mObservations, &mForecasts}) {
        for (const auto& line : group->getLines()) {
            rowWidth = std::max(rowWidth, line->getPreferredWidth() + 2 * m);
        }
    }
    // The timer's width already includes its own margins, so none are added.
    rowWidth = std::max(rowWidth, mTimer.getPreferredWidth());
    return {std::max(width, rowWidth + 4 * m), height};
}

int DispatcherWeatherWindow::layout() {
    const int m = mMargin;
    const int row = mmToPx(ROW_HEIGHT_MM);
    const int button = mmToPx(BUTTON_WIDTH_MM);
    const int x = 2 * m;
    const int rowWidth = mWidth - 4 * m;
    // y falls downwards: each element is placed by its top edge, then y drops by its height and a
    // margin.
    int y = getContentTop() - m;

    const int labelWidth = mProfileLabel.getTextWidth();
    mProfileLabel.setPosition(x, y);
    mProfileLabel.setSize(labelWidth, row);
    mProfileCombo.setPosition(x + labelWidth + m, y);
    mProfileCombo.setSize(std::max(0, rowWidth - labelWidth - m), row);
    y -= row + m;

    for (ProductGroup* group : {&mObservations, &mForecasts}) {
        group->setPosition(x, y);
        group->setSize(rowWidth, group->getPreferredHeight());
        y -= group->height() + m;
    }
    // Buttons keep their width at the right end of their row.
    mSendWx.setPosition(x + rowWidth - button, y);
    mSendWx.setSize(button, row);
    y -= row + m;
    mTimer.setPosition(x, y);
    mTimer.setSize(rowWidth, mTimer.getPreferredHeight());
    y -= mTimer.height() + m;
    mSendSettings.setPosition(x + rowWidth - button, y);
    mSendSettings.setSize(button, row);
    // y is the top of the last row, so y - row is its bottom edge, below zero. With y = -400, row
    // 40 and margin 4 the height is 440 + 8 = 448.
    mHeight = -(y - row) + 2 * m;
    return IssueTimeBase::layout();
}

}  // namespace Gui
