#pragma once

#include "Zava/Graphics/GUI/Components/LayoutRow.h"
#include "Zava/Graphics/GUI/Components/LayoutStack.h"

#include <memory>
#include <vector>

namespace Gui {

/// A stack of rows filled row by row: every adding operation goes to the
/// current (last) row, and each row gets the stack's width and horizontal
/// alignment when applied. The rows belong to this layout; after apply there
/// is no current row, and additions are dropped.
class LayoutStackedRows : public LayoutStack {
public:
    LayoutStackedRows(int x, int y, int itemWidth, int itemHeight, int spacing);
    LayoutStackedRows(int itemWidth, int itemHeight, int spacing);
    ~LayoutStackedRows() override;

    void addLayout(Layout* layout) override;
    void add(Window* window) override;
    void addSized(Window* window, int width, int height) override;
    /// Also makes the row stretch in the stack.
    void addStretched(Window* window) override;
    void addStretchedWidth(Window* window) override;
    void addWithWidth(Window* window, int width) override;
    /// Also raises the row to the height when that is larger.
    void addWithHeight(Window* window, int height) override;
    void apply(int x, int y) override;

    /// Starts the next row, of the default item size.
    void newRow();
    /// What the current row takes so far along its width; 0 when it is empty or there is none.
    int currentRowWidth() const;

private:
    /// The stack's element of the current row, or none.
    Element* currentRowElement();

    std::vector<std::unique_ptr<LayoutRow>> mRows;
    LayoutRow* mCurrentRow = nullptr;
};

}  // namespace Gui
