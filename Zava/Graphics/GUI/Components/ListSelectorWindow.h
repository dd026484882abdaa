#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/FixedWindow.h"

#include <string>
#include <vector>

namespace Gui {

/// A panel with a label over a wheel of items. Closed, the wheel shows the
/// current item in a box one row high; a press opens it in a quarter second to
/// five rows, growing up and down around its anchor. The wheel follows drags,
/// glides on after a fling, slowing down, and snaps to the nearest item; a tap
/// on a row glides to the item drawn there, and the mouse wheel steps. Losing
/// the focus closes it again. Motion runs on the GUI clock (update) while the
/// redraw demand is continuous. The owner polls takeSelectionChange.
///
/// The position is the raw item index at the centre line; when reversed, logical
/// index i is stored at raw index count - 1 - i. With no items the position is -1
/// and every selection query reports none.
class ListSelectorWindow : public FixedWindow {
public:
    enum State { CLOSED = 0, OPENING = 1, OPEN = 2, CLOSING = 3 };

    static constexpr double PITCH_MM = 5.0;
    static constexpr double ANIMATION_RATE = 4.0;  // per second: a quarter second
    static constexpr double FRICTION = 0.25;       // items per update, per second
    static constexpr double SNAP_SPEED = 2.0;      // items per second
    static constexpr double TAP_SNAP_SPEED = 6.0;  // items per second
    static constexpr int NO_INDEX = -1;

    explicit ListSelectorWindow(const std::string& title);

    std::string className() const override;
    ~ListSelectorWindow() override;
    void update(double seconds) override;
    void rescale() override;
    void focusChanged(Window* focused) override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    bool mouseWheel(double steps) override;
    void drawSelf() override;
    int layout() override;

    void setItems(const std::vector<std::string>& items);
    const std::vector<std::string>& getItems() const { return mItems; }
    void setLabel(const std::string& text, int lines);
    const std::string& getLabel() const { return mLabel; }
    void setAnchor(int x, int y);
    void setCurrentIndex(int logicalIndex);
    /// The logical index nearest to the centre line, NO_INDEX without items.
    int getCurrentIndex() const;
    void setSnapTarget(int logicalIndex);
    /// Whether the current index differs from the one reported last time.
    bool takeSelectionChange();
    bool isExpanded() const { return mState == OPENING || mState == OPEN; }
    /// Held by the pointer.
    bool isPressed() const { return mPressed; }
    /// Gliding, or snapping to an item.
    bool isMoving() const;
    /// The height of the open window, after any pending layout.
    int getPreferredHeight();

    State getState() const { return mState; }
    double getPosition() const { return mPosition; }
    double getVelocity() const { return mVelocity; }
    int getPitch() const { return mPitch; }
    /// The centre line in the window's frame.
    int getCentreY() const { return mCentreY; }

protected:
    void setReversed(bool reversed) { mReversed = reversed; }

private:
    int count() const { return static_cast<int>(mItems.size()); }
    int rawIndex(int logicalIndex) const;
    int logicalIndex(int rawIndex) const;
    void clampPosition();
    /// Resting: closed or open, still, without target and not pressed.
    bool isResting() const;
    void drawItems(double openness);

    State mState = CLOSED;
    double mProgress = 1.0;
    double mOpenness = 0.0;
    int mAnchorX = 0;
    int mAnchorY = 0;
    std::vector<std::string> mItems;
    double mPosition = 0.0;
    bool mReversed = false;
    int mSnapTarget = NO_INDEX;
    int mLastReported = NO_INDEX;
    std::string mLabel;
    int mLabelLines = 0;
    int mLabelY = 0;
    int mLabelHeight = 0;
    bool mTouched = false;
    bool mPressed = false;
    double mVelocity = 0.0;
    bool mWasMoving = false;
    int mPitch = 0;
    int mWidestItem = 0;
    int mBorder = 0;
    int mCentreY = 0;
    int mBoxBottom = 0;
    int mBoxTop = 0;
    int mBoxRight = 0;
    int mBoxLeft = 0;
    int mCentreX = 0;
    BorderedRoundedRect mBoxFrame;
    RoundedRect mGuide;
};

}  // namespace Gui
