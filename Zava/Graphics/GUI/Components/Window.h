#pragma once

#include "Zava/Graphics/Drawer/TextStyle.h"
#include "Zava/Graphics/GUI/Components/Geometry.h"
#include "Zava/Graphics/GUI/Components/WindowCollection.h"

#include <string>

namespace Gui {

class KeyboardObserver;

/// A rectangle of the window tree: geometry, visibility, focus, the press and
/// click rule, the per-window draw pass and lazy layout. Positions are whole
/// pixels, y up; a window's (x, y) is its upper-left corner in its parent's
/// frame, and its own frame has the origin at that corner, so content lies at
/// negative y. Lengths fixed in millimetres are converted when the window is
/// built and again in rescale. Leaving the tree or being destroyed takes the
/// window out of its parent and out of the manager's focus and dialog lists.
class Window : public WindowCollection {
public:
    /// The click tolerance applies to the straight distance from press to release.
    static constexpr int CLICK_MODE_DISTANCE = 1;
    /// The click tolerance applies to the path travelled.
    static constexpr int CLICK_MODE_PATH = 0;
    static constexpr double DEFAULT_CLICK_TOLERANCE_MM = 20.0;
    static constexpr double MARGIN_MM = 1.54;
    static constexpr double TEXT_HEIGHT_MM = 4.43;

    Window();

    // The collection's operations, in their order.
    std::string className() const override;
    ~Window() override;
    WindowManager* getWindowManager() override;
    void draw() override;
    void rescale() override;
    void focusChanged(Window* focused) override;
    int width() const override { return mWidth; }
    int height() const override { return mHeight; }
    void screenResized(int width, int height) override;
    void childChangedSize(Window* child) override;
    Point absolutePosition() const override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void mouseMove(PointerEvent& event) override;
    bool mouseWheel(double steps) override;
    void mouseCancel() override;

    // The window's own operations, in their order.
    /// Does not mark the layout dirty.
    virtual void setPosition(int x, int y);
    virtual void setSize(int width, int height);
    virtual void setWidth(int width);
    virtual void setHeight(int height);
    /// Only sets the visible flag.
    virtual void show();
    /// Gives up the focus, forgets the press and tells the children.
    virtual void hide();
    virtual void requestFocus();
    virtual void setVisible(bool visible);
    virtual bool isFocused() const { return mFocused; }
    /// Edges in screen pixels as of the last drawn frame.
    virtual int bottom() const { return mAbsY - mHeight; }
    virtual int left() const { return mAbsX; }
    virtual int top() const { return mAbsY; }
    virtual int right() const { return mAbsX + mWidth; }
    /// Visible and inside, all edges included.
    virtual bool hitTest(int x, int y) const;
    /// A press and release within the click rule; buttons act here.
    virtual void onClick(PointerEvent& event);
    virtual void pushTransform();
    /// The window's own content, drawn before its children, in its frame.
    virtual void drawSelf();
    /// Drawn over the children.
    virtual void drawOverlay();
    virtual void drawChildren();
    virtual void popTransform();
    /// Places the children; returns the preferred height.
    virtual int layout();

    WindowCollection* getParent() const { return mParent; }
    /// The parent when it is a window, else none.
    Window* getParentWindow() const;
    /// The own flag; with recursive also that of every ancestor window.
    bool isVisible(bool recursive = false) const;
    void layoutIfDirty();
    bool isLayoutDirty() const { return mLayoutDirty; }
    void markLayoutDirty() { mLayoutDirty = true; }
    /// Sets the flag alone, without what show and hide do.
    void setVisibleFlag(bool visible) { mVisible = visible; }
    Point getPosition() const { return {mX, mY}; }
    int getPositionY() const { return mY; }
    /// In the parent's frame.
    int getBottom() const { return mY - mHeight; }
    int getRightInParent() const { return mX + mWidth; }
    Bounds getBounds() const { return {left(), right(), bottom(), top()}; }
    void updateAbsolutePosition();
    void setClickTolerance(double millimetres) { mClickTolerance = millimetres; }
    double getClickTolerance() const { return mClickTolerance; }
    void setClickMode(int mode) { mClickMode = mode; }
    int getClickMode() const { return mClickMode; }
    bool isPressWithinClickTolerance() const;
    /// Adds the straight distance from the last pointer position, truncated, to the path.
    void addPathSegment(int x, int y);
    int getPathLength() const { return mPathLength; }
    bool isPressedInside() const { return mPressedInside; }
    void setMargin(int pixels);
    int getMargin() const { return mMargin; }
    int getHalfMargin() const { return mHalfMargin; }
    int getPreferredHeight() const { return mPreferredHeight; }
    void placeAt(Point position) { setPosition(position.x, position.y); }
    void resizeTo(Size size) { setSize(size.width, size.height); }
    /// A box of the window's frame (upper-left corner x, y) as the scissor box.
    void pushScissor(int x, int y, int width, int height, bool intersect);
    void popScissor();
    /// Where content of the given size goes for a horizontal (0 left, 1 centre,
    /// 2 right) and vertical (0 top, 1 middle, 2 bottom) alignment.
    Point getAlignedOffset(int hAlign, int vAlign, int contentWidth, int contentHeight, int inset) const;
    TextStyle& getTextStyle() { return mTextStyle; }
    const TextStyle& getTextStyle() const { return mTextStyle; }
    KeyboardObserver* getKeyObserver() const { return mKeyObserver; }
    /// Where text fields placed in this window hand the Tab key.
    void setKeyObserver(KeyboardObserver* observer) { mKeyObserver = observer; }

protected:
    int mAbsX = 0;
    int mAbsY = 0;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mVisible = true;
    bool mFocused = false;
    bool mLayoutDirty = true;
    TextStyle mTextStyle;
    int mPressX = 0;
    int mPressY = 0;
    int mLastX = -10000;
    int mLastY = -10000;
    int mClickMode = CLICK_MODE_DISTANCE;
    double mClickTolerance = DEFAULT_CLICK_TOLERANCE_MM;
    int mPathLength = 0;
    bool mPressedInside = false;
    int mMargin = 0;
    int mHalfMargin = 0;
    int mPreferredHeight = 0;

private:
    friend class WindowCollection;

    /// "A - B - " for this window and each ancestor window, as the GL error line names them.
    std::string classChain() const;

    WindowCollection* mParent = nullptr;
    KeyboardObserver* mKeyObserver = nullptr;
};

}  // namespace Gui
