/*
 * Collects a user id and a password and hands them to the sign-in action. The text being typed
 * lives in the two fields; signIn copies it to the members, where the action can read it through
 * the getters. Both signIn and cancel hide the dialog first and leave it without a password, but
 * with a user id for the next attempt.
 */
#include "screens/standins/CredentialDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"

#include <openssl/crypto.h>

namespace Gui {

namespace {

constexpr double kLabelWidthMm = 26.0;
constexpr double kFieldHeightMm = 8.0;
constexpr double kRowGapMm = 4.0;

}  // namespace

CredentialDialog::CredentialDialog()
    : StandInDialog("CredentialDialog", 100.0, 60.0),
      mUserIdLabel("User ID"),
      mPasswordLabel("Password"),
      mCancelButton("Cancel", makeButtonStyle(), [this] { cancel(); }),
      mSignInButton("Sign In", makeMainButtonStyle(), [this] { signIn(); }) {
    mPasswordField.setDisplayMode(TextField::DISPLAY_MASKED);
    // User ids and passwords keep the case they are typed in.
    mUserIdField.setUpperCaseMode(0);
    mPasswordField.setUpperCaseMode(0);
    for (TextButton* button : {&mCancelButton, &mSignInButton}) {
        button->setRoundCorners(false);
    }
    for (Window* child : std::initializer_list<Window*>{&mUserIdLabel, &mUserIdField, &mPasswordLabel,
                                                        &mPasswordField, &mCancelButton, &mSignInButton}) {
        addChild(child);
    }
}

// The children are members of this object, so they are detached before they are destroyed; the
// base class, which outlives them, is then left with no pointers to them.
CredentialDialog::~CredentialDialog() {
    for (Window* child : std::initializer_list<Window*>{&mSignInButton, &mCancelButton, &mPasswordField,
                                                        &mPasswordLabel, &mUserIdField, &mUserIdLabel}) {
        removeChild(child);
    }
    forgetPassword();
}

std::string CredentialDialog::className() const {
    return "CredentialDialog";
}

int CredentialDialog::layout() {
    const int preferred = StandInDialog::layout();
    const int margin = mmToPx(MARGIN_MM);
    const int labelWidth = mmToPx(kLabelWidthMm);
    const int fieldHeight = mmToPx(kFieldHeightMm);
    // The three margins are those left of the label, between label and field, and right of the
    // field.
    const int fieldWidth = mWidth - 3 * margin - labelWidth;
    int top = getContentTop() - margin;
    for (auto [label, field] : {std::pair<Window*, Window*>{&mUserIdLabel, &mUserIdField},
                                std::pair<Window*, Window*>{&mPasswordLabel, &mPasswordField}}) {
        label->setSize(labelWidth, fieldHeight);
        label->setPosition(margin, top);
        field->setSize(fieldWidth, fieldHeight);
        field->setPosition(2 * margin + labelWidth, top);
        // The y axis points up, so the next row lies lower by 8 + 4 = 12 mm.
        top -= fieldHeight + mmToPx(kRowGapMm);
    }
    layoutBottomButtons({&mCancelButton, &mSignInButton});
    return preferred;
}

void CredentialDialog::setInputValid(bool valid) {
    mInputValid = valid;
    mUserIdField.setInputValid(valid);
    mPasswordField.setInputValid(valid);
}

void CredentialDialog::setEntries(const std::string& userId, const std::string& password) {
    // Wipes the old password before the assignment can replace its buffer. The password argument
    // must therefore not refer to mPassword, which is empty from here on.
    forgetPassword();
    mUserId = userId;
    mPassword = password;
    mUserIdField.setText(userId);
    mPasswordField.setText(password);
}

void CredentialDialog::signIn() {
    hide();
    setEntries(mUserIdField.getText(), mPasswordField.getText());
    if (mSignIn) {
        mSignIn();
    }
    setEntries(mUserId, {});
}

// A typed user id is not taken over: if mUserId is "a" and the field reads "b", the field shows
// "a" again. The cancel action runs last and finds no password.
void CredentialDialog::cancel() {
    hide();
    setEntries(mUserId, {});
    if (mCancel) {
        mCancel();
    }
}

void CredentialDialog::forgetPassword() {
    // Clearing a string only resets its length and can leave the characters in memory, so they are
    // overwritten first.
    OPENSSL_cleanse(mPassword.data(), mPassword.size());
    mPassword.clear();
}

}  // namespace Gui
