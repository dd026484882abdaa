#pragma once

#include "Zava/Graphics/Drawer/Rect.h"
#include "Zava/Map/Layers/Layer.h"

#include <array>

/// Four white corner brackets around the middle of the map, shown while the
/// map plays an animation. The brackets frame a box of half the rectangle's
/// width and height, each arm a sixth of the rectangle long.
class LayerAnimationMark : public Layer {
public:
    explicit LayerAnimationMark(std::string name);

    void invalidate(int left, int right, int top, int bottom) override;
    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    bool reportsChanges() const override { return true; }

    /// The eight bars, laid out for the last rectangle (for tests).
    const std::array<Zava::Rect, 8>& getBars();

private:
    void layout();

    bool mDirty = true;
    std::array<Zava::Rect, 8> mBars;
    double mThickness;
    int mLeft = 0;
    int mRight = 0;
    int mTop = 0;
    int mBottom = 0;
};
