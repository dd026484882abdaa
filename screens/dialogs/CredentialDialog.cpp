/*
 * Collects a user ID and a password and passes control to callbacks for sign-in, cancelling and a
 * forgotten password. Buttons, the Enter key and the link lead to the same public methods.
 * signIn() checks both fields before its callback, which can fetch the texts with
 * getCredentials(). Changes to the message or the error marks set the layout dirty, and layout()
 * makes room for the message row only while there is a text.
 */
#include "screens/dialogs/CredentialDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/TextBlockLink.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>
#include <memory>

namespace Gui {

namespace {

using zuz::modules::DRAW;

// Cuts the TRIMMED characters from both ends and keeps those inside. For "  ab " first is 2 and
// last is 3, so two characters are taken; a text of nothing else gives an empty string.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(CredentialDialog::TRIMMED);
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(CredentialDialog::TRIMMED);
    return text.substr(first, last - first + 1);
}

}  // namespace

CredentialDialog::CredentialDialog()
    : ModalWindow("Sign In"),
      mUserIdField("User ID"),
      mPasswordField("Password"),
      mSignInButton("Sign In", makeMainButtonStyle(), [this] { signIn(); }),
      mCancelButton("Cancel", makeButtonStyle(), [this] { cancel(); }),
      mMessageLabel("") {
    mUserIdField.setSuggestion("UserID");
    mPasswordField.setSuggestion("Enter Password");
    mPasswordField.setDisplayMode(TextField::DISPLAY_MASKED);
    // User IDs and passwords keep the case they are typed in.
    mUserIdField.setUpperCaseMode(0);
    mPasswordField.setUpperCaseMode(0);
    // Enter in either field acts like the "Sign In" button, with the same checks.
    mUserIdField.getField().setOnEnter([this] { signIn(); });
    mPasswordField.getField().setOnEnter([this] { signIn(); });
    mSignInButton.setRoundCorners(false);
    mCancelButton.setRoundCorners(false);
    mMessageLabel.setColor(GuiColors::dlsAmber);
    mMessageLabel.setVisibleFlag(false);
    mLinkRow.addChild(&mForgotPasswordLink);
    for (Window* child : std::initializer_list<Window*>{&mMessageLabel, &mCancelButton, &mSignInButton, &mLinkRow,
                                                        &mUserIdField, &mPasswordField}) {
        addChild(child);
    }
}

CredentialDialog::~CredentialDialog() {
    removeAllChildren();
    // The link is a child of the row, not of the dialog, so it needs its own detaching before the
    // members are destroyed.
    mLinkRow.removeAllChildren();
}

std::string CredentialDialog::className() const {
    return "CredentialDialog";
}

void CredentialDialog::show() {
    ModalWindow::show();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "Login window shown.");
}

void CredentialDialog::hide() {
    ModalWindow::hide();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "LoginDialog hiden.");
}

CredentialDialog::Credentials CredentialDialog::getCredentials() const {
    // Returns copies, so the result stays intact when signIn() empties the password field.
    return {mUserIdField.getText(), mPasswordField.getText()};
}

void CredentialDialog::clearFields() {
    mUserIdField.setText("");
    mPasswordField.setText("");
}

void CredentialDialog::setFieldsValid(bool valid) {
    mUserIdField.setInputValid(valid);
    mPasswordField.setInputValid(valid);
    mLayoutDirty = true;
}

void CredentialDialog::setMessage(const std::string& text) {
    mMessageLabel.setText(text);
    mMessageLabel.setVisibleFlag(!text.empty());
    mLayoutDirty = true;
}

// Order matters here. The trimmed user ID is written back first, so that the callback reads it in
// that form. The password is only tested for length, never trimmed, so one made of spaces passes.
// If either field is empty it is marked, and the dialog stays open without calling back.
void CredentialDialog::signIn() {
    const std::string userId = trimmed(mUserIdField.getText());
    mUserIdField.setText(userId);
    const bool userIdFilled = !userId.empty();
    const bool passwordFilled = mPasswordField.getField().textLength() > 0;
    mUserIdField.setInputValid(userIdFilled);
    mPasswordField.setInputValid(passwordFilled);
    mLayoutDirty = true;
    if (!userIdFilled || !passwordFilled) {
        return;
    }
    // The callback must read the password now, since the field is emptied right after. hide()
    // comes last, so a show() made inside the callback would be undone.
    if (mOnSignIn) {
        mOnSignIn();
    }
    // The password served this attempt only; a correction asks for it again.
    mPasswordField.setText("");
    hide();
}

void CredentialDialog::cancel() {
    // Clears error marks left by an earlier attempt, so they do not reappear when the dialog is
    // next shown.
    setFieldsValid(true);
    if (mOnCancel) {
        mOnCancel();
    }
    hide();
}

void CredentialDialog::forgotPassword() {
    if (mOnForgotPassword) {
        mOnForgotPassword();
    }
}

void CredentialDialog::rebuildLink() {
    // Runs at every layout with the font then in use; clearing first keeps a single link.
    mForgotPasswordLink.clearBlocks();
    mForgotPasswordLink.addBlock(std::make_unique<TextBlockLink>(mTextStyle.font, "Forgot Password?", GuiColors::dlsBlue,
                                                                 [this] { forgotPassword(); },
                                                                 GuiColors::buttonMainBackgroundPressed));
    mForgotPasswordLink.arrangeBlocks();
}

int CredentialDialog::layout() {
    layoutTitle();
    rebuildLink();
    const int m = mMargin;
    const int h = mmToPx(ROW_BUTTON_HEIGHT_MM);
    // The wider label sets the column for both fields, so their inputs line up; the margin
    // separates label and input.
    const int labelColumn = std::max(mUserIdField.getLabelTextWidth(), mPasswordField.getLabelTextWidth()) + m;
    const bool messageShown = !mMessageLabel.getText().empty();
    const int linkWidth = mForgotPasswordLink.width();
    const int messageWidth = messageShown ? mMessageLabel.getTextWidth() : 0;
    const int width =
        std::max({mmToPx(WIDTH_MM) + 2 * m, linkWidth + 4 * m + 1, messageWidth + 2 * m + labelColumn});
    // Four rows, for two fields, the link and the buttons, each with a margin after it. With h 30,
    // m 5 and a content top of -25 the height is 165: the fields start at -25 and -60, the link at
    // -95 and the buttons at -130. A message adds 35 and moves the rows down by as much.
    const int height = 4 * h + 4 * m - getContentTop() + (messageShown ? h + m : 0);
    setSize(width, height);
    const int preferred = ModalWindow::layout();
    centerInParent();

    int y = getContentTop();
    if (messageShown) {
        // The message starts at the fields' input column.
        mMessageLabel.setPosition(m + labelColumn, y);
        mMessageLabel.setSize(width - 2 * m - labelColumn, h);
        y -= h + m;
    }
    for (LabeledTextField<TextField>* field : {&mUserIdField, &mPasswordField}) {
        field->setSizeAndLabelWidth(width - 2 * m, h, labelColumn);
        field->setPosition(m, y);
        y -= h + m;
    }
    // The row is only as wide as the link, which places it against the right margin.
    mLinkRow.setPosition(width - m - linkWidth, y);
    mLinkRow.setSize(linkWidth, h);
    // Centres the link vertically in its row: 20 high in a row of 30, it starts at -5.
    mForgotPasswordLink.setPosition(0, -(h - mForgotPasswordLink.height()) / 2);
    y -= h + m;
    layoutButtonRow({&mCancelButton, &mSignInButton}, y);
    return preferred;
}

}  // namespace Gui
