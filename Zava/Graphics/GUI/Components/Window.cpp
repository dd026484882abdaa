/*
 * Implements one node of the window tree. A draw pass refreshes the absolute position, runs a
 * pending layout, pushes the window's matrix, draws the window and then its children, and pops the
 * matrix again. Hit tests use the absolute position stored by that pass, so a moved window is hit
 * at its old place until it is drawn. Pointer input goes to the children first, and the window
 * acts on what they leave unhandled.
 */
#include "Zava/Graphics/GUI/Components/Window.h"

#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <GL/gl.h>

#include <cmath>

namespace Gui {

namespace {

using zuz::modules::DRAW;

// Rounds up, so a margin of 5 gives 3.
int halfOf(int margin) {
    return static_cast<int>(std::ceil(static_cast<float>(margin) * 0.5f));
}

int truncatedDistance(int fromX, int fromY, int toX, int toY) {
    return static_cast<int>(std::hypot(static_cast<double>(toX - fromX), static_cast<double>(toY - fromY)));
}

}  // namespace

// mHalfMargin is computed from mMargin, so mMargin must stay declared before it in the class.
Window::Window()
    : mTextStyle(getFontByMillimetres(TEXT_HEIGHT_MM), GuiColors::dlsText),
      mMargin(mmToPx(MARGIN_MM)),
      mHalfMargin(halfOf(mMargin)) {}

std::string Window::className() const {
    return "Window";
}

// Leaving the parent clears mParent, after which getWindowManager() finds nothing; the static
// forgetWindow needs no such path.
Window::~Window() {
    if (mParent != nullptr) {
        mParent->removeChild(this);
    }
    // Focus and dialog lists hold plain pointers: a destroyed window must never be routed to or drawn.
    WindowManager::forgetWindow(this);
}

WindowManager* Window::getWindowManager() {
    return mParent != nullptr ? mParent->getWindowManager() : nullptr;
}

void Window::draw() {
    if (!mVisible) {
        return;
    }
    pushTransform();
    drawSelf();
    drawChildren();
    // Children check for errors at the end of their own draw, so an error is normally logged by
    // the innermost window that was drawing when it arose.
    const GLenum code = glGetError();
    if (code != GL_NO_ERROR) {
        ZUZ_LOG(zuz::LOG_WARN, DRAW,
                "Error in " << classChain() << "OpenGL code " << code << " caught in Window::draw()");
    }
}

std::string Window::classChain() const {
    std::string chain = className() + " - ";
    for (const Window* ancestor = getParentWindow(); ancestor != nullptr; ancestor = ancestor->getParentWindow()) {
        chain += ancestor->className() + " - ";
    }
    return chain;
}

// Only marks the layout as dirty; the new sizes take effect when the next draw pass reaches this
// window.
void Window::rescale() {
    WindowCollection::rescale();
    setMargin(mmToPx(MARGIN_MM));
    mTextStyle.setFontHeightMm(TEXT_HEIGHT_MM);
    mLayoutDirty = true;
}

void Window::focusChanged(Window* focused) {
    WindowCollection::focusChanged(focused);
    mFocused = (focused == this);
}

void Window::screenResized(int width, int height) {
    WindowCollection::screenResized(width, height);
    mLayoutDirty = true;
}

void Window::childChangedSize([[maybe_unused]] Window* child) {
    mLayoutDirty = true;
}

Point Window::absolutePosition() const {
    if (mParent == nullptr) {
        return {mX, mY};
    }
    const Point origin = mParent->absolutePosition();
    return {origin.x + mX, origin.y + mY};
}

void Window::mouseDown(PointerEvent& event) {
    // Stored before the children are asked, because mouseWheel carries no position and relies on
    // the last one seen, even when a child took the press.
    mLastX = event.x;
    mLastY = event.y;
    WindowCollection::mouseDown(event);
    if (event.handled) {
        return;
    }
    mPathLength = 0;
    mPressX = event.x;
    mPressY = event.y;
    mPressedInside = hitTest(event.x, event.y);
    event.handled = mPressedInside;
}

void Window::mouseUp(PointerEvent& event) {
    addPathSegment(event.x, event.y);
    // Evaluated before the press flag is cleared, since the click test reads it. Clearing it
    // before routing means onClick already sees the press as over.
    const bool isClick = isPressWithinClickTolerance();
    const bool wasInside = mPressedInside && mVisible;
    mPressedInside = false;
    WindowCollection::mouseUp(event);
    if (event.handled) {
        return;
    }
    if (isClick) {
        onClick(event);
    }
    // A release that ends a press held here is consumed even when it travelled too far for a
    // click.
    event.handled = wasInside;
}

void Window::mouseDrag(PointerEvent& event) {
    addPathSegment(event.x, event.y);
    WindowCollection::mouseDrag(event);
    if (!event.handled) {
        event.handled = mPressedInside;
    }
}

void Window::mouseMove(PointerEvent& event) {
    mLastX = event.x;
    mLastY = event.y;
    event.handled = false;
    WindowCollection::mouseMove(event);
    if (event.handled) {
        // A child under the pointer also hides whatever lies below this window, so it counts as
        // cover from here on.
        event.coveredAbove = true;
    }
    event.handled = hitTest(event.x, event.y) || event.coveredAbove;
}

bool Window::mouseWheel(double steps) {
    if (WindowCollection::mouseWheel(steps)) {
        return true;
    }
    // The topmost window under the pointer takes the wheel even when it does nothing with it.
    return hitTest(mLastX, mLastY);
}

void Window::mouseCancel() {
    WindowCollection::mouseCancel();
    mPressedInside = false;
}

// Children are placed in this window's own frame, so a move leaves their layout valid.
void Window::setPosition(int x, int y) {
    mX = x;
    mY = y;
}

void Window::setSize(int width, int height) {
    mWidth = width;
    mHeight = height;
    mLayoutDirty = true;
}

void Window::setWidth(int width) {
    mWidth = width;
    mLayoutDirty = true;
}

void Window::setHeight(int height) {
    mHeight = height;
    mLayoutDirty = true;
}

void Window::show() {
    mVisible = true;
}

// The focus is given up while the window is still visible. The children keep their own flags, so
// those that were visible reappear with the window.
void Window::hide() {
    if (mFocused) {
        if (WindowManager* manager = getWindowManager()) {
            manager->setFocus(nullptr);
        }
    }
    mVisible = false;
    mPressedInside = false;
    visibilityChanged(false);
}

void Window::requestFocus() {
    if (mFocused) {
        return;
    }
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(this);
    }
}

void Window::setVisible(bool visible) {
    if (visible) {
        show();
    } else {
        hide();
    }
}

// Both edges count: a window of width 100 at left 10 accepts x from 10 to 110, and neighbours
// share their common edge, where the order of routing decides.
bool Window::hitTest(int x, int y) const {
    return mVisible && left() <= x && x <= right() && bottom() <= y && y <= top();
}

void Window::onClick([[maybe_unused]] PointerEvent& event) {}

// Layout runs even without a GL state. popTransform makes the same null check, so pushes and pops
// stay paired; an override must keep that balance.
void Window::pushTransform() {
    updateAbsolutePosition();
    layoutIfDirty();
    if (glState == nullptr) {
        return;
    }
    Matrix4 modelView = glState->getModelViewMatrix();
    modelView.translate(static_cast<float>(mX), static_cast<float>(mY), 0.0f);
    glState->pushModelViewMatrix(modelView);
}

void Window::drawSelf() {}

void Window::drawOverlay() {}

// Also pops the matrix pushed by pushTransform, so an override has to end with popTransform. The
// overlay is drawn before that, still in this window's frame.
void Window::drawChildren() {
    WindowCollection::draw();
    drawOverlay();
    popTransform();
}

void Window::popTransform() {
    if (glState != nullptr) {
        glState->popModelViewMatrix();
    }
}

int Window::layout() {
    mPreferredHeight = mTextStyle.getLineHeight() + mHalfMargin;
    return mPreferredHeight;
}

Window* Window::getParentWindow() const {
    // The manager is the only collection in the tree that is not a window.
    return dynamic_cast<Window*>(mParent);
}

bool Window::isVisible(bool recursive) const {
    if (!mVisible) {
        return false;
    }
    if (!recursive) {
        return true;
    }
    for (const Window* ancestor = getParentWindow(); ancestor != nullptr; ancestor = ancestor->getParentWindow()) {
        if (!ancestor->mVisible) {
            return false;
        }
    }
    return true;
}

void Window::layoutIfDirty() {
    if (mLayoutDirty) {
        layout();
        // Cleared after layout(), so size changes the window makes to itself while laying out do
        // not cause another layout in the next frame.
        mLayoutDirty = false;
    }
}

void Window::updateAbsolutePosition() {
    const Point position = absolutePosition();
    mAbsX = position.x;
    mAbsY = position.y;
}

// With a tolerance of 60 pixels, a drag 50 out and 50 back is a click by distance (0) but not by
// path (100). A straight drag of exactly 60 passes by path only, since the distance test is
// strict.
bool Window::isPressWithinClickTolerance() const {
    if (!mPressedInside || !mVisible) {
        return false;
    }
    const int tolerance = mmToPx(mClickTolerance);
    if (mClickMode == CLICK_MODE_PATH) {
        return mPathLength <= tolerance;
    }
    const double distance = std::hypot(static_cast<double>(mLastX - mPressX), static_cast<double>(mLastY - mPressY));
    return distance < static_cast<double>(tolerance);
}

// Each segment is truncated on its own: ten diagonal steps of one pixel add 10, not 14.
void Window::addPathSegment(int x, int y) {
    mPathLength += truncatedDistance(mLastX, mLastY, x, y);
    mLastX = x;
    mLastY = y;
}

void Window::setMargin(int pixels) {
    mMargin = pixels;
    mHalfMargin = halfOf(pixels);
    mLayoutDirty = true;
}

// The scissor box ignores the model-view matrix, hence absolute coordinates, and is given by its
// lower edge: with mAbsY 500, y -20 and height 100 that is 380.
void Window::pushScissor(int x, int y, int width, int height, bool intersect) {
    if (glState != nullptr) {
        glState->pushScissor(mAbsX + x, mAbsY + y - height, width, height, intersect);
    }
}

void Window::popScissor() {
    if (glState != nullptr) {
        glState->popScissor();
    }
}

Point Window::getAlignedOffset(int hAlign, int vAlign, int contentWidth, int contentHeight, int inset) const {
    Point offset;
    switch (hAlign) {
        case 0:
            offset.x = inset;
            break;
        case 1:
            // Centring ignores the inset. For a width of 100, content of 30 and inset 5, the three
            // cases give 5, 35 and 65.
            offset.x = (mWidth - contentWidth) / 2;
            break;
        case 2:
            offset.x = mWidth - contentWidth - inset;
            break;
        default:
            break;
    }
    switch (vAlign) {
        case 0:
            offset.y = -inset;
            break;
        case 1:
            offset.y = -((mHeight + contentHeight) / 2);
            break;
        case 2:
            offset.y = inset - contentHeight - mHeight;
            break;
        default:
            break;
    }
    return offset;
}

}  // namespace Gui
