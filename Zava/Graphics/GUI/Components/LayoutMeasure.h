#pragma once

#include "Zava/Graphics/GUI/Components/Layout.h"

#include <vector>

namespace Gui {

/// Measures a row's or a stack's elements along its axis and shares the free
/// space among the stretching ones; the rounding remainder is carried from one
/// to the next, so the shares add up to the free space.
class LayoutMeasure {
public:
    enum class Axis { HORIZONTAL, VERTICAL };

    LayoutMeasure(std::vector<Layout::Element>& elements, Axis axis) : mElements(elements), mAxis(axis) {}

    /// Sums the fixed sizes and the spacing between them; counts both kinds.
    void measure(int spacing);
    /// Nothing without stretching elements. Otherwise each element stretching
    /// across the axis first gets the cross size (its fallback when not
    /// positive), then each stretching along it gets its share of available
    /// (the fallback each when available is below 1), passed on to a nested layout.
    void share(int available, int fallback, int spacing, int crossSize, int crossFallback);

    int fixedSum() const { return mFixedSum; }
    int fixedCount() const { return mFixedCount; }
    int stretchCount() const { return mStretchCount; }

private:
    int& along(Layout::Element& element) const;
    int& across(Layout::Element& element) const;
    int stretchAlong(const Layout::Element& element) const;
    int stretchAcross(const Layout::Element& element) const;

    std::vector<Layout::Element>& mElements;
    Axis mAxis;
    int mFixedSum = 0;
    int mFixedCount = 0;
    int mStretchCount = 0;
};

}  // namespace Gui
