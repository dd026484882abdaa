#pragma once

#include "Zava/Graphics/GUI/Components/BlackBoxWindow.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/uplink/DeleteProfileDialog.h"
#include "screens/uplink/OverrideProfileDialog.h"
#include "screens/uplink/ProfileNameDialog.h"
#include "screens/uplink/WeatherDialogWithFlights.h"

#include <string>

namespace Gui {

/// "Profiles Manager": the dispatcher keeps named weather-settings profiles
/// here. Every change goes at once to the controller's profile and marks the
/// active profile modified; "Save", "Save As", "Rename" and "Delete" are
/// completed or confirmed in small dialogs drawn inside it over a backdrop.
/// Building it opens the profiles store.
class DispatcherProfilesDialog : public WeatherDialogWithFlights {
public:
    static constexpr const char* STORE_NAME = "profiles.sqlite3";
    static constexpr double SUB_DIALOG_TOP_MM = 40.0;

    /// An empty store folder is the application-data folder.
    explicit DispatcherProfilesDialog(DispatcherController* controller,
                                      ProfileServices services = ProfileServices::global(),
                                      const std::string& storeFolder = "");

    std::string className() const override;
    void show() override;
    void hide() override;
    void refresh() override;
    int layout() override;

    void buildChildren();
    /// Hides every sub-dialog and the backdrop, reloads the list and clears the focus.
    void closeSubDialogs();
    /// The dialog's settings into the stored profile of that key; logged when there is none.
    void saveProfile(const std::string& name);

    void onSave();
    void onSaveAs();
    void onRename();
    void onDelete();
    void onProfileSelected();

    TextButton& getCloseButton() { return mCloseButton; }
    ProfileNameDialog& getSaveAsDialog() { return mSaveAsDialog; }
    ProfileNameDialog& getRenamingDialog() { return mRenamingDialog; }
    OverrideProfileDialog& getOverrideDialog() { return mOverrideDialog; }
    DeleteProfileDialog& getDeleteDialog() { return mDeleteDialog; }
    const BlackBoxWindow& getBackdrop() const { return mBackdrop; }

private:
    void onSaveAsName();
    void onSaveAsExistingName();
    void onRenameName();
    void onRenameExistingName();
    void onDeleteConfirmed();
    void openSubDialog(Window& dialog);

    TextButton mCloseButton;
    ProfileNameDialog mSaveAsDialog;
    ProfileNameDialog mRenamingDialog;
    OverrideProfileDialog mOverrideDialog;
    DeleteProfileDialog mDeleteDialog;
    BlackBoxWindow mBackdrop;
    /// The profile the open delete confirmation names, and its neighbour in the list then.
    std::string mDeleteKey;
    std::string mDeleteNeighbour;
};

}  // namespace Gui
