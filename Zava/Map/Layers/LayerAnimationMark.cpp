/*
 * Draws four white corner brackets around the middle of the map window, each made of a horizontal
 * and a vertical bar. A size change only stores the edges and sets mDirty; the bars are laid out
 * when next drawn or asked for.
 */
#include "Zava/Map/Layers/LayerAnimationMark.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/NamedColors.h"

// The base constructor runs first and refreshes the scale ratio, so the thickness uses the current
// one: at a ratio of 2 it is 2.5.
LayerAnimationMark::LayerAnimationMark(std::string name)
    : Layer(std::move(name)), mThickness(5.0 / getScaleRatio()) {
    for (Zava::Rect& bar : mBars) {
        bar.setColor(NamedColors::white);
        bar.setFillColor(NamedColors::white);
        bar.setLineWidth(1.0);
    }
}

void LayerAnimationMark::invalidate(int left, int right, int top, int bottom) {
    mLeft = left;
    mRight = right;
    mTop = top;
    mBottom = bottom;
    mDirty = true;
}

const std::array<Zava::Rect, 8>& LayerAnimationMark::getBars() {
    if (mDirty) {
        layout();
    }
    return mBars;
}

void LayerAnimationMark::layout() {
    // In a 600 by 600 window w and h are 100 and the centre is (300, 300), so the brackets span
    // 150 to 450 on both axes, half the window.
    const double w = (mRight - mLeft) / 6.0;
    const double h = (mTop - mBottom) / 6.0;
    const double cx = (mLeft + mRight) / 2.0;
    const double cy = (mTop + mBottom) / 2.0;
    const double t = mThickness;
    // (left edge, top edge, width, height) of each bar: a horizontal and a vertical arm per corner.
    const double bars[8][4] = {
        {cx - 1.5 * w, cy + 1.5 * h, w, t},         {cx - 1.5 * w, cy + 1.5 * h, t, h},
        {cx + 0.5 * w, cy + 1.5 * h, w, t},         {cx + 1.5 * w - t, cy + 1.5 * h, t, h},
        {cx - 1.5 * w, cy - 1.5 * h + t, w, t},     {cx - 1.5 * w, cy - 0.5 * h, t, h},
        {cx + 0.5 * w, cy - 1.5 * h + t, w, t},     {cx + 1.5 * w - t, cy - 0.5 * h, t, h},
    };
    for (std::size_t i = 0; i < mBars.size(); ++i) {
        mBars[i].setRect(bars[i][0], bars[i][1], bars[i][2], bars[i][3]);
    }
    mDirty = false;
}

void LayerAnimationMark::draw(const LatLonBox&, const MapViewport& viewport) {
    if (!isVisible()) {
        return;
    }
    if (mDirty) {
        layout();
    }
    setScreenProjection(viewport);
    glState->usePlainColorShader();
    for (Zava::Rect& bar : mBars) {
        bar.draw();
    }
    // Takes off the two matrices setScreenProjection pushed, so the next layer is back in the map
    // projection.
    glState->popModelViewMatrix();
    glState->popProjectionMatrix();
}
