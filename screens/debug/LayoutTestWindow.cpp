/*
 * Shows sample rows of buttons whose arrangement comes from one constant table, ROWS. The
 * constructor turns the table's letters into buttons in one flat list, and layout() and getRow()
 * walk the same table to find them again. The flat list therefore has to keep the table's order,
 * row by row and left to right.
 */
#include "screens/debug/LayoutTestWindow.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/LayoutRow.h"
#include "Zava/Graphics/GUI/Components/LayoutStack.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace Gui {

namespace {

enum class Fit { FITTED, FULL_WIDTH };

// One line of the table: the length of cells is the number of buttons in the row.
struct RowSpec {
    Fit fit;
    int alignment;  // 0 left, 1 centre, 2 right
    std::string_view cells;  // 'D' a default-size cell, 'F' a stretched one
};

// ROW_COUNT sizes the array, so a row added here needs the constant raised too; the buttons follow
// by themselves.
constexpr std::array<RowSpec, LayoutTestWindow::ROW_COUNT> ROWS{{
    {Fit::FITTED, 0, "DDD"},
    {Fit::FULL_WIDTH, 1, "DDD"},
    {Fit::FULL_WIDTH, 2, "DDD"},
    {Fit::FULL_WIDTH, 0, "FFF"},
    {Fit::FULL_WIDTH, 0, "FFFF"},
    {Fit::FULL_WIDTH, 0, "FFFFF"},
    {Fit::FULL_WIDTH, 0, "DDF"},
    {Fit::FULL_WIDTH, 0, "FDD"},
    {Fit::FULL_WIDTH, 0, "DFDF"},
}};

/// Where a row's first cell lies in the one list of cells.
std::size_t firstCellOf(int row) {
    // Adds up the lengths of the rows before it: row 4 starts at 3 + 3 + 3 + 3 = 12, and row 0 at
    // 0.
    std::size_t first = 0;
    for (int i = 0; i < row; ++i) {
        first += ROWS[static_cast<std::size_t>(i)].cells.size();
    }
    return first;
}

}  // namespace

LayoutTestWindow::LayoutTestWindow()
    : Group("Layout Test"), mCloseButton("Close", makeMainButtonStyle(), [this] { hide(); }) {
    setFrameVisible(true);
    for (const RowSpec& row : ROWS) {
        for (const char cell : row.cells) {
            mCells.push_back(std::make_unique<TextButton>(cell == 'F' ? "Fill" : "Def", makeButtonStyle(), [] {}));
        }
    }
    for (const auto& cell : mCells) {
        addChild(cell.get());
    }
    addChild(&mCloseButton);
}

// Detaches the buttons while they still exist; the members are destroyed after this body and
// before the Group base.
LayoutTestWindow::~LayoutTestWindow() {
    removeChild(&mCloseButton);
    for (const auto& cell : mCells) {
        removeChild(cell.get());
    }
}

std::string LayoutTestWindow::className() const {
    return "LayoutTestWindow";
}

std::vector<TextButton*> LayoutTestWindow::getRow(int row) const {
    if (row < 0 || row >= ROW_COUNT) {
        return {};
    }
    const std::size_t first = firstCellOf(row);
    std::vector<TextButton*> cells;
    for (std::size_t i = 0; i < ROWS[static_cast<std::size_t>(row)].cells.size(); ++i) {
        cells.push_back(mCells[first + i].get());
    }
    return cells;
}

int LayoutTestWindow::layout() {
    const int preferred = Group::layout();
    const int cellWidth = mmToPx(CELL_WIDTH_MM);
    const int cellHeight = mmToPx(CELL_HEIGHT_MM);
    LayoutStack stack(0, getContentTop(), cellWidth, cellHeight, mMargin);
    // The rows must outlive the stack's apply.
    std::vector<std::unique_ptr<LayoutRow>> rows;
    // Runs on across the rows and is not reset, matching the order in which the constructor filled
    // mCells.
    std::size_t cell = 0;
    for (const RowSpec& spec : ROWS) {
        auto row = std::make_unique<LayoutRow>(cellWidth, cellHeight, mMargin);
        // A fitted row gets no width of its own, which lets it be compared with the same cells in
        // a full-width row.
        if (spec.fit == Fit::FULL_WIDTH) {
            row->setWidth(mWidth);
        }
        row->setHorizontalAlignment(spec.alignment);
        for (const char kind : spec.cells) {
            TextButton* button = mCells[cell++].get();
            if (kind == 'F') {
                row->addStretched(button);
            } else {
                row->add(button);
            }
        }
        stack.addLayout(row.get());
        rows.push_back(std::move(row));
    }
    stack.add(&mCloseButton);
    stack.apply(0, 0);
    return preferred;
}

}  // namespace Gui
