/*
 * Drives SimpleList and CrossBoxList with simulated pointer input and checks selection, scrolling,
 * scroll bar visibility, item removal and hovering. The fixture owns a window manager and a driver
 * built on it. A test makes its list as a local, place() hands it to the manager by pointer and
 * draws a frame, and the driver then presses, clicks or moves at screen positions taken from the
 * list itself. Tests that need no geometry use the list without placing it. The last test replaces
 * the items from a second thread while the test thread draws, and reads the results after joining
 * it.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/CrossBoxList.h"
#include "Zava/Graphics/GUI/Components/SimpleList.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/display/DisplayScale.h"
#include "tests/support/FrameGate.h"
#include "tests/support/GlTarget.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Texts carry their original index, so a removal shows which items are left. A count of 0 gives an
// empty vector.
std::vector<std::string> numbered(int count) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) {
        items.push_back("Item " + std::to_string(i));
    }
    return items;
}

/// A 200 x 240 screen; lists are placed at (10, 230), 120 x 150 (screen pixels, y up).
class ListTest : public kivtest::GuiTest {
protected:
    ListTest() : GuiTest(200, 240) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it is checked here before
        // the manager and driver are made.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    // The driver was built on *manager, so it goes first. TearDown also runs after a skipped
    // SetUp; both pointers are then empty and reset does nothing.
    void TearDown() override {
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // The position is the top left corner, so the list covers y 230 down to 80. The manager gets a
    // plain pointer and the caller keeps ownership. The frame drawn here lets a test start from a
    // list that has been laid out.
    void place(Gui::Window& list) {
        list.setPosition(10, 230);
        list.setSize(120, 150);
        manager->addChild(&list);
        drawFrame(*manager);
    }

    /// The screen y of the middle of a row of an unscrolled list.
    static int rowMiddle(const Gui::SimpleList& list, int row) {
        // Rows run downward while y grows upward: with a top of 230 and rows 20 high, the middle
        // of row 3 would be 230 - 60 - 10 = 160.
        return list.top() - row * list.getRowHeight() - list.getRowHeight() / 2;
    }

    /// Whole pixels of a length, truncated as the travelled path counts them.
    static int pixelsOf(double millimetres) {
        return static_cast<int>(millimetres * DisplayScale::getInstance().getPixelsPerMm());
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(ListTest, APressThatTravelsMoreThanFiveMillimetresScrollsInsteadOfSelecting) {
    struct Case {
        int travel;
        bool selects;
    };
    // The tolerance is whole pixels: 5 mm rounded; the path counts truncated pixels.
    const int tolerance = mmToPx(Gui::SimpleList::CLICK_TOLERANCE_MM);
    // A travel equal to the tolerance still selects and one pixel more does not, so the limit
    // itself belongs to the click.
    for (const Case& c : {Case{pixelsOf(4.9), true}, Case{tolerance, true}, Case{tolerance + 1, false}}) {
        SCOPED_TRACE(c.travel);
        Gui::SimpleList list;
        list.setItems(numbered(20));
        place(list);
        std::vector<int> told;
        // Set after setItems, so the automatic selection of the first row is not recorded in told.
        list.setOnSelectionChanged([&told](int index) { told.push_back(index); });
        const int x = list.left() + 20;
        const int y = rowMiddle(list, 3);
        const int travel = c.travel;
        driver->pressDragRelease({{x, y}, {x, y + travel}});
        // The scroll value counts rows, so a drag of half a row height gives 0.5. The list follows
        // the pointer in all three cases, even when the press also selects.
        EXPECT_NEAR(list.getScrollValue(), static_cast<double>(travel) / list.getRowHeight(), 1e-9);
        if (c.selects) {
            EXPECT_EQ(list.getSelectedIndex(), 3);
            EXPECT_EQ(told, std::vector<int>{3});
        } else {
            EXPECT_EQ(list.getSelectedIndex(), 0);
            EXPECT_TRUE(told.empty());
        }
        // The list is a local of the loop body, so it leaves the manager before the next case
        // places a fresh one on the same spot.
        manager->removeChild(&list);
    }
}

TEST_F(ListTest, AClickSelectsTheRowUnderItAndBelowTheLastRowTheLastRow) {
    Gui::SimpleList list;
    list.setMaxVisibleRows(10);
    list.setItems(numbered(3));
    place(list);
    driver->click(list.left() + 20, rowMiddle(list, 1));
    EXPECT_EQ(list.getSelectedIndex(), 1);
    EXPECT_EQ(list.getSelectedText(), "Item 1");
    // With three items and room for ten rows, a point two pixels above the bottom edge lies under
    // the last row; the click falls back to index 2.
    driver->click(list.left() + 20, list.bottom() + 2);
    EXPECT_EQ(list.getSelectedIndex(), 2);
}

TEST_F(ListTest, NewItemsKeepTheSelectionInsideThem) {
    struct Case {
        std::string name;
        int selectBefore;
        int count;
        int selected;
    };
    // An index that still fits is kept, one that is too large moves to the last item (7 with 3
    // items gives 2), no selection becomes the first item, and an empty list has -1.
    const std::vector<Case> cases = {
        {"no selection, items", -1, 4, 0},
        {"no selection, no items", -1, 0, -1},
        {"selection beyond the new items", 7, 3, 2},
        {"selection inside the new items", 2, 5, 2},
        {"selection, no items", 2, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::SimpleList list;
        if (c.selectBefore >= 0) {
            list.setItems(numbered(10));
            list.setSelectedIndex(c.selectBefore, false, false);
        }
        list.setItems(numbered(c.count));
        EXPECT_EQ(list.getSelectedIndex(), c.selected);
        EXPECT_EQ(list.getCount(), c.count);
    }
}

TEST_F(ListTest, ClearDropsTheSelectionAndLaterItemsSelectTheFirst) {
    Gui::SimpleList list;
    list.setItems(numbered(5));
    list.setSelectedIndex(3, false, false);
    list.clear();
    EXPECT_EQ(list.getSelectedIndex(), -1);
    EXPECT_TRUE(list.isEmpty());
    list.setItems(numbered(2));
    EXPECT_EQ(list.getSelectedIndex(), 0);
}

TEST_F(ListTest, TheScrollBarShowsWhenThereAreMoreItemsThanTheMaximumOfVisibleRows) {
    struct Case {
        int maxVisibleRows;
        int count;
        bool shown;
    };
    // The bar needs strictly more items than the maximum: 5 of 5 hides it, 6 of 5 shows it. A
    // maximum of 0 shows it from the first item on.
    const std::vector<Case> cases = {{0, 1, true}, {0, 0, false}, {5, 5, false}, {5, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxVisibleRows) + " rows, " + std::to_string(c.count) + " items");
        Gui::SimpleList list;
        list.setMaxVisibleRows(c.maxVisibleRows);
        list.setItems(numbered(c.count));
        EXPECT_EQ(list.isScrollBarShown(), c.shown);
        EXPECT_EQ(list.getScrollBar().isVisible(), c.shown);
    }
}

TEST_F(ListTest, TheWheelStepsOneRowPerStartedUnitOnlyWhileTheScrollBarShows) {
    struct Case {
        bool barShown;
        double steps;
        double value;
    };
    // Negative steps scroll down, and a started unit counts whole: -1.5 moves two rows. A step up
    // at the top stays at 0.
    const std::vector<Case> cases = {
        {true, -1.0, 1.0}, {true, -1.5, 2.0}, {true, 1.0, 0.0}, {false, -1.0, 0.0}, {false, -2.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.barShown) + " " + std::to_string(c.steps));
        Gui::SimpleList list;
        // With 40 items, a maximum of 0 rows forces the bar to show and a maximum of 100 keeps it
        // hidden.
        list.setMaxVisibleRows(c.barShown ? 0 : 100);
        list.setItems(numbered(40));
        place(list);
        driver->move(list.left() + 20, rowMiddle(list, 1));
        // The wheel event counts as handled even in the cases where nothing scrolls.
        EXPECT_TRUE(driver->wheel(c.steps));
        EXPECT_NEAR(list.getScrollValue(), c.value, 1e-9);
        manager->removeChild(&list);
    }
}

TEST_F(ListTest, ANotifiedSelectionWithoutCallbackNeitherScrollsNorMarksTheLayout) {
    Gui::SimpleList list;
    list.setItems(numbered(40));
    place(list);
    // The last argument asks for notification. With no callback set, the index changes but the
    // list neither scrolls to row 30 nor asks for a new layout.
    list.setSelectedIndex(30, false, true);
    EXPECT_EQ(list.getSelectedIndex(), 30);
    EXPECT_FALSE(list.isLayoutDirty());
    EXPECT_DOUBLE_EQ(list.getScrollValue(), 0.0);
    // The same index without notification does both, even though the selection itself does not
    // change.
    list.setSelectedIndex(30, false, false);
    EXPECT_TRUE(list.isLayoutDirty());
    EXPECT_GT(list.getScrollValue(), 20.0);
}

TEST_F(ListTest, InvalidRemovalsAreIgnoredAndOutOfRangeTextsAreEmpty) {
    Gui::SimpleList list;
    list.setItems(numbered(4));
    // A negative start, a start after the end and an end beyond the four items each drop the whole
    // call; nothing is clamped to a partial removal.
    list.removeItems(-1, 2);
    list.removeItems(3, 2);
    list.removeItems(2, 5);
    EXPECT_EQ(list.getCount(), 4);
    // The end is exclusive: 1 to 3 removes items 1 and 2 and leaves 0 and 3.
    list.removeItems(1, 3);
    EXPECT_EQ(list.getItems(), (std::vector<std::string>{"Item 0", "Item 3"}));
    EXPECT_EQ(list.getItemText(2), "");
    EXPECT_EQ(list.getItemText(-1), "");
}

/// The screen point of the middle of an item's cross box, found by asking the list.
bool findCross(const Gui::CrossBoxList& list, int index, int& x, int& y) {
    for (int py = list.top(); py > list.bottom(); --py) {
        for (int px = list.left(); px < list.right(); ++px) {
            if (list.crossBoxAt(px, py) == index) {
                // The scan runs from the top down and from left to right, so the first hit is the
                // box's top left corner. Three pixels in from there is a point inside the box. x
                // and y stay unchanged when no box is found.
                x = px + 3;
                y = py - 3;
                return true;
            }
        }
    }
    return false;
}

TEST_F(ListTest, TheCrossOfTheLastItemRemovesItAndATextClickDoesNothing) {
    Gui::CrossBoxList list;
    list.setItems({"AB123", "CD456", "EF789"});
    place(list);
    std::vector<std::string> removed;
    list.setOnItemRemoved([&removed](const std::string& text) { removed.push_back(text); });

    // The text of the last cell: second row, first column.
    const int cellRowMiddle = list.top() - list.getCellHeight() - list.getCellHeight() / 2;
    driver->click(list.left() + 2 * list.getMargin() + 2, cellRowMiddle);
    EXPECT_EQ(list.getCount(), 3);
    EXPECT_TRUE(removed.empty());

    int x = 0;
    int y = 0;
    ASSERT_TRUE(findCross(list, 2, x, y));
    // The cross shows on its white box: inside the box's border, some pixels are dark.
    const int boxLeft = x - 3;
    const int boxTop = y + 3;
    const int edge = list.getCellHeight() - 3 * list.getMargin();
    int dark = 0;
    // Three pixels are left out on each side so that the border is not counted as part of the
    // cross.
    for (int py = boxTop - 3; py > boxTop - edge + 3; --py) {
        for (int px = boxLeft + 3; px < boxLeft + edge - 3; ++px) {
            dark += pixel(px, py)[0] < 200 ? 1 : 0;
        }
    }
    EXPECT_GE(dark, 5);
    driver->click(x, y);
    EXPECT_EQ(removed, std::vector<std::string>{"EF789"});
    EXPECT_EQ(list.getItems(), (std::vector<std::string>{"AB123", "CD456"}));
    drawFrame(*manager);
}

TEST_F(ListTest, CrossBoxColumnsBelowTwoGiveOneColumn) {
    struct Case {
        int asked;
        int columns;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{-3, 1}, Case{2, 2}, Case{4, 4}}) {
        SCOPED_TRACE(c.asked);
        Gui::CrossBoxList list;
        list.setColumns(c.asked);
        EXPECT_EQ(list.getColumns(), c.columns);
    }
}

TEST_F(ListTest, CellListsShowTheScrollBarOnlyWhenTheCellRowsOverflow) {
    struct Case {
        int columns;
        int extraItems;
        bool shown;
    };
    // extraItems counts from the number of cells the list shows whole.
    const std::vector<Case> cases = {{2, 0, false}, {2, 1, true}, {1, 0, false}, {1, 1, true}, {3, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns, " + std::to_string(c.extraItems));
        Gui::CrossBoxList list;
        list.setColumns(c.columns);
        place(list);
        const int cells = list.getVisibleRows() * c.columns;
        // Guards the case with -1 extra items, which must still leave at least one item.
        ASSERT_GT(cells, 1);
        list.setItems(numbered(cells + c.extraItems));
        drawFrame(*manager);
        EXPECT_EQ(list.isScrollBarShown(), c.shown);
        EXPECT_EQ(list.needsScrollBar(), c.shown);
        manager->removeChild(&list);
    }
}

TEST_F(ListTest, HoveringACrossMarksItsItem) {
    Gui::CrossBoxList list;
    list.setColumns(1);
    list.setItems({"AB123", "CD456"});
    place(list);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(findCross(list, 1, x, y));
    driver->move(x, y);
    EXPECT_EQ(list.getHovered(), 1);
    // Same height but at the left edge of the list, so the pointer is off the cross and the mark
    // must go.
    driver->move(list.left() + 2, y);
    EXPECT_EQ(list.getHovered(), -1);
}

TEST_F(ListTest, AnotherThreadReplacesTheTextsWhileTheGuiThreadDraws) {
    Gui::SimpleList list;
    list.setMaxVisibleRows(4);
    place(list);
    constexpr int REPLACEMENTS = 10000;
    std::atomic<bool> done{false};
    // The writer replaces the first half once the GUI loop has begun drawing and the second
    // half after another frame has begun, so that some draws overlap the replacements.
    kivtest::FrameGate gate;
    std::thread writer([&list, &done, &gate] {
        gate.awaitFrameAfter(0);
        for (int i = 0; i < REPLACEMENTS; ++i) {
            if (i == REPLACEMENTS / 2) {
                gate.awaitNextFrame();
            }
            // The count cycles through 0 to 8 around the maximum of 4 rows, so the draws meet
            // empty lists and lists with and without a scroll bar.
            list.setItems(numbered(i % 9));
        }
        // The last pass, 9999 % 9 = 0, left the list empty, so these six items select the first
        // one, and six items over four rows show the bar.
        list.setItems(numbered(6));
        done.store(true);
    });
    int frames = 0;
    while (!done.load()) {
        gate.beginFrame();
        drawFrame(*manager);
        ++frames;
    }
    // The writer uses list, done and gate by reference, so it has to end before they go out of
    // scope and before the results are read.
    writer.join();
    drawFrame(*manager);
    // The writer waits for one frame at its start and for another halfway, so it cannot finish
    // before the loop has begun two.
    EXPECT_GE(frames, 2);
    EXPECT_EQ(list.getCount(), 6);
    EXPECT_EQ(list.getSelectedIndex(), 0);
    EXPECT_TRUE(list.isScrollBarShown());
    EXPECT_EQ(list.getSelectedText(), "Item 0");
}

}  // namespace
