/*
 * Manages the dispatcher's stored weather profiles: picking one loads it into the dialog's groups
 * and makes it active, and the buttons save, copy, rename or delete. Save acts at once, while the
 * other three open a sub-dialog over a backdrop, whose callbacks finish the work. A name already
 * in use leads through the shared override dialog, whose OK action is set anew for each use. The
 * profiles manager is fetched for each action and may be null, in which case the profile work is
 * skipped.
 */
#include "screens/uplink/DispatcherProfilesDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/platform/PlatformHelpers.h"
#include "services/dispatcher/IProfilesManager.h"
#include "services/dispatcher/WeatherProfile.h"

#include <algorithm>
#include <memory>

namespace Gui {

namespace {

using zuz::modules::DRAW;

}  // namespace

DispatcherProfilesDialog::DispatcherProfilesDialog(DispatcherController* controller, ProfileServices services,
                                                   const std::string& storeFolder)
    : WeatherDialogWithFlights(controller, services),
      mCloseButton("Close", makeMainButtonStyle(), [this] { hide(); }),
      mSaveAsDialog([this] { onSaveAsName(); }, [this] { onSaveAsExistingName(); }, [this] { closeSubDialogs(); },
                    services),
      mRenamingDialog([this] { onRenameName(); }, [this] { onRenameExistingName(); }, [this] { closeSubDialogs(); },
                      services),
      mOverrideDialog([this] { closeSubDialogs(); }),
      mDeleteDialog([this] { onDeleteConfirmed(); }, [this] { closeSubDialogs(); }) {
    setTitle("Profiles Manager");
    mCloseButton.setRoundCorners(false);
    mAreaGroup.setRouteColors(GuiColors::selectedFlight, NamedColors::transparent);
    mAutoUpdateGroup.setLabel("Auto-Send Wx Every");
    mEstimateLabel.setAlignment(1, 1);
    mSaveAsDialog.setTitleAndButton("Save As");
    mRenamingDialog.setTitleAndButton("Rename");
    // A neutral OK action until the save-as or rename path puts its own in place.
    mOverrideDialog.setOnOk([this] { closeSubDialogs(); });
    mBackdrop.setDrawUpward(false);
    for (Window* hidden : std::initializer_list<Window*>{&mSaveAsDialog, &mRenamingDialog, &mOverrideDialog,
                                                         &mDeleteDialog, &mBackdrop}) {
        hidden->setVisibleFlag(false);
    }
    mProfileListGroup.setButtonHandlers([this] { onSave(); }, [this] { onSaveAs(); }, [this] { onRename(); },
                                        [this] { onDelete(); });
    mProfileListGroup.setSelectionOverride([this] { onProfileSelected(); });
    if (const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager()) {
        // A given folder gets its slash here, so "/data" leads to "/data/profiles.sqlite3"; the
        // platform's path is used as returned, with the file name appended directly.
        const std::string folder = storeFolder.empty()
                                       ? PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_APP_DATA, "")
                                       : storeFolder + "/";
        // A store that cannot be opened leaves the manager with the default profile only, and logs why; one that
        // does not read is set aside for a new empty one, and the dispatcher is told.
        profiles->load(folder + STORE_NAME);
        // Runs after the load, so the default profile is added to whatever the store supplied.
        profiles->addDefaultProfile();
    }
    buildChildren();
}

std::string DispatcherProfilesDialog::className() const {
    return "DispatcherProfilesDialog";
}

void DispatcherProfilesDialog::buildChildren() {
    // Starts from an empty child list, because refresh runs this again and would otherwise add the
    // same members twice.
    removeAllChildren();
    WeatherDialogWithFlights::buildChildren();
    // The backdrop goes in ahead of the four sub-dialogs, which are drawn over it.
    for (Window* child : std::initializer_list<Window*>{&mEstimateLabel, &mCloseButton, &mBackdrop, &mSaveAsDialog,
                                                        &mRenamingDialog, &mOverrideDialog, &mDeleteDialog}) {
        addChild(child);
    }
    attachGroups();
    mLayoutDirty = true;
}

void DispatcherProfilesDialog::show() {
    // A repeated call while the dialog is visible does nothing, so the base class's show and the
    // estimate do not run again.
    if (isVisible()) {
        return;
    }
    WeatherDialogWithFlights::show();
    updateUplinkEstimate();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "DispatcherProfiles shown.");
}

void DispatcherProfilesDialog::hide() {
    mBackdrop.setVisibleFlag(false);
    WeatherDialogWithFlights::hide();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "DispatcherProfiles hidden.");
}

void DispatcherProfilesDialog::refresh() {
    WeatherDialogWithFlights::refresh();
    // The base class's refresh comes first; the child list is then rebuilt with this dialog's own
    // windows included.
    buildChildren();
}

void DispatcherProfilesDialog::closeSubDialogs() {
    for (Window* each : std::initializer_list<Window*>{&mSaveAsDialog, &mRenamingDialog, &mOverrideDialog,
                                                       &mDeleteDialog, &mBackdrop}) {
        each->hide();
    }
    mProfileListGroup.refresh();
    // The dialog may not belong to a window manager, and then there is no focus to clear.
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(nullptr);
    }
}

void DispatcherProfilesDialog::openSubDialog(Window& dialog) {
    // Sized by its own layout before it is centred.
    dialog.layout();
    // Centred across, at a fixed distance below the top edge, which is y 0: a width of 600 and a
    // sub-dialog of 400 give x 100.
    dialog.setPosition((mWidth - dialog.width()) / 2, -mmToPx(SUB_DIALOG_TOP_MM));
    mBackdrop.show();
    dialog.show();
}

void DispatcherProfilesDialog::onSave() {
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager();
    if (!profiles) {
        return;
    }
    const std::string name = profiles->getActiveProfileId();
    saveProfile(name);
    // The id was read before saving, so the profile activated here is the one just written.
    profiles->setActiveProfile(name);
}

void DispatcherProfilesDialog::saveProfile(const std::string& name) {
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager();
    if (!profiles) {
        return;
    }
    WeatherProfile profile;
    // Starts from the stored profile, so fields that fillProfile does not set keep their values
    // when the profile is written back.
    if (!profiles->getProfile(name, profile)) {
        ZUZ_LOG(zuz::LOG_WARN, DRAW, "Profile " << name << " not found.");
        return;
    }
    fillProfile(profile);
    // The saved settings count as not yet acknowledged, whatever the stored flag said.
    profile.acked = false;
    profiles->updateProfile(profile);
}

void DispatcherProfilesDialog::onSaveAs() {
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager();
    if (!profiles) {
        return;
    }
    WeatherProfile active;
    if (!profiles->getActiveProfile(active)) {
        ZUZ_LOG(zuz::LOG_WARN, DRAW, "No active profile found.");
        return;
    }
    // The active profile's name is offered as the starting text for the copy.
    mSaveAsDialog.setName(active.name);
    openSubDialog(mSaveAsDialog);
}

void DispatcherProfilesDialog::onSaveAsName() {
    // Closing only hides the name dialog, so its text can still be read below. This also runs as
    // the override dialog's OK action, which is why all sub-dialogs are closed.
    closeSubDialogs();
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager();
    if (!profiles) {
        return;
    }
    WeatherProfile profile;
    // Unlike saveProfile, this starts from a blank profile, so nothing is carried over from the
    // stored active one.
    fillProfile(profile);
    profile.name = mSaveAsDialog.getName();
    profile.type = "master";
    profile.subType = "periodic";
    profiles->addProfile(profile);
    // An id still empty after addProfile is taken as failure: the active profile stays as it is
    // and a warning is logged.
    if (!profile.profileId.empty()) {
        profiles->setActiveProfile(profile.profileId);
    } else {
        ZUZ_LOG(zuz::LOG_WARN, DRAW, "Dispatcher profile " << profile.name << " could not be added.");
    }
}

void DispatcherProfilesDialog::onSaveAsExistingName() {
    closeSubDialogs();
    // The override dialog is shared with renaming, so its OK action must be set before each
    // opening; a leftover one would run the wrong operation.
    mOverrideDialog.setOnOk([this] { onSaveAsName(); });
    mOverrideDialog.setProfileName(mSaveAsDialog.getName());
    openSubDialog(mOverrideDialog);
}

void DispatcherProfilesDialog::onRename() {
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager();
    if (!profiles) {
        return;
    }
    WeatherProfile active;
    if (!profiles->getActiveProfile(active)) {
        ZUZ_LOG(zuz::LOG_WARN, DRAW, "No active profile found.");
        return;
    }
    mRenamingDialog.setTitle("Rename profile " + active.name + "?");
    mRenamingDialog.setName(active.name);
    openSubDialog(mRenamingDialog);
}

void DispatcherProfilesDialog::onRenameName() {
    if (const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager()) {
        // Renames whichever profile is active when the name is confirmed, not one remembered when
        // the dialog was opened.
        profiles->renameProfile(profiles->getActiveProfileId(), mRenamingDialog.getName());
    }
    // Closed after the rename, because closing also refreshes the list, which then reads the
    // profiles with the new name in place.
    closeSubDialogs();
}

void DispatcherProfilesDialog::onRenameExistingName() {
    closeSubDialogs();
    // On OK the rename runs with the name still held by the hidden rename dialog.
    mOverrideDialog.setOnOk([this] { onRenameName(); });
    mOverrideDialog.setProfileName(mRenamingDialog.getName());
    openSubDialog(mOverrideDialog);
}

void DispatcherProfilesDialog::onDelete() {
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager();
    if (!profiles) {
        return;
    }
    // Works on the profile selected in the list, whereas saving and renaming go by the active
    // profile's id.
    const std::string key = mProfileListGroup.getSelectedProfileName();
    WeatherProfile profile;
    if (!profiles->getProfile(key, profile)) {
        ZUZ_LOG(zuz::LOG_WARN, DRAW, "Selected profile not found: " << key);
        return;
    }
    // The confirmation names this profile: exactly this one is deleted, whatever becomes active meanwhile.
    mDeleteKey = key;
    // The neighbour is noted while the profile is still in the list; after the deletion it could
    // no longer be found from there.
    mDeleteNeighbour = mProfileListGroup.getNeighbourProfileName();
    mDeleteDialog.setProfileName(profile.name);
    openSubDialog(mDeleteDialog);
}

void DispatcherProfilesDialog::onDeleteConfirmed() {
    closeSubDialogs();
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager();
    // An empty key means no deletion is pending. The key is cleared at the end, so a second
    // confirmation deletes nothing.
    if (!profiles || mDeleteKey.empty()) {
        return;
    }
    // Must be read before the deletion, which may change the active id. Only if the deleted
    // profile was active does its neighbour take over; otherwise the active profile stays.
    const bool wasActive = profiles->getActiveProfileId() == mDeleteKey;
    profiles->deleteProfile(mDeleteKey);
    if (wasActive) {
        profiles->setActiveProfile(mDeleteNeighbour);
    }
    mDeleteKey.clear();
    mDeleteNeighbour.clear();
}

void DispatcherProfilesDialog::onProfileSelected() {
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = mServices.profilesManager();
    if (!profiles) {
        return;
    }
    const std::string key = mProfileListGroup.getSelectedProfileName();
    WeatherProfile profile;
    if (profiles->getProfile(key, profile)) {
        // The groups are filled before the profile is made active; a key that is not found leaves
        // both the settings and the active profile alone.
        applySettings(profile);
        // The controller takes the profile only at its next update; the group shows the picked one now.
        mAutoUpdateGroup.loadFromProfile(profile);
        mFlightNumbersGroup.setFlightNumbersText(profile.getAircraftsText());
        profiles->setActiveProfile(key);
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Profile manager - selected profile not found: " << key);
    }
    // Runs for a failed lookup too, so the estimate is worked out again from whatever the dialog
    // then holds.
    updateUplinkEstimate();
}

int DispatcherProfilesDialog::layout() {
    layoutTitle();
    const int preferred = WeatherDialogWithFlights::layout();
    const int m = mMargin;
    const int h = mHalfMargin;
    const int top = getContentTop();
    const int t = mEstimateLabel.getLineHeight() + m;
    // The area and auto-update groups are counted as one column, observations and forecasts as the
    // other; the taller one decides how much height is left.
    const int left = mAreaGroup.height() + mAutoUpdateGroup.getPreferredHeight() + m;
    const int right = mObservationsGroup.height() + mForecastsGroup.height();
    const int maxH = std::max(left, right);
    // What remains for the flights once all else has its room. With height 1000, top -50, margin
    // 10, 10 mm as 40 px, columns 310, estimate 30 and profile list 180: 1000 - 60 - 30 - 40 - 310
    // - 10 - 30 - 180 = 340.
    const int minimumFlights = mHeight + (top - m) - 3 * m - mmToPx(10.0) - maxH - m - t -
                               mProfileListGroup.getPreferredHeight();
    layoutProfilesAndFlights(top - m, minimumFlights, true);
    // Y grows upward, so the smaller bottom is the lower one; the estimate goes below whichever
    // column reaches further down.
    const int lowest = std::min(mForecastsGroup.getBottom(), mAutoUpdateGroup.getBottom());
    mEstimateLabel.setSize(mWidth - 2 * m, t);
    mEstimateLabel.setPosition(m, lowest - h);
    // Placed last, since the button row hangs from the estimate's bottom edge, half a margin below
    // it.
    layoutButtonRow({&mCloseButton}, mEstimateLabel.getBottom() - h);
    return preferred;
}

}  // namespace Gui
