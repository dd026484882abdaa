#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/GUI/Components/ZavaKeyboard.h"
#include "screens/standins/SettingsDialog.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// The first-start dialogs' controls, clicked and typed into as a person does through a window manager.
class StandInControlsTest : public kivtest::GuiTest {
protected:
    StandInControlsTest() : GuiTest(1280, 800) {}

    /// Queues the dialog in a fresh manager and draws until it is shown.
    void open(Gui::Window& dialog) {
        // A real keyboard: typed characters reach the focused field through it.
        manager = std::make_unique<Gui::WindowManager>([] { return std::make_unique<Gui::ZavaKeyboard>(); });
        manager->screenResized(targetWidth(), targetHeight());
        manager->addModal(&dialog);
        dialog.show();
        manager->showNextModal();
        drawFrame(*manager);
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        ASSERT_TRUE(dialog.isVisible());
    }

    void click(const Gui::Window& control) {
        drawFrame(*manager);
        driver->click((control.left() + control.right()) / 2, (control.top() + control.bottom()) / 2);
        drawFrame(*manager);
    }

    void TearDown() override {
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(StandInControlsTest, TheSettingsButtonsReportTheCrewsChoice) {
    struct Case {
        const char* button;
        const char* pressed;
    };
    for (const Case& c : {Case{"Confirm", "ButtonPressed(0)"}, Case{"Cancel", "ButtonPressed(1)"}}) {
        delegate.clear();
        Gui::SettingsDialog settings;
        ASSERT_NO_FATAL_FAILURE(open(settings));
        Gui::TextButton& button =
            std::string(c.button) == "Confirm" ? settings.getConfirmButton() : settings.getCancelButton();
        EXPECT_EQ(button.getText(), c.button);
        click(button);
        EXPECT_FALSE(settings.isVisible()) << c.button;
        EXPECT_EQ(delegate.calls(), std::vector<std::string>{c.pressed}) << c.button;
    }
}

}  // namespace
