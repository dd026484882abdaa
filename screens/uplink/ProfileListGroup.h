#pragma once

#include "Zava/Graphics/GUI/Components/Group.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/uplink/ProfileComboBox.h"
#include "screens/uplink/ProfileServices.h"

#include <atomic>
#include <functional>
#include <string>

namespace Gui {

/// "Profile": the dispatcher's profile list, and in the profiles manager
/// dialog the buttons that save, rename and delete profiles. Picking a profile
/// makes it the active one; the list follows the manager's notifications.
class ProfileListGroup : public Group {
public:
    static constexpr double ROW_HEIGHT_MM = 8.18;
    static constexpr double BUTTON_WIDTH_MM = 28.86;

    explicit ProfileListGroup(ProfileServices services = ProfileServices::global());
    ~ProfileListGroup() override;

    std::string className() const override;
    void update(double seconds) override;
    int layout() override;

    /// The buttons are shown once the last three are all given.
    void setButtonHandlers(std::function<void()> save, std::function<void()> saveAs, std::function<void()> rename,
                           std::function<void()> remove);
    /// Called in place of activating the picked profile.
    void setSelectionOverride(std::function<void()> selectionOverride) {
        mSelectionOverride = std::move(selectionOverride);
    }
    /// Reloads the list and selects the working copy or the active profile.
    void refresh();
    void updateButtons();
    void onProfileSelected();
    std::string getSelectedProfileName() const { return mComboBox.getSelectedProfileName(); }
    std::string getNeighbourProfileName() const { return mComboBox.getNeighbourProfileName(); }
    void attachPopup(Window* host) { mComboBox.attachPopup(host); }
    void buildChildren();
    int getPreferredHeight() const;

    ProfileComboBox& getComboBox() { return mComboBox; }
    TextButton& getSaveButton() { return mSaveButton; }
    TextButton& getSaveAsButton() { return mSaveAsButton; }
    TextButton& getRenameButton() { return mRenameButton; }
    TextButton& getDeleteButton() { return mDeleteButton; }

private:
    const ProfileServices mServices;
    bool mShowButtons = false;
    TextButton mSaveButton;
    TextButton mSaveAsButton;
    TextButton mRenameButton;
    TextButton mDeleteButton;
    ProfileComboBox mComboBox;
    std::function<void()> mSelectionOverride;
    std::atomic<bool> mActiveProfileChanged{false};
    std::atomic<bool> mProfileListChanged{false};
    int mActiveProfileHandle = 0;
    int mProfileListHandle = 0;
};

}  // namespace Gui
