/*
 * Keeps a profile list and its buttons in step with the profiles manager. Notifications only raise
 * atomic flags; update takes them and does the reloading. A pick goes the other way, to the
 * manager or to the selection override. The manager is fetched anew for each operation and may be
 * absent, in which case the controls stay as they are. After setButtonHandlers, buildChildren has
 * to run for the buttons to appear or go.
 */
#include "screens/uplink/ProfileListGroup.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "services/dispatcher/IProfilesManager.h"

#include <algorithm>
#include <map>

namespace Gui {

namespace {

constexpr const char* ACTIVE_PROFILE = "DispatcherActiveProfile";
constexpr const char* PROFILE_LIST = "DispatcherProfileList";

}  // namespace

ProfileListGroup::ProfileListGroup(ProfileServices services)
    : Group("Profile"), mServices(std::move(services)), mSaveButton("Save", makeButtonStyle(), nullptr),
      mSaveAsButton("Save As", makeButtonStyle(), nullptr), mRenameButton("Rename", makeButtonStyle(), nullptr),
      mDeleteButton("Delete", makeButtonStyle(), nullptr) {
    mActiveProfileHandle = mServices.listen(ACTIVE_PROFILE, mActiveProfileChanged);
    mProfileListHandle = mServices.listen(PROFILE_LIST, mProfileListChanged);
    mComboBox.setOnSelectionChanged([this](const std::string&) { onProfileSelected(); });
}

ProfileListGroup::~ProfileListGroup() {
    // The flags handed to listen are members, so listening must end before they are destroyed.
    mServices.unlisten(ACTIVE_PROFILE, mActiveProfileHandle);
    mServices.unlisten(PROFILE_LIST, mProfileListHandle);
}

std::string ProfileListGroup::className() const {
    return "ProfileListGroup";
}

void ProfileListGroup::update(double seconds) {
    Group::update(seconds);
    // exchange reads and clears in one step before the reload, so a notification that comes in
    // during refresh is kept for the next update.
    if (mProfileListChanged.exchange(false)) {
        refresh();
    }
    if (mActiveProfileChanged.exchange(false)) {
        refresh();
        updateButtons();
    }
}

int ProfileListGroup::layout() {
    const int preferred = Group::layout();
    const int row = mmToPx(ROW_HEIGHT_MM);
    const int button = mmToPx(BUTTON_WIDTH_MM);
    const int content = mWidth - 2 * mMargin;
    const int top = getContentTop();
    mComboBox.setPosition(mMargin, top);
    // As wide as the button row below: a margin of 5 and buttons of 100 give 415, or less when the
    // content is narrower.
    mComboBox.setSize(std::min(content, 3 * mMargin + 4 * button), row);
    int x = mMargin;
    for (TextButton* each : {&mSaveButton, &mSaveAsButton, &mRenameButton, &mDeleteButton}) {
        each->setPosition(x, top - row - mMargin);
        each->setSize(button, row);
        x += button + mMargin;
    }
    return preferred;
}

void ProfileListGroup::setButtonHandlers(std::function<void()> save, std::function<void()> saveAs,
                                         std::function<void()> rename, std::function<void()> remove) {
    // Tested before the callables are moved away; save has no part in the decision.
    mShowButtons = saveAs && rename && remove;
    mSaveButton.setOnClick(std::move(save));
    mSaveAsButton.setOnClick(std::move(saveAs));
    mRenameButton.setOnClick(std::move(rename));
    mDeleteButton.setOnClick(std::move(remove));
}

void ProfileListGroup::refresh() {
    const std::shared_ptr<dispatcher::IProfilesManager> manager = mServices.profilesManager();
    if (!manager) {
        return;
    }
    std::map<std::string, WeatherProfile> profiles;
    manager->getProfiles(profiles, false);
    mComboBox.setProfiles(profiles);
    // No notification here: it would run onProfileSelected and send the list's own reload back to
    // the manager as a pick.
    mComboBox.selectProfile(
        manager->isActiveProfileModified() ? manager->getWorkingProfileId() : manager->getActiveProfileId(), false);
}

void ProfileListGroup::updateButtons() {
    const std::shared_ptr<dispatcher::IProfilesManager> manager = mServices.profilesManager();
    if (!manager) {
        return;
    }
    const std::string defaultKey = manager->getDefaultProfileId();
    if (manager->isActiveProfileModified()) {
        // Changes to the default profile cannot be saved over it, only under another name with
        // Save As.
        mSaveButton.setEnabled(manager->getModifiedProfileId() != defaultKey);
        mRenameButton.setEnabled(false);
        mDeleteButton.setEnabled(false);
    } else {
        const bool regular = manager->getActiveProfileId() != defaultKey;
        // Nothing is modified, so there is nothing to save; the default profile can be neither
        // renamed nor deleted.
        mSaveButton.setEnabled(false);
        mRenameButton.setEnabled(regular);
        mDeleteButton.setEnabled(regular);
    }
    mSaveAsButton.setEnabled(true);
}

void ProfileListGroup::onProfileSelected() {
    mComboBox.setFocused(false);
    if (mSelectionOverride) {
        mSelectionOverride();
        return;
    }
    if (const std::shared_ptr<dispatcher::IProfilesManager> manager = mServices.profilesManager()) {
        manager->setActiveProfile(mComboBox.getSelectedProfileName());
    }
}

void ProfileListGroup::buildChildren() {
    removeAllChildren();
    if (mShowButtons) {
        for (TextButton* each : {&mSaveButton, &mSaveAsButton, &mRenameButton, &mDeleteButton}) {
            addChild(each);
        }
    }
    addChild(&mComboBox);
    updateButtons();
}

int ProfileListGroup::getPreferredHeight() const {
    // Rows of 30, a margin of 5 and a content top of -20 give 90 with buttons and 55 without.
    return (mmToPx(ROW_HEIGHT_MM) + mMargin) * (mShowButtons ? 2 : 1) - getContentTop();
}

}  // namespace Gui
