#pragma once

#include "Zava/Graphics/GUI/Components/TitledWindow.h"

namespace Gui {

/// A dialog shown through the manager's modal queue, centred on the screen with
/// its top never above the screen's top less the margin. While the on-screen
/// keyboard is open under it, it sits above the keys, so that its buttons stay
/// reachable.
class ModalWindow : public TitledWindow {
public:
    explicit ModalWindow(const std::string& title);

    std::string className() const override;
    /// Queues the dialog; it becomes visible when the manager picks it.
    void show() override;
    /// Also leaves the queue, the focus and the backdrop.
    void hide() override;
    void screenResized(int width, int height) override;
    int layout() override;

    /// Run again by the manager whenever the keyboard opens, closes or changes its height.
    virtual void centerInParent();
    /// Centre on the manager's modal centre line instead of the parent's middle.
    void setCentreOnScreen(bool centre) { mCentreOnScreen = centre; }

private:
    bool mCentreOnScreen = false;
};

}  // namespace Gui
