#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/Line.h"
#include "Zava/Graphics/Drawer/TriangleFan.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>

namespace Gui {

/// A pop-up anchored to a geographic position of the map: to the right of the
/// anchor, or to its left when there is no room, joined to it by a pointer
/// triangle, and kept inside the map's height. It takes the focus when shown and
/// closes when it loses it, so at most one is open at a time.
class FloatingWindow : public Window {
public:
    static constexpr double POINTER_WIDTH_MM = 4.0;
    static constexpr double GAP_MM = 2.0;
    static constexpr double EDGE_MARGIN_MM = 2.0;
    static constexpr double POINTER_RIM_MM = 0.8;

    FloatingWindow();

    std::string className() const override;
    void show() override;
    void focusChanged(Window* focused) override;
    void rescale() override;
    void pushTransform() override;
    Point absolutePosition() const override;

    /// Follows a move of the map.
    virtual void anchorMoved();
    virtual void updatePlacement();
    virtual void computeAnchorSide();

    void setAnchor(double latitude, double longitude);
    /// Places the window beside the anchor; with keepPointerOffset the pointer stays where it was.
    void reposition(bool keepPointerOffset);
    void buildPointer();
    /// For the subclasses' drawSelf.
    void drawPointer();
    /// Run when the window loses the focus while visible.
    void setCloseAction(std::function<void()> action) { mCloseAction = std::move(action); }
    void setPointerLength(int pixels) { mPointerLength = pixels; }
    bool isOnLeftSide() const { return mOnLeftSide; }
    int getPointerOffsetY() const { return mPointerOffsetY; }
    Point getAnchorScreen() const { return {mAnchorScreenX, mAnchorScreenY}; }
    Point getContentOffset() const { return {mContentOffsetX, mContentOffsetY}; }
    int getPointerWidth() const { return mPointerWidth; }
    int getGap() const { return mGap; }
    int getEdgeMargin() const { return mEdgeMargin; }
    /// The pointer's tip in the window's content frame.
    Point getPointerTip() const { return mPointerTip; }

protected:
    BorderedRoundedRect mFrame;

private:
    void applyMetrics();
    void placePointerOffset();

    int mContentOffsetX = 0;
    int mContentOffsetY = 0;
    int mPointerLength = 0;
    std::function<void()> mCloseAction;
    int mAnchorScreenX = 0;
    int mAnchorScreenY = 0;
    double mAnchorLatitude = 0.0;
    double mAnchorLongitude = 0.0;
    bool mOnLeftSide = false;
    Zava::TriangleFan mOuterTriangle;
    Zava::TriangleFan mInnerTriangle;
    Zava::Line mUpperEdge;
    Zava::Line mLowerEdge;
    int mPointerWidth = 0;
    int mGap = 0;
    int mPointerOffsetY = 0;
    int mEdgeMargin = 0;
    bool mPointerBuilt = false;
    bool mPointerBuiltLeft = false;
    int mPointerBuiltOffsetY = 0;
    Point mPointerTip;
};

}  // namespace Gui
