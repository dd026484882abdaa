/*
 * Sizes and places elements from left to right. apply() first settles sizes through the measure,
 * then turns alignment into offsets, then lets placeElements walk the cursor; offsets depend on
 * the final sizes, so this order matters.
 */
#include "Zava/Graphics/GUI/Components/LayoutRow.h"

namespace Gui {

LayoutRow::LayoutRow(int x, int y, int itemWidth, int itemHeight, int spacing)
    : Layout(x, y, itemWidth, itemHeight, spacing), mMeasure(mElements, LayoutMeasure::Axis::HORIZONTAL) {}

LayoutRow::LayoutRow(int itemWidth, int itemHeight, int spacing) : LayoutRow(0, 0, itemWidth, itemHeight, spacing) {}

void LayoutRow::apply(int x, int y) {
    mMeasure.measure(mSpacing);
    mMeasure.share(mWidth, mItemWidth, mSpacing, mHeight, mItemHeight);
    // A width of 0 never passes this test, so such a row is not shifted. With width 200 and a
    // fixed sum of 85, centring moves every element by 57 and right alignment by 115.
    if (mMeasure.stretchCount() == 0 && mMeasure.fixedSum() < mWidth) {
        const int spare = mWidth - mMeasure.fixedSum();
        const int shift = mHorizontalAlignment == 1 ? spare / 2 : mHorizontalAlignment == 2 ? spare : 0;
        for (Element& element : mElements) {
            element.offsetX += shift;
        }
    }
    if (mHeight >= 1) {
        for (Element& element : mElements) {
            if (mVerticalAlignment == 1) {
                // Offsets are negative because y falls towards the bottom: a height of 40 and an
                // element of 20 give -10 centred and -20 at the bottom.
                element.offsetY = -((mHeight - element.height) / 2);
            } else if (mVerticalAlignment == 2) {
                element.offsetY = element.height - mHeight;
            }
        }
    }
    placeElements(x, y);
}

void LayoutRow::advance(const Element& element) {
    mCursorX += mSpacing + element.width;
}

}  // namespace Gui
