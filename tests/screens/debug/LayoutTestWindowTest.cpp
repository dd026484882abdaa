/*
 * Lays out the debug window at three widths and compares each row's cells with places and widths
 * worked out separately from the cell size and the margin. expectedRows supplies the table, nine
 * rows in the order getRow counts them, and the first test walks down the rows with a running y
 * and along each row with a running x. The second test calls the buttons' click handlers directly,
 * without a window manager.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "screens/debug/LayoutTestWindow.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace layouttestwindowtest {
namespace {

class LayoutTestWindowTest : public kivtest::GuiTest {};

struct RowExpectation {
    std::vector<std::string> labels;
    /// Width of each cell; 0 for a default cell.
    std::vector<int> widths;
    int firstX;
};

/// The cells the window's rows should hold for a window width: default cells keep
/// their size; stretched ones share the width that defaults and gaps leave.
std::vector<RowExpectation> expectedRows(int width, int cell, int m) {
    // Three default cells and the two gaps between them. With a width of 400, cells of 60 and a
    // margin of 5 this is 190, so the centred second row starts at 105 and the right-aligned third
    // row at 210.
    const int threeDefaults = 3 * cell + 2 * m;
    // Integer division drops the remainder: 385 pixels over 4 cells give 96 with 1 left over,
    // which is why the test allows a stretched cell a difference of one pixel.
    const auto shared = [](int free, int count) { return free / count; };
    return {
        {{"Def", "Def", "Def"}, {0, 0, 0}, 0},
        {{"Def", "Def", "Def"}, {0, 0, 0}, (width - threeDefaults) / 2},
        {{"Def", "Def", "Def"}, {0, 0, 0}, width - threeDefaults},
        {{"Fill", "Fill", "Fill"}, std::vector<int>(3, shared(width - 2 * m, 3)), 0},
        {{"Fill", "Fill", "Fill", "Fill"}, std::vector<int>(4, shared(width - 3 * m, 4)), 0},
        {{"Fill", "Fill", "Fill", "Fill", "Fill"}, std::vector<int>(5, shared(width - 4 * m, 5)), 0},
        {{"Def", "Def", "Fill"}, {0, 0, width - 2 * cell - 2 * m}, 0},
        {{"Fill", "Def", "Def"}, {width - 2 * cell - 2 * m, 0, 0}, 0},
        {{"Def", "Fill", "Def", "Fill"}, {0, shared(width - 2 * cell - 3 * m, 2), 0, shared(width - 2 * cell - 3 * m, 2)}, 0},
    };
}

TEST_F(LayoutTestWindowTest, RowsPlaceDefaultAndStretchedCellsAtEveryWidth) {
    for (const int width : {400, 600, 900}) {
        SCOPED_TRACE(width);
        Gui::LayoutTestWindow window;
        window.setSize(width, 600);
        window.layout();
        const int cell = mmToPx(Gui::LayoutTestWindow::CELL_WIDTH_MM);
        const int cellHeight = mmToPx(Gui::LayoutTestWindow::CELL_HEIGHT_MM);
        const int m = window.getMargin();
        const std::vector<RowExpectation> rows = expectedRows(width, cell, m);
        int y = window.getContentTop();
        for (int r = 0; r < Gui::LayoutTestWindow::ROW_COUNT; ++r) {
            SCOPED_TRACE("row " + std::to_string(r + 1));
            const std::vector<Gui::TextButton*> cells = window.getRow(r);
            const RowExpectation& expected = rows[static_cast<std::size_t>(r)];
            ASSERT_EQ(cells.size(), expected.labels.size());
            int x = expected.firstX;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const int expectedWidth = expected.widths[i] == 0 ? cell : expected.widths[i];
                EXPECT_EQ(cells[i]->getText(), expected.labels[i]);
                // Stretched cells share a remainder pixel by pixel.
                EXPECT_NEAR(cells[i]->width(), expectedWidth, expected.widths[i] == 0 ? 0 : 1) << i;
                EXPECT_EQ(cells[i]->height(), cellHeight);
                EXPECT_NEAR(cells[i]->getPosition().x, x, 2) << i;
                EXPECT_EQ(cells[i]->getPosition().y, y) << i;
                // Advances by the cell's real width, so a pixel of remainder in one cell does not
                // add up to a growing error further along the row.
                x += cells[i]->width() + m;
            }
            // Rows from the fourth on hold at least one stretched cell, so whatever the rounding,
            // their last cell must end exactly at the window's edge.
            if (r >= 3) {
                EXPECT_EQ(cells.back()->getRightInParent(), width) << "a stretched row fills the width";
            }
            // The y axis points up, so the next row lies lower by a cell height and a gap. After
            // the last row, y is where the close button must start.
            y -= cellHeight + m;
        }
        EXPECT_EQ(window.getCloseButton().getPosition().y, y);
        EXPECT_EQ(window.getCloseButton().size(), (Gui::Size{cell, cellHeight}));
    }
}

TEST_F(LayoutTestWindowTest, CloseHidesTheWindowAndCellsDoNothing) {
    Gui::LayoutTestWindow window;
    window.show();
    Gui::PointerEvent event;
    window.getRow(0).front()->onClick(event);
    EXPECT_TRUE(window.isVisible());
    window.getCloseButton().onClick(event);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.className(), "LayoutTestWindow");
}

}  // namespace
}  // namespace layouttestwindowtest
