#pragma once

#include "Zava/Graphics/GUI/Components/FormattedText.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/LabeledTextField.h"
#include "Zava/Graphics/GUI/Components/ModalWindow.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/TextField.h"

#include <functional>
#include <string>

namespace Gui {

/// The "Sign In" dialog: a user ID and a password, both required. What they are used for is the
/// controller's business; it reads them when "Sign In" is pressed and shows the dialog again, with a
/// message, when it needs new input.
class CredentialDialog : public ModalWindow {
public:
    /// The fields' texts. The password's one copy belongs to whoever asked, who wipes it after use.
    struct Credentials {
        std::string userId;
        std::string password;
    };
    /// Trimmed from both ends of the user ID.
    static constexpr const char* TRIMMED = " \t\n\r\f\v\x02";
    static constexpr double WIDTH_MM = 80.0;

    CredentialDialog();
    ~CredentialDialog() override;

    std::string className() const override;
    void show() override;
    void hide() override;
    int layout() override;

    void setOnSignIn(std::function<void()> callback) { mOnSignIn = std::move(callback); }
    void setOnCancel(std::function<void()> callback) { mOnCancel = std::move(callback); }
    void setOnForgotPassword(std::function<void()> callback) { mOnForgotPassword = std::move(callback); }

    Credentials getCredentials() const;
    /// Empties both fields, the password's bytes wiped.
    void clearFields();
    void setFieldsValid(bool valid);
    /// Shown above the fields while not empty.
    void setMessage(const std::string& text);
    const std::string& getMessage() const { return mMessageLabel.getText(); }

    /// As the buttons and the link do.
    void signIn();
    void cancel();
    void forgotPassword();

    LabeledTextField<TextField>& getUserIdField() { return mUserIdField; }
    LabeledTextField<TextField>& getPasswordField() { return mPasswordField; }
    TextButton& getSignInButton() { return mSignInButton; }
    TextButton& getCancelButton() { return mCancelButton; }
    const FormattedText& getForgotPasswordLink() const { return mForgotPasswordLink; }
    const LabelText& getMessageLabel() const { return mMessageLabel; }

private:
    void rebuildLink();

    LabeledTextField<TextField> mUserIdField;
    LabeledTextField<TextField> mPasswordField;
    TextButton mSignInButton;
    TextButton mCancelButton;
    Window mLinkRow;
    FormattedText mForgotPasswordLink;
    LabelText mMessageLabel;
    std::function<void()> mOnSignIn;
    std::function<void()> mOnCancel;
    std::function<void()> mOnForgotPassword;
};

}  // namespace Gui
