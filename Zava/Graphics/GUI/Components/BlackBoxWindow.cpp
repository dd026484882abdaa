/*
 * Covers the parent with a filled, square-cornered rectangle and claims the pointer input it
 * receives: the mouse handlers set event.handled and the wheel handler returns true. Size and
 * direction reach the rectangle only in layout(), so setDrawUpward() marks the layout dirty.
 */
#include "Zava/Graphics/GUI/Components/BlackBoxWindow.h"

#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"

namespace Gui {

BlackBoxWindow::BlackBoxWindow() {
    mDarkening.setColor(GuiColors::modalDarkening);
    mDarkening.setFilled(true);
    mDarkening.setRoundedCorners(false);
}

std::string BlackBoxWindow::className() const {
    return "BlackBoxWindow";
}

void BlackBoxWindow::mouseDown(PointerEvent& event) {
    event.handled = true;
}

void BlackBoxWindow::mouseUp(PointerEvent& event) {
    // The action runs on release, and the event is claimed even when no action is set.
    if (mClickAction) {
        mClickAction();
    }
    event.handled = true;
}

void BlackBoxWindow::mouseDrag(PointerEvent& event) {
    event.handled = true;
}

void BlackBoxWindow::mouseMove(PointerEvent& event) {
    event.handled = true;
}

bool BlackBoxWindow::mouseWheel([[maybe_unused]] double steps) {
    return true;
}

void BlackBoxWindow::drawSelf() {
    mDarkening.draw();
}

int BlackBoxWindow::layout() {
    // Without a parent the window shrinks to 0 by 0.
    const WindowCollection* parent = getParent();
    const int parentWidth = parent != nullptr ? parent->width() : 0;
    const int parentHeight = parent != nullptr ? parent->height() : 0;
    setSize(parentWidth, parentHeight);
    setPosition(0, 0);
    const int preferred = Window::layout();
    mDarkening.setPosition(0, 0);
    // The sign of the height carries the direction: a parent 600 high gives -600 for upward.
    mDarkening.setSize(parentWidth, mDrawUpward ? -parentHeight : parentHeight);
    return preferred;
}

void BlackBoxWindow::setDrawUpward(bool upward) {
    mDrawUpward = upward;
    mLayoutDirty = true;
}

}  // namespace Gui
