/*
 * Works out element sizes for a row or a stack with one piece of code, by mapping width and height
 * to along and across the axis. measure() must run first, since share() relies on its sums and
 * counts. Sizes are written straight into the layout's own elements, where the placing step reads
 * them. Nested layouts also get their share here, before they are applied themselves.
 */
#include "Zava/Graphics/GUI/Components/LayoutMeasure.h"

namespace Gui {

namespace {

bool isStretching(int flag) {
    // The flag is checked where it is first read, in measure.
    return flag == Layout::STRETCH;
}

}  // namespace

int& LayoutMeasure::along(Layout::Element& element) const {
    return mAxis == Axis::HORIZONTAL ? element.width : element.height;
}

int& LayoutMeasure::across(Layout::Element& element) const {
    return mAxis == Axis::HORIZONTAL ? element.height : element.width;
}

int LayoutMeasure::stretchAlong(const Layout::Element& element) const {
    return mAxis == Axis::HORIZONTAL ? element.stretchWidth : element.stretchHeight;
}

int LayoutMeasure::stretchAcross(const Layout::Element& element) const {
    return mAxis == Axis::HORIZONTAL ? element.stretchHeight : element.stretchWidth;
}

void LayoutMeasure::measure(int spacing) {
    // Counters restart at each call, so the same object can serve several applies.
    mFixedSum = 0;
    mFixedCount = 0;
    mStretchCount = 0;
    for (Layout::Element& element : mElements) {
        if (Layout::checkSizeMode(stretchAlong(element)) == Layout::STRETCH) {
            ++mStretchCount;
        } else {
            mFixedSum += along(element);
            ++mFixedCount;
        }
        // Called only for its exception: a bad cross flag stops the apply before any element has
        // been changed.
        Layout::checkSizeMode(stretchAcross(element));
    }
    if (mFixedCount > 1) {
        mFixedSum += (mFixedCount - 1) * spacing;
    }
}

void LayoutMeasure::share(int available, int fallback, int spacing, int crossSize, int crossFallback) {
    if (mStretchCount == 0) {
        return;
    }
    int share = fallback;
    float fraction = 0.0f;
    if (available >= 1) {
        // The gaps are those inside the fixed group, one between the groups and those among the
        // stretching ones. With 200 available, fixed sizes 50 and 30, spacing 5 and three
        // stretching elements, mFixedSum is 85 and free is 200 - 85 - 5 - 10 = 100.
        const int free = available - mFixedSum - (mFixedCount > 0 ? spacing : 0) - spacing * (mStretchCount - 1);
        share = free / mStretchCount;
        fraction = static_cast<float>(free) / static_cast<float>(mStretchCount) - static_cast<float>(share);
    }
    float carry = 0.0f;
    for (Layout::Element& element : mElements) {
        if (isStretching(stretchAcross(element))) {
            across(element) = crossSize > 0 ? crossSize : crossFallback;
            // Only a stack hands its width on to a nested row.
            if (mAxis == Axis::VERTICAL && element.layout != nullptr) {
                element.layout->setWidth(element.width);
            }
        }
        if (!isStretching(stretchAlong(element))) {
            continue;
        }
        int size = share;
        carry += fraction;
        // For a free space of 100 over three, share is 33 and the fraction about 0.33. The carry
        // reaches 0.5 at the second element, giving 33, 34 and 33. Taking 1 off keeps the running
        // error within half a pixel.
        if (carry >= 0.5f) {
            carry -= 1.0f;
            ++size;
        }
        along(element) = size;
        if (element.layout != nullptr) {
            if (mAxis == Axis::HORIZONTAL) {
                element.layout->setWidth(size);
            } else {
                // The nested width is passed back unchanged, as it may have just been set above.
                element.layout->setSize(element.layout->getWidth(), size);
            }
        }
    }
}

}  // namespace Gui
