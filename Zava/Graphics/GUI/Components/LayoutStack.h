#pragma once

#include "Zava/Graphics/GUI/Components/Layout.h"
#include "Zava/Graphics/GUI/Components/LayoutMeasure.h"

namespace Gui {

/// Places its elements top to bottom (downwards from its start y) and aligns
/// the narrower fixed-width ones horizontally in its width.
class LayoutStack : public Layout {
public:
    LayoutStack(int x, int y, int itemWidth, int itemHeight, int spacing);
    LayoutStack(int itemWidth, int itemHeight, int spacing);

    void apply(int x, int y) override;
    void advance(const Element& element) override;

private:
    LayoutMeasure mMeasure;
};

}  // namespace Gui
