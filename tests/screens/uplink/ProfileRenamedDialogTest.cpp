/*
 * Shows the warning about a renamed profile as a modal dialog, gives it both names, centres it and
 * compares the drawn result with a stored picture.
 */
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/uplink/ProfileRenamedDialog.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

namespace profilerenamedtest {
namespace {

class ProfileRenamedDialogTest : public kivtest::GuiTest {
protected:
    ProfileRenamedDialogTest() : GuiTest(1160, 140) {}
};

TEST_F(ProfileRenamedDialogTest, RendersTheWarningWithBothNames) {
    auto manager = makeManager();
    Gui::ProfileRenamedDialog dialog;
    dialog.setButtonSize(117, 31);
    manager->addModal(&dialog);
    dialog.setNames("Night ops", "Night ops (2)");
    dialog.show();
    manager->showNextModal();
    drawFrame(*manager);
    dialog.centerInParent();
    drawFrame(*manager);
    ASSERT_TRUE(dialog.isVisible());
    kivtest::expectRendering(target(), "profile-renamed", {4, 0.002});
    // The dialog is a local declared after the manager and so is destroyed first; it must be taken
    // out before that.
    manager->removeChild(&dialog);
}

}  // namespace
}  // namespace profilerenamedtest
