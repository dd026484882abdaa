#pragma once

#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "screens/standins/StandInDialog.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The sign-in dialog. A labelled panel with the two entry fields, "Sign In" and "Cancel" until the real
/// window is built.
class CredentialDialog : public StandInDialog {
public:
    CredentialDialog();
    ~CredentialDialog() override;

    std::string className() const override;
    int layout() override;

    /// Both entry fields hold acceptable input.
    void setInputValid(bool valid);
    bool isInputValid() const { return mInputValid; }
    void setMessage(const std::string& text) { mMessage = text; }
    const std::string& getMessage() const { return mMessage; }
    /// As the user types them; the fields show them.
    void setEntries(const std::string& userId, const std::string& password);
    void clearEntries() { setEntries({}, {}); }
    const std::string& getUserId() const { return mUserId; }
    const std::string& getPassword() const { return mPassword; }
    void setSignInAction(std::function<void()> action) { mSignIn = std::move(action); }
    void setCancelAction(std::function<void()> action) { mCancel = std::move(action); }
    void setForgotPasswordAction(std::function<void()> action) { mForgotPassword = std::move(action); }

    /// As the buttons do. Signing in hides the dialog, hands the typed entries to the sign-in action and
    /// empties the password field whatever the action did.
    void signIn();
    void cancel();
    TextField& getUserIdField() { return mUserIdField; }
    TextField& getPasswordField() { return mPasswordField; }
    TextButton& getSignInButton() { return mSignInButton; }
    TextButton& getCancelButton() { return mCancelButton; }

private:
    void forgetPassword();

    bool mInputValid = false;
    std::string mMessage;
    std::string mUserId;
    std::string mPassword;
    std::function<void()> mSignIn;
    std::function<void()> mCancel;
    std::function<void()> mForgotPassword;
    LabelText mUserIdLabel;
    TextField mUserIdField;
    LabelText mPasswordLabel;
    TextField mPasswordField;
    TextButton mCancelButton;
    TextButton mSignInButton;
};

}  // namespace Gui
