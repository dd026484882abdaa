/*
 * Compares drawn dialogs with stored reference renderings. The fixture works inside a temporary
 * folder, puts a single dialog into the modal queue of a plain window manager and draws it;
 * derived fixtures just choose a screen size that suits the dialog. The tests create the dialog
 * themselves and detach it from the manager after the comparison, while it still exists.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/dialogs/AboutDialog.h"
#include "screens/dialogs/CustomizationUpdatedDialog.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace dialogsrendertest {
namespace {

/// One dialog shown through the modal queue of a plain manager, in the middle of a small screen.
class DialogsRenderTest : public kivtest::GuiTest {
protected:
    DialogsRenderTest(int width, int height) : GuiTest(width, height) {}

    void SetUp() override {
        // Entered before the base SetUp, so that files named by relative paths are looked up in
        // the temporary folder from the start.
        workingFolder.emplace(folder.path());
        GuiTest::SetUp();
    }

    void TearDown() override {
        // The manager is made by showAlone(), so it is still null if a test never got that far.
        if (manager) {
            manager->removeAllChildren();
        }
        manager.reset();
        GuiTest::TearDown();
        releaseAppConfigManager();
        // Members are destroyed in reverse order, which would delete the folder first. Resetting
        // here leaves the folder before it goes.
        workingFolder.reset();
    }

    void showAlone(Gui::Window& dialog) {
        manager = makeManager();
        // The manager receives the address of a dialog that the test owns as a local variable.
        manager->addModal(&dialog);
        dialog.show();
        manager->showNextModal();
        drawFrame(*manager);
        drawFrame(*manager);
        ASSERT_TRUE(dialog.isVisible());
    }

    std::optional<kivtest::ScopedWorkingFolder> workingFolder;
    kivtest::TempDir folder;
    std::unique_ptr<Gui::WindowManager> manager;
};

class AboutRenderTest : public DialogsRenderTest {
protected:
    AboutRenderTest() : DialogsRenderTest(560, 220) {}
};

/// The message is a single long line.
class CustomizationRenderTest : public DialogsRenderTest {
protected:
    CustomizationRenderTest() : DialogsRenderTest(720, 120) {}
};

TEST_F(AboutRenderTest, WithACycle) {
    Gui::AboutDialog about;
    // Fixed values keep the picture the same whatever navigation data is installed.
    about.setAiracSource([](std::string& cycle, std::string& validFrom) {
        cycle = "202403";
        validFrom = "2024-03-21";
    });
    showAlone(about);
    kivtest::expectRendering(target(), "about-dialog", {4, 0.002});
    manager->removeAllChildren();
}

TEST_F(CustomizationRenderTest, Updated) {
    Gui::CustomizationUpdatedDialog dialog;
    dialog.setButtonSize(mmToPx(28.86), mmToPx(8.18));
    showAlone(dialog);
    kivtest::expectRendering(target(), "customization-updated", {4, 0.002});
    manager->removeAllChildren();
}

}  // namespace
}  // namespace dialogsrendertest
