#include "screens/agreement/WindowsEulaWindow.h"
#include "screens/dialogs/CredentialDialog.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/startup/StartupWarningDialog.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"

#include <gtest/gtest.h>

namespace signinacrossrefreshtest {
namespace {

class SignInAcrossRefreshTest : public kivtest::WindowManagerFixture {
protected:
    SignInAcrossRefreshTest() : WindowManagerFixture(1280, 800) {}
    void frame() { drawFrame(*manager, 1.0 / 60.0); }
};

// A customization that arrives while the crew types the password refreshes the windows, which hides the
// dialogs the customization switched off: the characters typed after it still reach the password.
TEST_F(SignInAcrossRefreshTest, ARefreshWhileTypingThePasswordKeepsTheFieldFocused) {
    makeWindowManager(1280, 800);
    frame();
    manager->getAgreementWindow().hide();
    manager->getStartupWarningDialog().hide();
    frame();
    Gui::CredentialDialog& signIn = manager->getCredentialDialog();
    signIn.show();
    manager->showNextModal();
    frame();
    kivtest::GuiDriver driver(*manager);
    Gui::TextField& password = signIn.getPasswordField().getField();
    driver.click((password.left() + password.right()) / 2, (password.top() + password.bottom()) / 2);
    frame();
    driver.type("abc");
    frame();

    manager->refresh();
    frame();
    driver.type("def");
    frame();

    EXPECT_EQ(manager->getFocused(), &password);
    EXPECT_EQ(password.textLength(), 6u);
    EXPECT_TRUE(signIn.isVisible());
}

}  // namespace
}  // namespace signinacrossrefreshtest
