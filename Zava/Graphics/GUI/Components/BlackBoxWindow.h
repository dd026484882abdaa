#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>

namespace Gui {

/// A darkening rectangle as large as its parent that swallows all pointer input;
/// the window manager's two backdrops are of this kind.
class BlackBoxWindow : public Window {
public:
    BlackBoxWindow();

    std::string className() const override;
    void mouseDown(PointerEvent& event) override;
    /// Runs the click action when one is set.
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void mouseMove(PointerEvent& event) override;
    bool mouseWheel(double steps) override;
    void drawSelf() override;
    /// Covers the parent: its size, at its origin.
    int layout() override;

    void setClickAction(std::function<void()> action) { mClickAction = std::move(action); }
    /// Upward from the origin for a top-level window whose frame is the screen;
    /// downward for a backdrop inside an ordinary window.
    void setDrawUpward(bool upward);

private:
    RoundedRect mDarkening;
    std::function<void()> mClickAction;
    bool mDrawUpward = true;
};

}  // namespace Gui
