#pragma once

#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/LabeledTextField.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/TitledWindow.h"
#include "screens/uplink/ProfileServices.h"

#include <functional>
#include <string>

namespace Gui {

/// Entry of a profile name for "Save As" and "Rename". OK stays disabled for
/// an empty name and for the default profile's name; an existing name is
/// allowed but told, and OK then calls the existing-name callable. The owner
/// hides the dialog.
class ProfileNameDialog : public TitledWindow {
public:
    static constexpr int MAX_NAME_LENGTH = 30;
    static constexpr double ROW_HEIGHT_MM = 8.18;
    static constexpr double BUTTON_WIDTH_MM = 28.86;
    static constexpr double LABEL_WIDTH_MM = 14.0;
    static constexpr double MESSAGE_HEIGHT_MM = 3.544;

    ProfileNameDialog(std::function<void()> onNewName, std::function<void()> onExistingName,
                      std::function<void()> onCancel, ProfileServices services = ProfileServices::global());

    std::string className() const override;
    void show() override;
    int layout() override;

    /// The title and the OK button's text.
    void setTitleAndButton(const std::string& text);
    /// Without notification; validated.
    void setName(const std::string& name);
    /// Trimmed of blanks, tabs and line breaks.
    std::string getName() const;

    LabeledTextField<TextField>& getNameField() { return mNameField; }
    const LabelText& getMessageLabel() const { return mMessageLabel; }
    TextButton& getOkButton() { return mOkButton; }
    TextButton& getCancelButton() { return mCancelButton; }

private:
    void validate();

    const ProfileServices mServices;
    LabeledTextField<TextField> mNameField;
    LabelText mMessageLabel;
    TextButton mOkButton;
    TextButton mCancelButton;
    bool mNameExists = false;
};

}  // namespace Gui
