/*
 * Opens the device selection dialog as a modal and checks its layout, what a choice reports and
 * what happens when the device list changes. The fixture owns the dialog and lends it to the
 * manager by plain pointer; open() sets the callable and the devices first, then queues and shows
 * the dialog. Choices collect in chosen, in click order, with an empty string standing for Cancel.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/dialogs/AidSelectionWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace aidselectionwindowtest {
namespace {

class AidSelectionWindowTest : public kivtest::GuiTest {
protected:
    explicit AidSelectionWindowTest(int width = 640, int height = 400) : GuiTest(width, height) {}

    void TearDown() override {
        // The manager still points at the dialog, so its children are removed and it is destroyed
        // before the dialog is. Without a call of open() there is no manager, hence the check.
        driver.reset();
        if (manager) {
            manager->removeAllChildren();
        }
        manager.reset();
        window.reset();
        GuiTest::TearDown();
    }

    Gui::AidSelectionWindow& open(const std::vector<std::string>& devices) {
        window = std::make_unique<Gui::AidSelectionWindow>();
        window->setOnSelected([this](const std::string& device) { chosen.push_back(device); });
        window->setDevices(devices);
        manager = makeManager();
        manager->addModal(window.get());
        window->show();
        manager->showNextModal();
        frame();
        frame();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        return *window;
    }

    void frame() { drawFrame(*manager); }

    void click(const Gui::Window& control) {
        driver->click((control.left() + control.right()) / 2, (control.top() + control.bottom()) / 2);
        frame();
    }

    std::unique_ptr<Gui::AidSelectionWindow> window;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::vector<std::string> chosen;
};

// At least 25 mm wide, and wide enough for Cancel to stand inside the frame.
TEST_F(AidSelectionWindowTest, AnEmptyListShowsTheTitleAndCancelInsideTheFrame) {
    Gui::AidSelectionWindow& w = open({});
    EXPECT_EQ(w.getTitle(), "Select TIM device");
    EXPECT_GE(w.width(), mmToPx(25.0));
    EXPECT_GT(w.getCancelButton().left(), w.left());
    EXPECT_LT(w.getCancelButton().right(), w.right());
    EXPECT_TRUE(w.getDeviceButtons().empty());
    const int margin = mmToPx(Gui::TitledWindow::MARGIN_MM);
    EXPECT_EQ(w.getCancelButton().bottom() - w.bottom(), margin);
    // The content top is negative, counted down from the dialog's top at 0. With -30, a margin of
    // 8 and a button of 32 pixels the height is 30 + 16 + 32 = 78.
    EXPECT_EQ(w.height(), -w.getContentTop() + 2 * margin + mmToPx(8.18));
}

TEST_F(AidSelectionWindowTest, RowsAreOneAndAHalfButtonsHighAndShareAFrameLine) {
    Gui::AidSelectionWindow& w = open({"AID-1", "AID-2", "AID-3"});
    const auto& rows = w.getDeviceButtons();
    ASSERT_EQ(rows.size(), 3U);
    // Rounded to the nearest pixel: a button of 31 pixels gives 46.5 and so a row of 47.
    const int rowHeight = static_cast<int>(std::lround(1.5 * mmToPx(8.18)));
    EXPECT_EQ(rows[0]->getPositionY(), w.getContentTop());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k]->height(), rowHeight);
        EXPECT_EQ(rows[k]->width(), w.width());
        EXPECT_EQ(rows[k]->getPosition().x, 0);
        if (k > 0) {
            // The y axis points up, so one above the previous bottom means the rows overlap by one
            // pixel. A row with top 300 and height 47 ends at 253, and the next starts at 254.
            EXPECT_EQ(rows[k]->top(), rows[k - 1]->bottom() + 1);
        }
    }
    const int margin = mmToPx(Gui::TitledWindow::MARGIN_MM);
    EXPECT_EQ(rows.back()->bottom() - w.bottom(), 2 * margin + mmToPx(8.18));
}

TEST_F(AidSelectionWindowTest, ALongNameWidensTheDialogAndEveryRow) {
    const std::string longName = "AIRCRAFT INTERFACE DEVICE NUMBER SEVEN";
    Gui::AidSelectionWindow& w = open({"AID-1", longName});
    const auto& rows = w.getDeviceButtons();
    // Checks first that the name exceeds the minimum width, since below it the dialog would not
    // follow the name.
    EXPECT_GT(rows[1]->getPreferredWidth(), mmToPx(25.0));
    EXPECT_EQ(w.width(), rows[1]->getPreferredWidth());
    EXPECT_EQ(rows[0]->width(), w.width());
}

TEST_F(AidSelectionWindowTest, ADeviceRowReportsItsNameAndCancelTheEmptyName) {
    Gui::AidSelectionWindow& w = open({"AID-1", "AID-2"});
    click(*w.getDeviceButtons()[1]);
    EXPECT_EQ(chosen, std::vector<std::string>{"AID-2"});
    EXPECT_FALSE(w.isVisible());

    // The same two calls as in open() bring the dialog back; the callable and the devices set
    // there are still in force.
    w.show();
    manager->showNextModal();
    frame();
    click(w.getCancelButton());
    EXPECT_EQ(chosen, (std::vector<std::string>{"AID-2", ""}));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(AidSelectionWindowTest, WithoutACallableAChoiceOnlyHides) {
    Gui::AidSelectionWindow& w = open({"AID-1"});
    // An empty std::function throws when called, so the dialog has to test it before reporting.
    w.setOnSelected({});
    click(*w.getDeviceButtons()[0]);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(AidSelectionWindowTest, SettingTheDevicesTwiceKeepsOnlyTheSecondList) {
    Gui::AidSelectionWindow& w = open({"AID-1", "AID-2"});
    w.setDevices({"AID-3"});
    frame();
    EXPECT_EQ(w.getDevices(), std::vector<std::string>{"AID-3"});
    // Counts the children as well as checking the list, because a row button left over from the
    // first call would stay in the window without showing in getDevices().
    int rows = 0;
    for (const Gui::Window* child : w.children()) {
        rows += child->className() == "AidSelectionButton" ? 1 : 0;
    }
    EXPECT_EQ(rows, 1);
}

class AidSelectionRenderTest : public AidSelectionWindowTest {
protected:
    AidSelectionRenderTest() : AidSelectionWindowTest(240, 240) {}
};

TEST_F(AidSelectionRenderTest, TwoDevicesTheSecondHovered) {
    Gui::AidSelectionWindow& w = open({"AID-1", "AID-2 (cockpit)"});
    const Gui::Window& second = *w.getDeviceButtons()[1];
    driver->move((second.left() + second.right()) / 2, (second.top() + second.bottom()) / 2);
    frame();
    // Fails here when the hover did not take effect, before the images are compared.
    ASSERT_TRUE(w.getDeviceButtons()[1]->isHighlighted());
    kivtest::expectRendering(target(), "aid-selection", {4, 0.002});
}

}  // namespace
}  // namespace aidselectionwindowtest
