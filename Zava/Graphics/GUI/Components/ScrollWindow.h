#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/VerticalSlider.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <vector>

namespace Gui {

/// Stacks item windows vertically, centred in its width, and scrolls them with a
/// vertical bar when they are taller than the window. The content is clipped to
/// the window; items outside the visible box are flagged invisible, so they are
/// neither drawn nor hit. Items are scroll windows themselves, so lists nest;
/// the items are the owner's, never deleted here.
class ScrollWindow : public Window {
public:
    static constexpr double BAR_WIDTH_MM = 4.0;
    static constexpr double WHEEL_STEP_PIXELS = 15.0;
    static constexpr float SCROLL_RATE = 5.0f;

    ScrollWindow();
    ~ScrollWindow() override;

    std::string className() const override;
    void update(double seconds) override;
    void childChangedSize(Window* child) override;
    int layout() override;
    void pushTransform() override;
    void popTransform() override;
    void drawOverlay() override;
    /// Presses outside the window are ignored entirely, even where an item extends beyond it.
    void mouseDown(PointerEvent& event) override;
    void mouseMove(PointerEvent& event) override;
    /// Scrolls, but reports the wheel as not handled so that it reaches the windows below.
    bool mouseWheel(double steps) override;

    virtual void addItem(ScrollWindow* item);
    virtual void removeItem(ScrollWindow* item);
    virtual void clearItems();
    /// Scrolls smoothly until the item's top lies a tenth of the height below the window's top.
    virtual void scrollTo(ScrollWindow* item);
    virtual int getMaxItemWidth() const;
    virtual int getPreferredHeight() const;
    virtual void setAlwaysFramed(bool framed);
    virtual void placeItems();
    /// The items and the gaps between them.
    virtual int getContentHeight() const;

    void setItemSpacing(int pixels) { mItemSpacing = pixels; }
    int getItemSpacing() const { return mItemSpacing; }
    void setPropagateSizeChanges(bool propagate) { mPropagateSizeChanges = propagate; }
    void setHighlightOnHover(bool highlight) { mHighlightOnHover = highlight; }
    /// The content itself can be dragged to scroll.
    void setDragToScroll(bool drag);
    void setItemsWidth(int width);

    int getScrollOffset() const { return mScrollOffset; }
    bool isHovered() const { return mHovered; }
    bool isScrolling() const { return mScrollTarget != nullptr; }
    const std::vector<ScrollWindow*>& getItems() const { return mItems; }
    VerticalSlider& getScrollBar() { return mScrollBar; }

private:
    void showScrollBar();
    void cullItems();
    void stepScrollAnimation(double seconds);
    bool isFramed() const { return (mHovered && mHighlightOnHover) || mAlwaysFramed; }

    VerticalSlider mScrollBar;
    int mScrollOffset = 0;
    std::vector<ScrollWindow*> mItems;
    int mContentHeight = 0;
    int mItemSpacing = 0;
    bool mPropagateSizeChanges = false;
    bool mHighlightOnHover = false;
    bool mAlwaysFramed = false;
    bool mHovered = false;
    RoundedRect mHighlightFrame;
    ScrollWindow* mScrollTarget = nullptr;
    int mTargetStartTop = 0;
    double mLastScrollValue = NO_SCROLL_VALUE;
    bool mScissorPushed = false;

    static constexpr double NO_SCROLL_VALUE = -999999.0;
    static constexpr double WHOLE_PIXEL_TOLERANCE = 1e-6;
};

}  // namespace Gui
