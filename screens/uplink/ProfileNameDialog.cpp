/*
 * Takes a profile name and checks it when the text changes, on setName and on each show. validate
 * does the check: it sets the message, enables or disables OK and stores in mNameExists whether
 * the name is taken. The OK handler reads that flag at the click to choose between the two
 * callables. The button says UNSET until setTitleAndButton is called, so that belongs before the
 * first show.
 */
#include "screens/uplink/ProfileNameDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "services/dispatcher/IProfilesManager.h"

#include <algorithm>
#include <cmath>

namespace Gui {

namespace {

constexpr const char* DEFAULT_PROFILE_NAME = "DEFAULT PROFILE";
constexpr const char* BLANKS = " \t\n\r";

}  // namespace

ProfileNameDialog::ProfileNameDialog(std::function<void()> onNewName, std::function<void()> onExistingName,
                                     std::function<void()> onCancel, ProfileServices services)
    : TitledWindow("Rename profile"), mServices(std::move(services)), mNameField("Name"), mMessageLabel(""),
      mOkButton("UNSET", makeMainButtonStyle(), nullptr), mCancelButton("Cancel", makeButtonStyle(), std::move(onCancel)) {
    mNameField.setSuggestion("New profile name");
    mNameField.setMaxLength(MAX_NAME_LENGTH);
    // Profile names keep the case they are typed in.
    mNameField.setUpperCaseMode(0);
    mNameField.setOnTextChanged([this](const std::string&) { validate(); });
    mMessageLabel.setTextSize(MESSAGE_HEIGHT_MM);
    mMessageLabel.setColor(GuiColors::dlsText);
    mMessageLabel.setAlignment(1, 1);
    mOkButton.setOnClick([this, onNewName = std::move(onNewName), onExistingName = std::move(onExistingName)] {
        const std::function<void()>& chosen = mNameExists ? onExistingName : onNewName;
        if (chosen) {
            chosen();
        }
    });
    addChild(&mNameField);
    addChild(&mMessageLabel);
    addChild(&mOkButton);
    addChild(&mCancelButton);
}

std::string ProfileNameDialog::className() const {
    return "ProfileNameDialog";
}

void ProfileNameDialog::show() {
    // Profiles may have changed since the last check.
    validate();
    // Only a shown field hears that it has the focus.
    TitledWindow::show();
    mNameField.requestFocus();
}

int ProfileNameDialog::layout() {
    layoutTitle();
    const int m = mMargin;
    const int h = mHalfMargin;
    const int top = getContentTop();
    const int b = mmToPx(ROW_HEIGHT_MM);
    const int width = std::max(getTitleStyle().getTextWidth(getTitle()) + 2 * m, 3 * m + 2 * mmToPx(BUTTON_WIDTH_MM));
    // Field and buttons take b each, which leaves half a row and a margin between them for the
    // message. Adding 0.5 before trunc rounds: m 5, b 31 and top -20 give 113 from 112.5.
    const int height = static_cast<int>(std::trunc(3 * m + 2.5 * b - top + 0.5));
    Window::setSize(width, height);
    const int preferred = TitledWindow::layout();
    mNameField.setPosition(m, top - m);
    mNameField.setSizeAndLabelWidth(width - 2 * m, b, mmToPx(LABEL_WIDTH_MM));
    mMessageLabel.setPosition(0, top - h - m - b);
    mMessageLabel.setSize(width, b / 3);
    // Measured from the bottom edge: one margin and one row height above it.
    layoutButtonRow({&mCancelButton, &mOkButton}, m + b - height);
    return preferred;
}

void ProfileNameDialog::setTitleAndButton(const std::string& text) {
    setTitle(text);
    mOkButton.setText(text);
}

void ProfileNameDialog::setName(const std::string& name) {
    // The text is set without notification, so the check must be called here.
    mNameField.setText(name, false);
    validate();
}

std::string ProfileNameDialog::getName() const {
    const std::string text = mNameField.getText();
    const std::size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string::npos) {
        return {};
    }
    // In "  Ab c " the first kept character is at 2 and the last at 5, so 4 characters remain and
    // the inner blank is kept.
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

void ProfileNameDialog::validate() {
    const std::string name = getName();
    const std::shared_ptr<dispatcher::IProfilesManager> manager = mServices.profilesManager();
    // Without a manager every name counts as new.
    mNameExists = manager && !manager->isProfileNameFree(name);
    if (name.empty()) {
        mMessageLabel.setText("Empty name is not allowed.");
        mOkButton.setEnabled(false);
    } else if (name == DEFAULT_PROFILE_NAME) {
        // The name is already trimmed, so blanks typed around it make no difference.
        mMessageLabel.setText("Default profile cannot be overwritten.");
        mOkButton.setEnabled(false);
    } else {
        mMessageLabel.setText(mNameExists ? "Profile with this name already exists." : "");
        mOkButton.setEnabled(true);
    }
}

}  // namespace Gui
