/*
 * Clicks through a menu bar with two groups and checks opening and closing, focus, item placement,
 * check boxes, action items and the drawn chevron. SetUp gives the bar to a counting window
 * manager, and the groups and items are fixture members that the menu tree refers to by pointer.
 * clickOn() clicks the middle of a window and draws a frame, so that the next click or pixel check
 * sees the new state. Behaviour is read from the windows, the manager's focus and stop count,
 * callbacks and recorded usage events; colours are read from the drawn pixels.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/Menu.h"
#include "Zava/Graphics/GUI/Components/MenuGroup.h"
#include "Zava/Graphics/GUI/Components/MenuItem.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace menutest {
namespace {

/// A manager that counts the requests to stop the map's observations playback.
class CountingManager : public Gui::WindowManager {
public:
    using WindowManager::WindowManager;
    // Returns false like a manager with nothing to stop, so the tests see only the count change.
    bool stopObservationsAnimation() override {
        ++stops;
        return false;
    }
    int stops = 0;
};

// Adding 0.5 before the cast rounds to the nearest step instead of cutting off: 0.5 becomes 128,
// not 127. Alpha is dropped.
std::array<int, 3> rgb(const Color& colour) {
    return {static_cast<int>(colour.r * 255.0f + 0.5f), static_cast<int>(colour.g * 255.0f + 0.5f),
            static_cast<int>(colour.b * 255.0f + 0.5f)};
}

/// A 240 x 200 screen with a menu bar along the top: group "View" (three items)
/// at x 10..90 and group "Tools" at x 100..180, both opening downward.
class MenuTest : public kivtest::GuiTest {
protected:
    MenuTest() : GuiTest(240, 200), view("View"), tools("Tools"), check("Grid"), action("Load"), silent("About") {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        manager = std::make_unique<CountingManager>(&GuiTest::makeKeyboardWithoutKeys);
        manager->screenResized(targetWidth(), targetHeight());
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        menu.setPosition(0, 200);
        menu.setSize(240, 30);
        for (Gui::Menu::Group* group : {&view, &tools}) {
            // The title given to the constructor does not produce header lines; setting the same
            // text again splits it into the lines that the header shows.
            group->setText(group->getText());
            group->setSize(80, 30);
            menu.addGroup(group);
        }
        // Group positions are relative to the menu bar, whose left edge is at x 0, so these are
        // also the screen x values.
        view.setPosition(10, 0);
        tools.setPosition(100, 0);
        view.setItemHeight(30);
        check.setCheckable(true);
        action.setUsageEvent(18);
        // Gives the tests an action item that must leave no usage record, next to one that records
        // 18.
        silent.setUsageEvent(Gui::Menu::Item::NO_USAGE_EVENT);
        // The order of adding is the order from top to bottom, which the placement tests rely on:
        // check first, silent last.
        for (Gui::Menu::Item* item : {&check, &action, &silent}) {
            view.addItem(item);
        }
        manager->addChild(&menu);
        frame();
    }

    void TearDown() override {
        manager->removeAllChildren();
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // Pixels and bounds reflect the last drawn frame, so a test that changes a window directly
    // calls this before checking or clicking.
    void frame() { drawFrame(*manager); }

    void clickOn(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    /// Whether a pixel inside the box (screen, y up) shows the colour.
    bool showsColour(int left, int bottom, int width, int height, const Color& colour) const {
        for (int y = bottom; y < bottom + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                const auto p = pixel(x, y);
                const std::array<int, 3> c = rgb(colour);
                // Each channel may differ by up to 3 of 255, which absorbs small rounding
                // differences in the drawn colour.
                if (std::abs(p[0] - c[0]) <= 3 && std::abs(p[1] - c[1]) <= 3 && std::abs(p[2] - c[2]) <= 3) {
                    return true;
                }
            }
        }
        return false;
    }

    /// The check box of an item: its right end, a margin in, vertically centred.
    bool checkBoxShows(const Gui::Menu::Item& item, const Color& colour) const {
        const int edge = mmToPx(Gui::Menu::Item::CHECK_SIZE_MM);
        const Gui::Bounds b = item.getBounds();
        const int left = b.right - item.getMargin() - edge;
        const int bottom = (b.top + b.bottom) / 2 - edge / 2;
        // Two pixels are left out on every side, hence edge - 4, so that the box's outline cannot
        // supply the colour.
        return showsColour(left + 2, bottom + 2, edge - 4, edge - 4, colour);
    }

    // The windows are declared before the manager and so are destroyed after it, as members go in
    // reverse order.
    Gui::Menu menu;
    Gui::Menu::Group view;
    Gui::Menu::Group tools;
    Gui::Menu::Item check;
    Gui::Menu::Item action;
    Gui::Menu::Item silent;
    std::unique_ptr<CountingManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(MenuTest, AClickOpensAGroupAndASecondClickClosesIt) {
    EXPECT_FALSE(check.isVisible());
    clickOn(view);
    EXPECT_TRUE(view.isOpen());
    EXPECT_EQ(manager->getFocused(), &view);
    EXPECT_TRUE(menu.isFocused());
    for (const Gui::Menu::Item* item : view.getItems()) {
        EXPECT_TRUE(item->isVisible());
    }
    // Opening asks once for the playback to stop, and closing below asks again, which makes two.
    EXPECT_EQ(manager->stops, 1);

    clickOn(view);
    EXPECT_FALSE(view.isOpen());
    EXPECT_EQ(manager->getFocused(), nullptr);
    EXPECT_FALSE(check.isVisible());
    EXPECT_EQ(manager->stops, 2);
}

TEST_F(MenuTest, FocusElsewhereClosesTheGroup) {
    int toggles = 0;
    view.setOnToggle([&toggles] { ++toggles; });
    clickOn(view);
    clickOn(tools);
    EXPECT_FALSE(view.isOpen());
    EXPECT_FALSE(check.isVisible());
    EXPECT_TRUE(tools.isOpen());
    // The view was opened by a click and closed by losing the focus, yet the callback ran once for
    // both changes.
    EXPECT_EQ(toggles, 1);
    manager->setFocus(nullptr);
    EXPECT_FALSE(tools.isOpen());
    EXPECT_FALSE(menu.isFocused());
}

TEST_F(MenuTest, ALinkedGroupKeepsTheOtherOpen) {
    // The link is set in both directions here, so neither group closes when the other takes the
    // focus.
    view.addLinkedGroup(&tools);
    tools.addLinkedGroup(&view);
    clickOn(view);
    clickOn(tools);
    EXPECT_TRUE(tools.isOpen());
    EXPECT_TRUE(view.isOpen());
    EXPECT_TRUE(check.isVisible());
    // Closing one while the other is open keeps the focus on the group.
    clickOn(tools);
    EXPECT_FALSE(tools.isOpen());
    EXPECT_EQ(manager->getFocused(), &tools);
    EXPECT_TRUE(view.isOpen());
}

TEST_F(MenuTest, AnUpwardListEndsAGapAboveTheHeader) {
    view.setOpensDownward(false);
    view.setItemHeight(40);
    frame();
    const int gap = mmToPx(Gui::Menu::Group::GAP_MM);
    // Neighbours overlap by one line, so three items of height 40 take 3 * 39 + 1 = 118 pixels,
    // not 120. The list's lower end is a gap above the header's top, where y is 0, and the first
    // item is the highest.
    EXPECT_EQ(check.getPositionY(), gap + 3 * 39 + 1);
    EXPECT_EQ(silent.getBottom(), gap);
}

TEST_F(MenuTest, ItemsShareTheirBorderLines) {
    view.setOpensDownward(true);
    frame();
    // y is negative below the header's top: the list starts under the 30 pixel header plus the
    // gap.
    EXPECT_EQ(check.getPositionY(), -(30 + mmToPx(Gui::Menu::Group::GAP_MM)));
    // The lower item's top is one above the upper item's bottom, so both draw their border on the
    // same pixel row.
    EXPECT_EQ(action.getPositionY(), check.getBottom() + 1);
    EXPECT_EQ(silent.getPositionY(), action.getBottom() + 1);
}

TEST_F(MenuTest, TheListIsPlacedByTheHeaderAndAtLeastAsWideAsIt) {
    struct Case {
        int placement;
        int x;
    };
    // Placement 0 starts at the header's left edge and 1 at its middle, 80 / 2 = 40.
    for (const Case& c : {Case{0, 0}, Case{1, 40}}) {
        SCOPED_TRACE(c.placement);
        view.setListPlacement(c.placement);
        frame();
        EXPECT_EQ(check.getPosition().x, c.x);
        EXPECT_GE(check.width(), 80);
    }
    view.setListPlacement(2);
    frame();
    // Placement 2 lines up the right edges. The right side is checked because the list may be
    // wider than the header, which would move its left edge.
    EXPECT_EQ(check.getRightInParent(), 80);
}

TEST_F(MenuTest, ACheckableItemTogglesAndKeepsTheMenuOpen) {
    std::vector<bool> told;
    check.setOnCheck([&told](bool checked) { told.push_back(checked); });
    clickOn(view);
    clickOn(check);
    clickOn(check);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_TRUE(view.isOpen());
    EXPECT_TRUE(usageEvents->events().empty());
    // The second argument turns the notification off, so told still holds the two entries from the
    // clicks.
    check.setChecked(true, false);
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(MenuTest, AnActionItemClosesTheMenuFirstThenRunsAndRecordsItsEvent) {
    struct Case {
        Gui::Menu::Item* item;
        std::vector<kivtest::RecordingUsageEvents::Event> recorded;
    };
    for (const Case& c : {Case{&action, {{18, ""}}}, Case{&silent, {}}}) {
        SCOPED_TRACE(c.item->getText());
        usageEvents->clear();
        // Starts as true so that a callback that never runs also fails the check below.
        bool openWhileRunning = true;
        int runs = 0;
        c.item->setOnSelect([&] {
            openWhileRunning = view.isOpen();
            ++runs;
        });
        // The items are visible only while the group is open, so each case opens it again after
        // the previous one closed it.
        clickOn(view);
        clickOn(*c.item);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(openWhileRunning);
        EXPECT_FALSE(view.isOpen());
        EXPECT_EQ(manager->getFocused(), nullptr);
        EXPECT_EQ(usageEvents->events(), c.recorded);
    }
}

TEST_F(MenuTest, ADisabledCheckableItemIgnoresClicksAndGreysItsMark) {
    int told = 0;
    check.setOnCheck([&told](bool) { ++told; });
    // Checked without notification, so told can only count clicks.
    check.setChecked(true, false);
    clickOn(view);
    EXPECT_TRUE(checkBoxShows(check, GuiColors::dlsBlue));
    check.setEnabled(false);
    // Redraws with the item disabled; without this the colour checks would read the mark from the
    // enabled state.
    frame();
    clickOn(check);
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(check.isChecked());
    EXPECT_TRUE(view.isOpen());
    EXPECT_TRUE(checkBoxShows(check, GuiColors::mainMenuItemTextDisabled));
    EXPECT_FALSE(checkBoxShows(check, GuiColors::dlsBlue));
}

TEST_F(MenuTest, ADisabledGroupDoesNotOpen) {
    view.setEnabled(false);
    clickOn(view);
    EXPECT_FALSE(view.isOpen());
    // The disabled group does not even ask for the playback to stop.
    EXPECT_EQ(manager->stops, 0);
}

TEST_F(MenuTest, TheChevronIsMirroredWhenTheGroupOpens) {
    const int edge = mmToPx(Gui::Menu::Group::CHEVRON_MM);
    const Gui::Bounds b = view.getBounds();
    const int left = b.right - view.getMargin() - edge;
    // Centres the square in the 30 pixel header: an edge of 10 would leave 10 pixels above it.
    const int top = b.top - (30 - edge) / 2;
    const auto grab = [&] {
        std::vector<std::array<std::uint8_t, 4>> rows;
        // Reads rows from the top down, so the pixel in a given row and column sits at index row *
        // edge + column, as the comparison below expects.
        for (int y = top - 1; y >= top - edge; --y) {
            for (int x = left; x < left + edge; ++x) {
                rows.push_back(pixel(x, y));
            }
        }
        return rows;
    };
    const auto closed = grab();
    clickOn(view);
    const auto open = grab();
    // Without this, a chevron that never changed but was symmetrical would pass the mirror check.
    EXPECT_NE(closed, open);
    for (int row = 0; row < edge; ++row) {
        for (int x = 0; x < edge; ++x) {
            const auto& a = closed[static_cast<std::size_t>(row * edge + x)];
            // Row 0 of the closed picture is compared with the last row of the open one: with an
            // edge of 10, rows 0 and 9, then 1 and 8. Columns keep their place because the flip is
            // vertical only.
            const auto& m = open[static_cast<std::size_t>((edge - 1 - row) * edge + x)];
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(a[static_cast<std::size_t>(k)], m[static_cast<std::size_t>(k)], 24)
                    << "row " << row << " column " << x;
            }
        }
    }
}

TEST_F(MenuTest, HeaderTextIsSplitIntoLines) {
    view.setText("Weather\nProducts\n");
    // The line break at the end adds no empty third line.
    EXPECT_EQ(view.getLines(), (std::vector<std::string>{"Weather", "Products"}));
    Gui::Menu::Group untitled("Title");
    EXPECT_TRUE(untitled.getLines().empty());
}

TEST_F(MenuTest, RemovingAllChildrenEmptiesTheGroupsAndItems) {
    // Removing the windows through the general child call must also empty the group's own item
    // list, and likewise the menu's group list below.
    view.removeAllChildren();
    EXPECT_TRUE(view.getItems().empty());
    menu.removeAllChildren();
    EXPECT_TRUE(menu.getGroups().empty());
    EXPECT_TRUE(menu.children().empty());
}

}  // namespace
}  // namespace menutest
