#pragma once

#include "screens/standins/StandInDialog.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The sign-in dialog. A labelled panel until the real window is built.
class CredentialDialog : public StandInDialog {
public:
    CredentialDialog();

    std::string className() const override;

    /// Both entry fields hold acceptable input.
    void setInputValid(bool valid) { mInputValid = valid; }
    bool isInputValid() const { return mInputValid; }
    void setMessage(const std::string& text) { mMessage = text; }
    const std::string& getMessage() const { return mMessage; }
    /// As the user types them.
    void setEntries(const std::string& userId, const std::string& password);
    void clearEntries() { setEntries({}, {}); }
    const std::string& getUserId() const { return mUserId; }
    const std::string& getPassword() const { return mPassword; }
    void setSignInAction(std::function<void()> action) { mSignIn = std::move(action); }
    void setCancelAction(std::function<void()> action) { mCancel = std::move(action); }
    void setForgotPasswordAction(std::function<void()> action) { mForgotPassword = std::move(action); }

private:
    bool mInputValid = false;
    std::string mMessage;
    std::string mUserId;
    std::string mPassword;
    std::function<void()> mSignIn;
    std::function<void()> mCancel;
    std::function<void()> mForgotPassword;
};

}  // namespace Gui
