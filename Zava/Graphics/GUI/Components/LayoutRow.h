#pragma once

#include "Zava/Graphics/GUI/Components/Layout.h"
#include "Zava/Graphics/GUI/Components/LayoutMeasure.h"

namespace Gui {

/// Places its elements left to right. Without stretching elements the row
/// aligns them horizontally in its width; with a height every element is
/// aligned vertically in it.
class LayoutRow : public Layout {
public:
    LayoutRow(int x, int y, int itemWidth, int itemHeight, int spacing);
    LayoutRow(int itemWidth, int itemHeight, int spacing);

    void apply(int x, int y) override;
    void advance(const Element& element) override;

private:
    LayoutMeasure mMeasure;
};

}  // namespace Gui
