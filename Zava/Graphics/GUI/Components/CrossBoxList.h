#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/Geometry.h"
#include "Zava/Graphics/GUI/Components/GridList.h"

#include <functional>
#include <string>

namespace Gui {

/// A grid of text cells, each with a cross box at its right end that removes
/// its item; the list has no selection of its own.
class CrossBoxList : public GridList {
public:
    CrossBoxList();

    std::string className() const override;
    ~CrossBoxList() override;
    void mouseDrag(PointerEvent& event) override;
    void mouseMove(PointerEvent& event) override;
    /// Only a click on a cross removes; a click on the text does nothing.
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;
    void drawCell(int index, int x, int y) override;

    /// Below 2 gives one column.
    void setColumns(int columns);
    void setOnItemRemoved(std::function<void(const std::string&)> onItemRemoved);
    /// The item whose cross box holds the screen point, or NO_SELECTION.
    int crossBoxAt(int x, int y) const;
    int getHovered() const { return mHovered; }

private:
    int mHovered = NO_SELECTION;
    std::function<void(const std::string&)> mOnItemRemoved;
    BorderedRoundedRect mCellFrame;
    BorderedRoundedRect mCrossFrame;
    Point mTextOffset;
    Point mCrossOffset;
    int mCrossSize = 0;
    unsigned int mCrossIcon = 0;
};

}  // namespace Gui
