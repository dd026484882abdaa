/*
 * Sizes and places elements from top to bottom. The measure runs along the height here, with width
 * as the cross size, and only then are elements aligned one by one in the width.
 */
#include "Zava/Graphics/GUI/Components/LayoutStack.h"

namespace Gui {

LayoutStack::LayoutStack(int x, int y, int itemWidth, int itemHeight, int spacing)
    : Layout(x, y, itemWidth, itemHeight, spacing), mMeasure(mElements, LayoutMeasure::Axis::VERTICAL) {}

LayoutStack::LayoutStack(int itemWidth, int itemHeight, int spacing)
    : LayoutStack(0, 0, itemWidth, itemHeight, spacing) {}

void LayoutStack::apply(int x, int y) {
    mMeasure.measure(mSpacing);
    mMeasure.share(mHeight, mItemHeight, mSpacing, mWidth, mItemWidth);
    for (Element& element : mElements) {
        // An unset width of 0 also ends up here, so nothing is shifted then. For a width of 200,
        // an element of 120 leaves 80 and is centred by 40.
        if (element.stretchWidth == STRETCH || element.width >= mWidth) {
            continue;
        }
        const int spare = mWidth - element.width;
        element.offsetX = mHorizontalAlignment == 1 ? spare / 2 : mHorizontalAlignment == 2 ? spare : 0;
    }
    placeElements(x, y);
}

void LayoutStack::advance(const Element& element) {
    // Subtracted because y grows upwards.
    mCursorY -= mSpacing + element.height;
}

}  // namespace Gui
