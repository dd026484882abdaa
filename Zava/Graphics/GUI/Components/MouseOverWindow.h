#pragma once

#include "Zava/Graphics/GUI/Components/Window.h"

namespace Gui {

/// A window with hover, a press highlight and an enabled state: the base of
/// buttons, text fields, menu and path elements. A disabled one swallows
/// presses on it without acting. After touch input a pressed widget flashes its
/// highlight for a quarter second on the GUI clock (update), so a tap shows even
/// when released at once. GUI thread only.
class MouseOverWindow : public Window {
public:
    static constexpr double TOUCH_HIGHLIGHT_SECONDS = 0.25;

    std::string className() const override;
    void update(double seconds) override;
    void visibilityChanged(bool visible) override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    /// A covered or disabled widget reports the pointer as not taken.
    void mouseMove(PointerEvent& event) override;
    void mouseCancel() override;
    void show() override;
    void hide() override;

    /// After touch: the flash runs or the press still counts as a click. After
    /// a mouse: while pressed inside, whether the press still counts as a click;
    /// otherwise hovered.
    virtual bool isHighlighted() const;
    /// Disabling also drops the own focus flag and hover (the manager is not told).
    virtual void setEnabled(bool enabled);

    bool isEnabled() const { return mEnabled; }
    bool isHovered() const { return mHovered; }

protected:
    bool mEnabled = true;
    /// The pointer rests over the window and nothing above covers it.
    bool mHovered = false;
    /// The last pointer event came from touch or pen.
    bool mLastInputTouch = false;
    /// Remaining time of the flash after an accepted press.
    double mTouchHighlightSeconds = 0.0;

private:
    void dropHover();
};

}  // namespace Gui
