/*
 * Drives a form of three bare windows with key code 9 and checks which window has the focus, then
 * attaches the form to the window manager's keyboard and detaches it. The fixture builds the
 * window manager and the windows, while each test sets the application mode before calling
 * makeForm. That order matters: a form filled in pilot mode stays empty even when the mode changes
 * later.
 */
#include "Zava/Zava_Main/TabManager.h"

#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

class TabManagerTest : public kivtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it builds windows.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        for (auto& field : fields) {
            field = std::make_unique<Gui::Window>();
            manager->addChild(field.get());
        }
    }

    void TearDown() override {
        // Released in reverse order of creation: the form was given raw pointers to the fields,
        // and the manager was given the same pointers as children.
        tabs.reset();
        for (auto& field : fields) field.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    void makeForm() {
        tabs = std::make_unique<TabManager>();
        for (auto& field : fields) tabs->addField(field.get());
    }

    int focusedField() const {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i]->isFocused()) return static_cast<int>(i);
        }
        // -1 stands for no focus, as 0 is a valid field index.
        return -1;
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::array<std::unique_ptr<Gui::Window>, 3> fields;
    std::unique_ptr<TabManager> tabs;
};

TEST_F(TabManagerTest, TabMovesTheFocusAroundTheFormInDispatcherMode) {
    setApplicationModeText("dispatcher");
    makeForm();
    EXPECT_EQ(fields[1]->getKeyObserver(), tabs.get());
    tabs->keyTyped(9);
    EXPECT_EQ(focusedField(), 0);  // none focused: the first
    tabs->keyTyped(9);
    EXPECT_EQ(focusedField(), 1);
    tabs->keyTyped('a');
    EXPECT_EQ(focusedField(), 1);
    tabs->keyTyped(9);
    EXPECT_EQ(focusedField(), 2);
    tabs->keyTyped(9);
    EXPECT_EQ(focusedField(), 0);  // after the last, the first
}

TEST_F(TabManagerTest, PilotModeKeepsNoFieldsAndIgnoresTab) {
    setApplicationModeText("pilot");
    makeForm();
    EXPECT_EQ(fields[0]->getKeyObserver(), nullptr);
    setApplicationModeText("dispatcher");
    // The mode is dispatcher again here, so the mode itself can't be what stops the key; the
    // fields were left out while the form was filled.
    tabs->keyTyped(9);  // an empty list does nothing
    EXPECT_EQ(focusedField(), -1);
}

TEST_F(TabManagerTest, TheKeyboardServesTheFormUntilDetachedWithoutShowing) {
    setApplicationModeText("master");
    makeForm();
    tabs->attachKeyboard(nullptr, true);  // no window manager: nothing
    tabs->attachKeyboard(manager.get(), true);
    Gui::Keyboard* keyboard = manager->getKeyboard();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->getObserver(), tabs.get());
    EXPECT_FALSE(keyboard->isVisible());

    TabManager other;
    other.attachKeyboard(manager.get(), false);  // not the receiver: stays
    EXPECT_EQ(keyboard->getObserver(), tabs.get());
    tabs->attachKeyboard(manager.get(), false);
    EXPECT_EQ(keyboard->getObserver(), nullptr);
}

}  // namespace
