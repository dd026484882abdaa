/*
 * Shows and hides a tool window whose close button calls hide(), taking the focus on show and
 * reporting visibility to one callback once the base class has updated the flag.
 */
#include "Zava/Graphics/GUI/Components/ToolWindow.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"

namespace Gui {

ToolWindow::ToolWindow() : TitledWindow("Tool"), mCloseButton("Close", makeButtonStyle(), [this] { hide(); }) {
    mCloseButton.setRoundCorners(false);
    addChild(&mCloseButton);
}

ToolWindow::~ToolWindow() {
    removeChild(&mCloseButton);
}

std::string ToolWindow::className() const {
    return "ToolWindow";
}

void ToolWindow::show() {
    const bool wasVisible = mVisible;
    TitledWindow::show();
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(this);
    }
    tellVisibility(wasVisible);
}

void ToolWindow::hide() {
    // Read before the base call overwrites it: onHide runs on every call, the callback just on a
    // change.
    const bool wasVisible = mVisible;
    TitledWindow::hide();
    onHide();
    tellVisibility(wasVisible);
}

void ToolWindow::tellVisibility(bool wasVisible) {
    if (wasVisible != mVisible && mOnVisibilityChanged) {
        mOnVisibilityChanged(mVisible);
    }
}

}  // namespace Gui
