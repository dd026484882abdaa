/*
 * Builds a grid-like form as a stack whose elements are rows. Adding calls are redirected to the
 * current row, while the stack's own list holds just the rows, which newRow() puts there. Some
 * additions must also change the row's element in the stack, because the stack sizes rows without
 * looking inside them. apply() passes width and alignment down to the rows and then lets the stack
 * place them, which in turn applies each row.
 */
#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"

namespace Gui {

LayoutStackedRows::LayoutStackedRows(int x, int y, int itemWidth, int itemHeight, int spacing)
    : LayoutStack(x, y, itemWidth, itemHeight, spacing) {
    newRow();
}

LayoutStackedRows::LayoutStackedRows(int itemWidth, int itemHeight, int spacing)
    : LayoutStackedRows(0, 0, itemWidth, itemHeight, spacing) {}

LayoutStackedRows::~LayoutStackedRows() = default;

void LayoutStackedRows::newRow() {
    // Rows are held by pointer, so their addresses stay valid for the stack's elements when mRows
    // grows.
    mRows.push_back(std::make_unique<LayoutRow>(0, 0, mItemWidth, mItemHeight, mSpacing));
    mCurrentRow = mRows.back().get();
    // The base version is named on purpose: this class's override would add the row to itself.
    LayoutStack::addLayout(mCurrentRow);
}

int LayoutStackedRows::currentRowWidth() const {
    return mCurrentRow != nullptr ? mCurrentRow->addedWidth() : 0;
}

LayoutStackedRows::Element* LayoutStackedRows::currentRowElement() {
    if (mCurrentRow == nullptr || mElements.empty() || mElements.back().layout != mCurrentRow) {
        return nullptr;
    }
    return &mElements.back();
}

void LayoutStackedRows::addLayout(Layout* layout) {
    if (mCurrentRow != nullptr) {
        mCurrentRow->addLayout(layout);
    }
}

void LayoutStackedRows::add(Window* window) {
    if (mCurrentRow != nullptr) {
        mCurrentRow->add(window);
    }
}

void LayoutStackedRows::addSized(Window* window, int width, int height) {
    if (mCurrentRow != nullptr) {
        mCurrentRow->addSized(window, width, height);
    }
}

void LayoutStackedRows::addStretched(Window* window) {
    if (mCurrentRow == nullptr) {
        return;
    }
    mCurrentRow->addStretched(window);
    // Without these flags the row would keep its fixed height and the window could only stretch
    // within that.
    if (Element* row = currentRowElement()) {
        row->stretchWidth = STRETCH;
        row->stretchHeight = STRETCH;
    }
}

void LayoutStackedRows::addStretchedWidth(Window* window) {
    if (mCurrentRow != nullptr) {
        mCurrentRow->addStretchedWidth(window);
    }
}

void LayoutStackedRows::addWithWidth(Window* window, int width) {
    if (mCurrentRow != nullptr) {
        mCurrentRow->addWithWidth(window, width);
    }
}

void LayoutStackedRows::addWithHeight(Window* window, int height) {
    if (mCurrentRow == nullptr) {
        return;
    }
    mCurrentRow->addWithHeight(window, height);
    // The row only ever grows: with an item height of 20, adding 30 and then 25 leaves it at 30.
    if (Element* row = currentRowElement(); row != nullptr && height > row->height) {
        row->height = height;
    }
}

void LayoutStackedRows::apply(int x, int y) {
    for (const std::unique_ptr<LayoutRow>& row : mRows) {
        // Must come before the stack's apply, which runs each row's apply and so uses this width.
        row->setWidth(mWidth);
        row->setHorizontalAlignment(mHorizontalAlignment);
    }
    // A row aligns its own content across the full width; aligning the row in
    // the stack as well would shift that content twice.
    if (mWidth > 0) {
        for (Element& element : mElements) {
            // The stack skips elements at least as wide as itself, so this value turns its own
            // alignment off for the rows.
            element.width = mWidth;
        }
    }
    // Cleared before the stack empties its elements; the row objects themselves stay in mRows
    // until this layout is destroyed.
    mCurrentRow = nullptr;
    LayoutStack::apply(x, y);
}

}  // namespace Gui
