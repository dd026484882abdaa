/*
 * Turns item heights into positions and keeps them in step with a slider whose value is the scroll
 * offset in pixels. Layout measures the items, decides whether the bar is needed and calls
 * placeItems; a slider change stores the new offset and marks the layout dirty, so the items move
 * at the next layout. During drawing, pushTransform sets the clip and hides items outside it, and
 * popTransform takes the clip off again, so the two must be called in pairs. The animation started
 * by scrollTo moves the slider from update and so takes the same path as a drag.
 */
#include "Zava/Graphics/GUI/Components/ScrollWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Map/Base/AdvanceProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Gui {

ScrollWindow::ScrollWindow() : mScrollBar(0.0, 0.0, WHEEL_STEP_PIXELS) {
    mScrollBar.setVisibleFlag(false);
    mScrollBar.setOnChange([this](double) {
        // Rounded down, but a whole value that came back from a position a hair below it stays whole.
        mScrollOffset = static_cast<int>(std::floor(mScrollBar.value() + WHOLE_PIXEL_TOLERANCE));
        mLayoutDirty = true;
    });
    addChild(&mScrollBar);
    mHighlightFrame.setColor(GuiColors::dlsBlue);
    mHighlightFrame.setFilled(false);
    mHighlightFrame.setRoundedCorners(false);
    mHighlightFrame.setLineWidth(2);
}

// The bar is a member and is destroyed before the base class, so it leaves the child list first.
ScrollWindow::~ScrollWindow() {
    removeChild(&mScrollBar);
}

std::string ScrollWindow::className() const {
    return "ScrollWindow";
}

void ScrollWindow::addItem(ScrollWindow* item) {
    if (item == nullptr) {
        return;
    }
    mItems.push_back(item);
    addChild(item);
    mLayoutDirty = true;
}

void ScrollWindow::removeItem(ScrollWindow* item) {
    mItems.erase(std::remove(mItems.begin(), mItems.end(), item), mItems.end());
    removeChild(item);
    mLayoutDirty = true;
    // A target left behind would still be dereferenced by the next animation step.
    if (mScrollTarget == item) {
        mScrollTarget = nullptr;
    }
}

void ScrollWindow::clearItems() {
    for (ScrollWindow* item : mItems) {
        removeChild(item);
    }
    mItems.clear();
    mScrollTarget = nullptr;
    mLayoutDirty = true;
}

// Null cancels a running animation. The item's present top is kept as the start from which
// progress is measured, and the last value is reset so that the first step cannot look stalled.
void ScrollWindow::scrollTo(ScrollWindow* item) {
    mScrollTarget = item;
    if (item != nullptr) {
        mTargetStartTop = item->top();
        mLastScrollValue = NO_SCROLL_VALUE;
    }
}

// Asks the items recursively; a window without items answers 0, so a leaf has to override this to
// report a width.
int ScrollWindow::getMaxItemWidth() const {
    int widest = 0;
    for (const ScrollWindow* item : mItems) {
        widest = std::max(widest, item->getMaxItemWidth());
    }
    return widest;
}

int ScrollWindow::getPreferredHeight() const {
    return getContentHeight();
}

int ScrollWindow::getContentHeight() const {
    // Without this check an empty list would come out as minus one gap. Three items of 20 with a
    // spacing of 5 give 60 + 2 * 5 = 70.
    if (mItems.empty()) {
        return 0;
    }
    // One gap fewer than items: the last item's bottom is the content's end.
    int height = 0;
    for (const ScrollWindow* item : mItems) {
        height += item->getPreferredHeight();
    }
    return height + (static_cast<int>(mItems.size()) - 1) * mItemSpacing;
}

void ScrollWindow::setAlwaysFramed(bool framed) {
    mAlwaysFramed = framed;
}

void ScrollWindow::setDragToScroll(bool drag) {
    mScrollBar.setWideGrab(drag);
    mLayoutDirty = true;
}

void ScrollWindow::setItemsWidth(int width) {
    for (ScrollWindow* item : mItems) {
        item->setSize(width, item->getPreferredHeight());
    }
}

void ScrollWindow::childChangedSize([[maybe_unused]] Window* child) {
    mLayoutDirty = true;
    if (!mPropagateSizeChanges) {
        return;
    }
    if (WindowCollection* parent = getParent()) {
        parent->childChangedSize(this);
    }
}

// Measures at full width first. If the content is too tall, the items are narrowed to make room
// for the bar and measured again, since their heights may depend on the width. Content exactly as
// tall as the window gets no bar.
int ScrollWindow::layout() {
    const int preferred = Window::layout();
    for (ScrollWindow* item : mItems) {
        item->setVisibleFlag(true);
        item->setSize(mWidth, item->getPreferredHeight());
    }
    mContentHeight = getContentHeight();
    if (mHeight < mContentHeight) {
        setItemsWidth(mWidth - mmToPx(BAR_WIDTH_MM));
        mContentHeight = getContentHeight();
        showScrollBar();
    } else {
        mScrollBar.setVisibleFlag(false);
        mScrollOffset = 0;
    }
    placeItems();
    return preferred;
}

void ScrollWindow::showScrollBar() {
    // Saved first because the slider's change callback overwrites mScrollOffset, and the calls
    // below may trigger it. With content of 500 in a height of 200 the thumb ratio is 0.4 and the
    // maximum 300, so an old offset of 350 becomes 300.
    const int old = mScrollOffset;
    const int barWidth = mmToPx(BAR_WIDTH_MM);
    mScrollBar.setVisibleFlag(true);
    mScrollBar.setPosition(mWidth - barWidth, 0);
    mScrollBar.setSize(barWidth, mHeight);
    mScrollBar.setThumbLengthRatio(std::min(static_cast<double>(mHeight) / mContentHeight, 1.0));
    mScrollBar.setThumbWidthRatio(0.3);
    const double maximum = std::max(mContentHeight - mHeight, 0);
    mScrollBar.setRange(0.0, maximum);
    if (mScrollBar.isWideGrab()) {
        // In the bar's own frame, barWidth - mWidth is the window's left edge, so the area covers
        // the content beside the bar.
        mScrollBar.setGrabArea(barWidth - mWidth, 0, mWidth - barWidth, mHeight);
    }
    // The content keeps its place when it still can.
    mScrollBar.setValueFromRange(std::min(maximum, static_cast<double>(old)), true);
}

// Y grows upwards, so a positive offset lifts the first item above the window's top and later ones
// step down. With offset 30, heights of 50 and a spacing of 10, the tops lie at 30, -30 and -90.
void ScrollWindow::placeItems() {
    const int room = mScrollBar.isVisible() ? mWidth - mScrollBar.width() : mWidth;
    int y = mScrollOffset;
    for (ScrollWindow* item : mItems) {
        item->setPosition(room / 2 - item->width() / 2, y);
        y -= item->getPreferredHeight() + mItemSpacing;
    }
}

void ScrollWindow::pushTransform() {
    Window::pushTransform();
    mScissorPushed = false;
    if (glState == nullptr) {
        return;
    }
    if (mScrollBar.isVisible()) {
        glState->pushScissor(left(), bottom() + 1, right() - left(), top() - bottom() - 1, true);
        // Remembered so that popTransform removes exactly what was pushed, even if the bar's
        // visibility changes in between.
        mScissorPushed = true;
    }
    cullItems();
}

// Tests against the clip in force, not this window's own box. When the bar is hidden nothing was
// pushed here, so a clip found then comes from an enclosing window and still culls these items.
void ScrollWindow::cullItems() {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    const bool clipped = glState->getScissor(x, y, width, height);
    for (ScrollWindow* item : mItems) {
        if (!clipped) {
            item->setVisibleFlag(true);
            continue;
        }
        // The edges compared below are absolute and must be refreshed after placeItems has moved
        // the item.
        item->updateAbsolutePosition();
        item->setVisibleFlag(item->right() > x && item->left() < x + width && item->top() > y &&
                             item->bottom() < y + height);
    }
}

void ScrollWindow::drawOverlay() {
    if (glState == nullptr) {
        return;
    }
    for (ScrollWindow* item : mItems) {
        if (!item->isVisible() || !item->isFramed()) {
            continue;
        }
        // The frame belongs to the item but is drawn by its list, hence the shift into the item's
        // frame first.
        Matrix4 modelView = glState->getModelViewMatrix();
        const Point at = item->getPosition();
        modelView.translate(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f);
        glState->pushModelViewMatrix(modelView);
        item->mHighlightFrame.setPosition(0, 0);
        item->mHighlightFrame.setSize(item->width(), item->height());
        item->mHighlightFrame.draw();
        glState->popModelViewMatrix();
    }
}

void ScrollWindow::popTransform() {
    Window::popTransform();
    if (mScissorPushed && glState != nullptr) {
        glState->popScissor();
        mScissorPushed = false;
    }
}

void ScrollWindow::mouseDown(PointerEvent& event) {
    if (hitTest(event.x, event.y)) {
        Window::mouseDown(event);
    }
}

void ScrollWindow::mouseMove(PointerEvent& event) {
    mHovered = !event.coveredAbove && hitTest(event.x, event.y);
    if (mHovered) {
        Window::mouseMove(event);
        return;
    }
    // Nothing inside shows hover; the caller's event stays as it was.
    PointerEvent away = event;
    // The far point makes windows inside drop their hover, as it lies outside them.
    away.x = -10000;
    away.y = -10000;
    Window::mouseMove(away);
}

bool ScrollWindow::mouseWheel(double steps) {
    if (!hitTest(mLastX, mLastY)) {
        return false;
    }
    // Nested lists get the wheel first. One that scrolls still returns false, so this list steps
    // its own bar as well.
    for (ScrollWindow* item : mItems) {
        if (item->mouseWheel(steps)) {
            return true;
        }
    }
    if (mScrollBar.isVisible()) {
        // A fraction counts as a whole step: 1.5 steps down twice.
        for (double left = steps; left > 0.0; left -= 1.0) {
            mScrollBar.stepDown();
        }
        for (double left = steps; left < 0.0; left += 1.0) {
            mScrollBar.stepUp();
        }
    }
    return false;
}

void ScrollWindow::update(double seconds) {
    Window::update(seconds);
    // With the bar hidden the target is kept and the animation waits.
    if (mScrollTarget != nullptr && mScrollBar.isVisible()) {
        stepScrollAnimation(seconds);
    }
}

// Progress is derived afresh from where the item is now, not stored. With a start top of 100, a
// desired top of 400 and a current top of 250, 150 of 300 is done, so progress is 0.5; if it
// advances to 0.6, the slider moves by 0.6 * 300 - 150 = 30.
void ScrollWindow::stepScrollAnimation(double seconds) {
    const int desired = top() - mHeight / 10;
    const int current = mScrollTarget->top();
    const int total = std::abs(desired - mTargetStartTop);
    const int done = std::abs(mTargetStartTop - current);
    // Either the item has arrived or it had no way to go; the second case would also divide by
    // zero below.
    if (total == done || total == 0) {
        mScrollTarget = nullptr;
        return;
    }
    float progress = static_cast<float>(done) / static_cast<float>(total);
    advanceProgress(seconds, SCROLL_RATE, progress);
    progress = std::min(progress, 1.0f);
    const double delta = static_cast<double>(progress) * total - done;
    const double value = mScrollBar.value();
    // A larger slider value raises the content, so it grows when the item has to move up.
    mScrollBar.setValueFromRange(desired > current ? value + delta : value - delta, true);
    const double now = mScrollBar.value();
    // At an end of the range the target cannot come any closer.
    if (progress >= 1.0f || now == mLastScrollValue) {
        mScrollTarget = nullptr;
    }
    mLastScrollValue = now;
}

}  // namespace Gui
