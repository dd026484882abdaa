/*
 * Drives the sign-in dialog through clicks and typed keys and checks what it hands over, which
 * fields it marks, how it resizes and that the password is wiped. open() builds the dialog,
 * connects its three callbacks to counters and queues it as a modal; reopen() shows it and draws
 * the frames. The sign-in callback copies the credentials while it runs, and the tests compare
 * that copy, because the password is gone from the field once sign-in is done.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/GUI/Components/ZavaKeyboard.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "screens/dialogs/CredentialDialog.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace credentialdialogtest {
namespace {

/// The dialog queued in a manager with a real keyboard, so typed characters reach the focused field.
class CredentialDialogTest : public kivtest::GuiTest {
protected:
    explicit CredentialDialogTest(int width = 640, int height = 400) : GuiTest(width, height) {}

    void TearDown() override {
        driver.reset();
        if (manager) {
            manager->removeAllChildren();
        }
        manager.reset();
        dialog.reset();
        GuiTest::TearDown();
    }

    Gui::CredentialDialog& open() {
        dialog = std::make_unique<Gui::CredentialDialog>();
        dialog->setOnSignIn([this] {
            ++signIns;
            handedOver = dialog->getCredentials();
        });
        dialog->setOnCancel([this] { ++cancels; });
        dialog->setOnForgotPassword([this] { ++forgotten; });
        // Built by hand because the keyboard comes from a factory given to the constructor. The
        // size of the render target has to be passed on here as well.
        manager = std::make_unique<Gui::WindowManager>([] { return std::make_unique<Gui::ZavaKeyboard>(); });
        manager->screenResized(targetWidth(), targetHeight());
        manager->addModal(dialog.get());
        reopen();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        return *dialog;
    }

    void reopen() {
        dialog->show();
        manager->showNextModal();
        frame();
        frame();
    }

    void frame() { drawFrame(*manager); }

    void click(const Gui::Window& control) {
        driver->click((control.left() + control.right()) / 2, (control.top() + control.bottom()) / 2);
        frame();
    }

    void typeInto(Gui::LabeledTextField<Gui::TextField>& field, const std::string& text) {
        click(field.getField());
        driver->type(text);
        frame();
    }

    /// No byte of secret lies anywhere in the field's buffer.
    static void expectNoByteOf(const std::string& secret, std::string_view buffer) {
        for (const char c : secret) {
            EXPECT_EQ(buffer.find(c), std::string_view::npos) << "'" << c << "' still in the field";
        }
    }

    std::unique_ptr<Gui::CredentialDialog> dialog;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    int signIns = 0;
    int cancels = 0;
    int forgotten = 0;
    Gui::CredentialDialog::Credentials handedOver;
};

TEST_F(CredentialDialogTest, ReturnInThePasswordFieldSignsIn) {
    Gui::CredentialDialog& d = open();
    typeInto(d.getUserIdField(), "pilot1");
    typeInto(d.getPasswordField(), "s3cret");
    // 13 is the carriage return, sent while the password field still has the focus from typing.
    driver->key(13);
    frame();
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(handedOver.userId, "pilot1");
    EXPECT_FALSE(d.isVisible());
}

TEST_F(CredentialDialogTest, ReturnInTheUserIdFieldSignsInToo) {
    Gui::CredentialDialog& d = open();
    // The password goes in first so that the focus is in the user ID field when Return is pressed.
    typeInto(d.getPasswordField(), "s3cret");
    typeInto(d.getUserIdField(), "pilot1");
    driver->key(13);
    frame();
    EXPECT_EQ(signIns, 1);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(CredentialDialogTest, ReturnWithAnEmptyFieldMarksItAndSignsNotIn) {
    Gui::CredentialDialog& d = open();
    typeInto(d.getUserIdField(), "pilot1");
    driver->key(13);
    frame();
    EXPECT_EQ(signIns, 0);
    EXPECT_FALSE(d.getPasswordField().getField().isInputValid());
    EXPECT_TRUE(d.isVisible());
}

TEST_F(CredentialDialogTest, SignInHandsOverTheTrimmedUserIdAndThePasswordThenHides) {
    Gui::CredentialDialog& d = open();
    EXPECT_TRUE(log.contains("Login window shown."));
    // Trimming takes the control character 2 along with the spaces at both ends. The space after
    // \x02 also ends the escape, which would otherwise take in any hex digits that follow.
    d.getUserIdField().setText("  pilot1\x02 ");
    typeInto(d.getPasswordField(), "s3cret Pass");
    click(d.getSignInButton());

    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(handedOver.userId, "pilot1");
    EXPECT_EQ(handedOver.password, "s3cret Pass");
    EXPECT_EQ(d.getUserIdField().getText(), "pilot1");
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(log.contains("LoginDialog hiden."));
}

struct FillCase {
    const char* name;
    const char* userId;
    const char* password;
    bool userIdValid;
    bool passwordValid;
};

class CredentialFillTable : public CredentialDialogTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(CredentialFillTable, BothFieldsMustBeFilled) {
    const FillCase& c = GetParam();
    Gui::CredentialDialog& d = open();
    d.getUserIdField().setText(c.userId);
    d.getPasswordField().setText(c.password);
    click(d.getSignInButton());

    // Sign-in needs both fields, and each is marked on its own: with both empty, both turn invalid
    // and not just the first.
    const bool accepted = c.userIdValid && c.passwordValid;
    EXPECT_EQ(signIns, accepted ? 1 : 0);
    EXPECT_EQ(d.isVisible(), !accepted);
    EXPECT_EQ(d.getUserIdField().getField().isInputValid(), c.userIdValid);
    EXPECT_EQ(d.getPasswordField().getField().isInputValid(), c.passwordValid);
}

// Three spaces count as a password, because it is not trimmed, while a user ID of spaces, a tab
// and the control character 2 trims to nothing and counts as empty.
INSTANTIATE_TEST_SUITE_P(Cases, CredentialFillTable,
                         ::testing::Values(FillCase{"PasswordOfSpaces", "pilot1", "   ", true, true},
                                           FillCase{"NoPassword", "pilot1", "", true, false},
                                           FillCase{"NoUserId", "", "pw", false, true},
                                           FillCase{"UserIdOfTrimmedCharacters", " \t\x02 ", "pw", false, true},
                                           FillCase{"Nothing", "", "", false, false}),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST_F(CredentialDialogTest, LowerCaseTypingStaysLowerCase) {
    Gui::CredentialDialog& d = open();
    typeInto(d.getUserIdField(), "pilot");
    typeInto(d.getPasswordField(), "secret");
    // Read straight from the fields, without signing in, which would wipe the password.
    const Gui::CredentialDialog::Credentials typed = d.getCredentials();
    EXPECT_EQ(typed.userId, "pilot");
    EXPECT_EQ(typed.password, "secret");
}

TEST_F(CredentialDialogTest, CancelKeepsTheTextMakesTheFieldsValidAndHides) {
    Gui::CredentialDialog& d = open();
    // Marks both fields first, so that their being valid at the end shows that Cancel resets the
    // marks. The typing below goes into the user ID field alone.
    d.setFieldsValid(false);
    typeInto(d.getUserIdField(), "pilot1");
    click(d.getCancelButton());
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.getUserIdField().getText(), "pilot1");
    EXPECT_TRUE(d.getUserIdField().getField().isInputValid());
    EXPECT_TRUE(d.getPasswordField().getField().isInputValid());
}

TEST_F(CredentialDialogTest, ForgotPasswordAsksTheControllerAndStaysOpen) {
    Gui::CredentialDialog& d = open();
    const Gui::FormattedText& link = d.getForgotPasswordLink();
    // A link without a width would have no middle to click, so this is checked first.
    ASSERT_GT(link.width(), 0);
    EXPECT_EQ(link.getText(), "Forgot Password?");
    click(link);
    EXPECT_EQ(forgotten, 1);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(CredentialDialogTest, AMessageAddsOneRowAndOneMarginAndWidensTheDialogToIt) {
    Gui::CredentialDialog& d = open();
    const int margin = mmToPx(Gui::TitledWindow::MARGIN_MM);
    const int row = mmToPx(8.18);
    const Gui::Size plain = d.size();
    EXPECT_EQ(plain.width, mmToPx(80.0) + 2 * margin);
    EXPECT_FALSE(d.getMessageLabel().isVisible());

    const std::string message = "Wrong user ID or password. Please check them and sign in again, or ask for help.";
    d.setMessage(message);
    frame();
    // Fields start after the wider of the two label texts plus a margin, and the message stands in
    // that same column. With label texts of 60 and 70 and a margin of 10 the column is 80, so a
    // message of 400 pixels needs a dialog at least 480 wide.
    const int labelColumn =
        std::max(d.getUserIdField().getLabelTextWidth(), d.getPasswordField().getLabelTextWidth()) + margin;
    EXPECT_TRUE(d.getMessageLabel().isVisible());
    EXPECT_EQ(d.height(), plain.height + row + margin);
    EXPECT_GE(d.width(), d.getMessageLabel().getTextWidth() + labelColumn);
    EXPECT_EQ(d.getMessageLabel().left() - d.left(), d.getUserIdField().getField().left() - d.left());

    // An empty message takes the row and its margin away again, so the dialog must return to the
    // exact size it began with.
    d.setMessage("");
    frame();
    EXPECT_EQ(d.size(), plain);
    EXPECT_FALSE(d.getMessageLabel().isVisible());
}

TEST_F(CredentialDialogTest, ThePasswordLeavesNoByteInTheFieldAfterSignIn) {
    Gui::CredentialDialog& d = open();
    const std::string secret = "Zq7Xw9!kPv2$Lm8Q";  // longer than a short string's inner buffer
    typeInto(d.getUserIdField(), "pilot1");
    typeInto(d.getPasswordField(), secret);
    // Removes the last of the 16 characters, so 15 are handed over. The check at the end still
    // looks for all 16, as a deleted character must not stay behind in the buffer either.
    d.getPasswordField().getField().backspace();
    click(d.getSignInButton());
    ASSERT_EQ(signIns, 1);
    EXPECT_EQ(handedOver.password, secret.substr(0, secret.size() - 1));
    expectNoByteOf(secret, d.getPasswordField().getField().bufferForTest());
}

TEST_F(CredentialDialogTest, ThePasswordLeavesNoByteInTheFieldAfterCancelAndClearing) {
    Gui::CredentialDialog& d = open();
    const std::string secret = "Zq7Xw9!kPv2$Lm8QRt5";
    typeInto(d.getPasswordField(), secret);
    click(d.getCancelButton());
    EXPECT_EQ(d.getCredentials().password, secret) << "cancel keeps what was typed";
    // Cancel leaves the password in place, so a caller that wants it gone has to call
    // clearFields().
    d.clearFields();
    expectNoByteOf(secret, d.getPasswordField().getField().bufferForTest());
}

TEST_F(CredentialDialogTest, TheMaskedFieldRefusesCopyAndCut) {
    Gui::CredentialDialog& d = open();
    // A known text in the clipboard makes a copy or cut visible: if either let the password out,
    // this text would be replaced.
    clipboard.setText("before");
    typeInto(d.getPasswordField(), "secret");
    Gui::TextField& field = d.getPasswordField().getField();
    field.selectAll();
    field.copy();
    EXPECT_EQ(clipboard.getText(), "before");
    field.selectAll();
    field.cut();
    EXPECT_EQ(clipboard.getText(), "before");
    EXPECT_EQ(d.getCredentials().password, "secret");
}

class SignInRenderTest : public CredentialDialogTest {
protected:
    SignInRenderTest() : CredentialDialogTest(480, 300) {}
};

TEST_F(SignInRenderTest, WithMessage) {
    Gui::CredentialDialog& d = open();
    d.getUserIdField().setText("pilot1");
    d.getPasswordField().setText("secret");
    // Marks both fields by hand, since no sign-in runs here.
    d.setFieldsValid(false);
    d.setMessage("Wrong user ID or password");
    frame();
    frame();
    kivtest::expectRendering(target(), "sign-in-with-message", {4, 0.002});
}

}  // namespace
}  // namespace credentialdialogtest
