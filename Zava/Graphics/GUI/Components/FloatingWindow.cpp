/*
 * Keeps a pop-up beside a map position and draws the pointer that joins the two. updatePlacement
 * is the main path: reposition projects the anchor to the screen, picks the side and the vertical
 * offset and moves the window, and buildPointer then runs if the side or offset differs from what
 * the pointer was built for. Screen y grows upwards and a window's origin is its top, so the
 * pointer offset is the distance from the window's top down to the anchor. Focus controls the
 * lifetime on screen: show takes it, and losing it hides the window.
 */
#include "Zava/Graphics/GUI/Components/FloatingWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Gui {

FloatingWindow::FloatingWindow() {
    mFrame.setColors(GuiColors::floatingWindowBackground, GuiColors::floatingWindowBorder);
    mFrame.setRoundedCorners(false);
    mFrame.setBorder(1, 0);
    mOuterTriangle.setColor(GuiColors::dlsElementBackground);
    mOuterTriangle.setFillColor(GuiColors::dlsElementBackground);
    mOuterTriangle.setOutlineAndFill(false, true);
    mInnerTriangle.setColor(GuiColors::floatingWindowBorder);
    mInnerTriangle.setFillColor(GuiColors::floatingWindowBorder);
    mInnerTriangle.setOutlineAndFill(false, true);
    mUpperEdge.setColor(GuiColors::floatingWindowBorder);
    mLowerEdge.setColor(GuiColors::floatingWindowBorder);
    applyMetrics();
    // Starts hidden, so focus changes are ignored until show is called.
    mVisible = false;
}

std::string FloatingWindow::className() const {
    return "FloatingWindow";
}

void FloatingWindow::applyMetrics() {
    mPointerWidth = mmToPx(POINTER_WIDTH_MM);
    mGap = mmToPx(GAP_MM);
    mEdgeMargin = mmToPx(EDGE_MARGIN_MM);
}

void FloatingWindow::rescale() {
    Window::rescale();
    applyMetrics();
}

void FloatingWindow::show() {
    Window::show();
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(this);
    }
    mLayoutDirty = true;
}

void FloatingWindow::focusChanged(Window* focused) {
    Window::focusChanged(focused);
    if (focused == this || !mVisible) {
        return;
    }
    if (mCloseAction) {
        // Runs while the window is still visible; hide follows whatever the action does.
        mCloseAction();
    }
    hide();
}

void FloatingWindow::pushTransform() {
    Window::pushTransform();
    if (glState == nullptr) {
        return;
    }
    Matrix4 modelView = glState->getModelViewMatrix();
    // Shifts what is drawn by the content offset. absolutePosition adds the same offset, and the
    // two must stay in step, or positions would no longer match the picture.
    modelView.translate(static_cast<float>(mContentOffsetX), static_cast<float>(mContentOffsetY), 0.0f);
    glState->setModelViewMatrix(modelView);
}

Point FloatingWindow::absolutePosition() const {
    const WindowCollection* parent = getParent();
    const Point origin = parent != nullptr ? parent->absolutePosition() : Point{0, 0};
    return {origin.x + mX + mContentOffsetX, origin.y + mY + mContentOffsetY};
}

void FloatingWindow::setAnchor(double latitude, double longitude) {
    mAnchorLatitude = latitude;
    mAnchorLongitude = longitude;
    mContentOffsetX = 0;
    mContentOffsetY = 0;
    // Refreshes the side and the horizontal content offset, but does not move the window; that
    // waits for reposition.
    computeAnchorSide();
}

void FloatingWindow::anchorMoved() {
    updatePlacement();
}

void FloatingWindow::computeAnchorSide() {
    double x = 0.0;
    double y = 0.0;
    Zava::mapProjection().latLonToScreen(mAnchorLatitude, mAnchorLongitude, x, y);
    mAnchorScreenX = static_cast<int>(x + 0.5);
    mAnchorScreenY = static_cast<int>(y + 0.5);
    const WindowCollection* parent = getParent();
    const int parentWidth = parent != nullptr ? parent->width() : 0;
    // Room on the right means the whole width fits before the parent's edge. With margin 10, gap
    // 10, width 200, pointer length 20 and parent width 800, an anchor at 500 gives 740 and goes
    // right, one at 600 gives 840 and goes left. Without a parent the width counts as 0.
    if (mEdgeMargin + mGap + mWidth + mPointerLength + mAnchorScreenX < parentWidth) {
        mOnLeftSide = false;
        mContentOffsetX = mPointerLength;
    } else {
        mOnLeftSide = true;
        mContentOffsetX = -mPointerLength;
    }
}

void FloatingWindow::placePointerOffset() {
    const int half = mPointerWidth / 2;
    const int mapHeight = Zava::mapProjection().getScreenHeight();
    const int h = mHeight;
    const int d = mAnchorScreenY;
    const int m = mEdgeMargin;
    // Near the map's top or bottom edge the pointer keeps its offset.
    if (half + m < d && d < mapHeight - m - half) {
        // A window taller than the map is aligned with the map's top, letting its lower part run
        // over.
        if (mapHeight < h) {
            mPointerOffsetY = mapHeight - d;
        } else {
            // The least distance from a map edge at which the window can be centred on the anchor
            // and still keep the margin.
            const int c = h / 2 + m;
            if (c < d && c < mapHeight - d) {
                mPointerOffsetY = h / 2;
            } else if (d < c) {
                // Near the bottom the window rests on the margin. With map height 600, window
                // height 200, margin 10 and anchor 60, the offset is 150, so the window spans 210
                // down to 10.
                mPointerOffsetY = h + m - d;
            } else if (mapHeight - d < c) {
                // Near the top the window's upper edge stops one margin below the map's: in the
                // same map an anchor at 560 gives offset 30 and a top at 590.
                mPointerOffsetY = mapHeight - d - m;
            }
        }
    }
    // The pointer never points below the window.
    if (mHeight < half + mPointerOffsetY) {
        mPointerOffsetY = mHeight - half;
    }
}

void FloatingWindow::reposition(bool keepPointerOffset) {
    computeAnchorSide();
    // An anchor not set yet is far off screen; the sums stay in range instead of overflowing.
    const auto clamped = [](long long value) {
        return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
    };
    // Widened before the sums, so they are formed in long long and cut to the int range
    // afterwards.
    const long long anchorX = mAnchorScreenX;
    const int x = clamped(mOnLeftSide ? anchorX - mGap - mWidth : anchorX + mGap);
    // With the old offset kept, the window moves rigidly with the anchor and is not fitted to the
    // map's height again.
    if (!keepPointerOffset) {
        placePointerOffset();
    }
    mX = x;
    mY = clamped(static_cast<long long>(mAnchorScreenY) + mPointerOffsetY);
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
}

void FloatingWindow::updatePlacement() {
    // The pointer's vertices are relative to the window, so moving the window alone does not call
    // for new ones.
    reposition(false);
    // Compared with what the pointer was built for: setAnchor may already have changed the side.
    if (!mPointerBuilt || mPointerBuiltLeft != mOnLeftSide || mPointerBuiltOffsetY != mPointerOffsetY) {
        buildPointer();
    }
}

void FloatingWindow::buildPointer() {
    // The base sits one pixel inside the window's edge and the tip a gap further out. With width
    // 200 and gap 10 the left side gives 199 and 209, the right side 1 and -9.
    const float baseX = mOnLeftSide ? static_cast<float>(mWidth - 1) : 1.0f;
    const float tipX = mOnLeftSide ? baseX + static_cast<float>(mGap) : 1.0f - static_cast<float>(mGap);
    const float half = std::ceil(static_cast<float>(mPointerWidth) * 0.5f);
    const float y0 = static_cast<float>(-mPointerOffsetY);
    const float o = static_cast<float>(mmToPx(POINTER_RIM_MM));
    mOuterTriangle.setVertices({baseX, y0 + half, tipX, y0, baseX, y0 - half});
    const float innerTipX = mOnLeftSide ? tipX - o + 1.0f : tipX + o;
    // Pulled in by the rim at the base corners and at the tip, so the outer triangle shows around
    // it.
    mInnerTriangle.setVertices({baseX, y0 + half - o, innerTipX, y0, baseX, y0 - half + o});
    mUpperEdge.storeFourCoordinates(baseX, y0 + half, tipX, y0);
    mLowerEdge.storeFourCoordinates(baseX, y0 - half, tipX, y0);
    mPointerTip = {static_cast<int>(tipX), static_cast<int>(y0)};
    mPointerBuilt = true;
    mPointerBuiltLeft = mOnLeftSide;
    mPointerBuiltOffsetY = mPointerOffsetY;
}

void FloatingWindow::drawPointer() {
    if (glState == nullptr) {
        return;
    }
    glState->usePlainColorShader();
    // Order matters: the inner triangle covers the outer one up to its rim, and the edge lines go
    // on top. The base gets no line, leaving the pointer open towards the window.
    mOuterTriangle.draw();
    mInnerTriangle.draw();
    mUpperEdge.draw();
    mLowerEdge.draw();
}

}  // namespace Gui
