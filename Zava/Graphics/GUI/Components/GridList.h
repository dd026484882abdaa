#pragma once

#include "Zava/Graphics/GUI/Components/SimpleList.h"

namespace Gui {

/// A list laid out as a grid of cells, row by row; the scroll value counts cell
/// rows and cell index = row x columns + column. Subclasses lay the cells out and
/// draw one cell each.
class GridList : public SimpleList {
public:
    std::string className() const override;
    void scrollToSelection() override;

    /// The visible cells, clipped to the list.
    virtual void drawCells();
    /// Top edge y (0 or negative) relative to the list's top.
    virtual void drawCell(int index, int x, int y) = 0;

    void setCellHeight(int pixels);
    bool needsScrollBar() const;
    /// Sizes, ranges and shows the scroll bar for the cell rows.
    void updateScrollBar();
    int getColumns() const { return mColumns; }
    int getColumnPitch() const { return mColumnPitch; }
    int getCellHeight() const { return mCellHeight; }

protected:
    int mColumns = 2;
    int mColumnPitch = 0;
    int mCellHeight = 0;
    int mCellInset = 0;
};

}  // namespace Gui
