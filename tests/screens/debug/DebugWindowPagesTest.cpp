/*
 * Drives the application's debug window with synthetic clicks and checks tab switching, the menu
 * of command pages, how labels fit their buttons, and two actions that reach the window manager.
 * SetUp leaves the window shown with its warning confirmed, so a test body can go straight to a
 * tab. Buttons are looked up by label in the live window tree, then clicked at their centre. A
 * frame normally follows each click, so the next lookup sees the updated visibility and layout.
 */
#include "Zava/Graphics/GUI/Components/TabBar.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "screens/debug/CommandsTab.h"
#include "screens/debug/DebugWindow.h"
#include "screens/debug/HmiTab.h"
#include "screens/debug/ProfilerTab.h"
#include "screens/debug/WarningWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/startup/StartupWarningDialog.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace debugwindowpagestest {
namespace {

using Gui::DebugWindow;
using Gui::Private::CommandsTab;

/// The first visible button of that label under the root, depth first.
Gui::TextButton* findButton(Gui::Window& root, const std::string& label) {
    for (Gui::Window* child : root.children()) {
        // A hidden child is skipped with its whole subtree, so a label that also occurs on a
        // hidden page resolves to the button on the shown one.
        if (!child->isVisible()) {
            continue;
        }
        if (auto* button = dynamic_cast<Gui::TextButton*>(child); button != nullptr && button->getText() == label) {
            return button;
        }
        if (Gui::TextButton* found = findButton(*child, label)) {
            return found;
        }
    }
    return nullptr;
}

/// The application's own debug window, opened in its window manager and confirmed.
class DebugWindowPagesTest : public kivtest::WindowManagerFixture {
protected:
    DebugWindowPagesTest() : WindowManagerFixture(1280, 800) {}

    void SetUp() override {
        WindowManagerFixture::SetUp();
        makeWindowManager(1280, 800);
        // Both are put away before the debug window opens, so that neither can lie over it when
        // the clicks arrive.
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        // Records the sizes a page asks for, which lets a test read the request back from
        // clientSizes.
        manager->setClientSizeCallback([this](int width, int height) { clientSizes.emplace_back(width, height); });
        frame();
        driver.emplace(*manager);
        debug().show();
        frame();
        clickOn(debug().getWarningWindow().getOkButton());
    }

    void TearDown() override {
        // The driver was built on the manager, so it goes before the base fixture is torn down.
        driver.reset();
        WindowManagerFixture::TearDown();
    }

    DebugWindow& debug() { return manager->getDebugWindow(); }
    // A cast to a reference throws std::bad_cast on a page of another type, where the pointer
    // casts in the first test yield null.
    CommandsTab& commands() { return dynamic_cast<CommandsTab&>(*debug().getPage(DebugWindow::COMMANDS)); }

    void frame() { drawFrame(*manager); }

    void clickOn(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    void selectTab(int index) { clickOn(*debug().getTabBar().tab(index)); }

    /// Clicks the visible button of that label in the debug window; fails the test when there is none.
    void press(const std::string& label) {
        Gui::TextButton* button = findButton(debug(), label);
        // A fatal assertion in a helper returns from the helper only; the calling test goes on
        // with its next statement.
        ASSERT_NE(button, nullptr) << "no visible button " << label;
        clickOn(*button);
    }

    std::optional<kivtest::GuiDriver> driver;
    std::vector<std::pair<int, int>> clientSizes;
};

TEST_F(DebugWindowPagesTest, EachTabShowsItsOwnPage) {
    ASSERT_TRUE(debug().isVisible());
    EXPECT_NE(dynamic_cast<CommandsTab*>(debug().getPage(DebugWindow::COMMANDS)), nullptr);
    EXPECT_NE(dynamic_cast<Gui::Private::ProfilerTab*>(debug().getPage(DebugWindow::PROFILER)), nullptr);
    EXPECT_NE(dynamic_cast<Gui::Private::HmiTab*>(debug().getPage(DebugWindow::HMI)), nullptr);
    // CONSOLE comes last because it is the tab selected at the start; this way each step is a real
    // change of tab.
    for (const int tab : {DebugWindow::COMMANDS, DebugWindow::PROFILER, DebugWindow::HMI, DebugWindow::CONSOLE}) {
        SCOPED_TRACE(tab);
        selectTab(tab);
        EXPECT_EQ(debug().getTabBar().getSelectedTab(), tab);
        for (int other = DebugWindow::CONSOLE; other <= DebugWindow::HMI; ++other) {
            EXPECT_EQ(debug().getPage(other)->isVisible(), other == tab) << other;
        }
    }
}

TEST_F(DebugWindowPagesTest, EveryCommandPageIsReachedFromTheMenuAndLeadsBack) {
    selectTab(DebugWindow::COMMANDS);
    CommandsTab& tab = commands();
    ASSERT_EQ(tab.getShownPage(), &tab.getRootTab());
    const std::vector<std::pair<std::string, Gui::Window*>> pages{
        {"App", &tab.getAppTab()},   {"Connect", &tab.getConnectTab()}, {"Crash", &tab.getCrashTab()},
        {"Info", &tab.getInfoTab()}, {"Logger", &tab.getLoggerTab()},   {"Map", &tab.getMapTab()}};
    for (const auto& [label, page] : pages) {
        SCOPED_TRACE(label);
        // Works only from the root page, where the menu labels are visible; the "<" at the end of
        // the round restores that for the next label.
        press(label);
        EXPECT_EQ(tab.getShownPage(), page);
        press("<");
        EXPECT_EQ(tab.getShownPage(), &tab.getRootTab());
    }
}

/// Labels wider than their button, and buttons reaching out of the page, under the root.
void collectUnfitButtons(const Gui::Window& root, int pageWidth, std::vector<std::string>& unfit) {
    for (const Gui::Window* child : root.children()) {
        if (!child->isVisible()) {
            continue;
        }
        if (const auto* button = dynamic_cast<const Gui::TextButton*>(child)) {
            const int textWidth = button->getTextStyle().getMaxLineWidth(button->getText());
            // Both comparisons are strict, so an exact fit passes. On a page 300 wide, a button at
            // x 250 may be 50 wide, while one of 60 reaches 310 and is listed.
            if (textWidth > button->width() || button->getPosition().x + button->width() > pageWidth) {
                unfit.push_back(button->getText());
            }
        }
        collectUnfitButtons(*child, pageWidth, unfit);
    }
}

TEST_F(DebugWindowPagesTest, EveryCommandPageButtonShowsItsWholeLabelInsideThePage) {
    selectTab(DebugWindow::COMMANDS);
    CommandsTab& tab = commands();
    for (const std::string label : {"App", "Connect", "Crash", "Info", "Logger", "Map"}) {
        SCOPED_TRACE(label);
        std::vector<std::string> unfit;
        // The menu has to be measured before the press, since hidden buttons are skipped and the
        // press replaces the root with the chosen page.
        collectUnfitButtons(tab.getRootTab(), tab.width(), unfit);
        press(label);
        Gui::Window* page = tab.getShownPage();
        ASSERT_NE(page, nullptr);
        collectUnfitButtons(*page, page->width(), unfit);
        // Comparing with an empty vector, instead of asking for emptiness, makes a failure print
        // the offending labels.
        EXPECT_EQ(unfit, std::vector<std::string>{});
        press("<");
    }
}

TEST_F(DebugWindowPagesTest, TheAppPageActsOnTheWindowManagerItLivesIn) {
    selectTab(DebugWindow::COMMANDS);
    press("App");
    Gui::TextButton* frenzy = findButton(debug(), "Frenzy Mode");
    ASSERT_NE(frenzy, nullptr);
    // No frame after the click: the exerciser would start clicking at random.
    const Gui::Bounds b = frenzy->getBounds();
    driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
    EXPECT_FALSE(debug().isVisible());
    EXPECT_TRUE(manager->isFrenzyMode());
    // Frenzy mode is switched off before the test ends, so that no later frame starts the random
    // clicks.
    manager->setFrenzyMode(false);
}

TEST_F(DebugWindowPagesTest, TheHmiPageSizesTheMainWindowThroughTheWindowManager) {
    selectTab(DebugWindow::HMI);
    press("Sim iPad Res");
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_EQ(clientSizes.size(), 1U);
    EXPECT_EQ(clientSizes.front(), std::make_pair(Gui::Private::HmiTab::TABLET_WIDTH, Gui::Private::HmiTab::TABLET_HEIGHT));
}

}  // namespace
}  // namespace debugwindowpagestest
