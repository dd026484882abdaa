/*
 * Keeps a green text banner pinned by its top-right corner. Text and scale changes mark the layout
 * dirty, and the next layout measures the text again; a new anchor takes effect at once.
 */
#include "screens/uplink/DispatchedWindow.h"

#include "Zava/Graphics/Drawer/NamedColors.h"

namespace Gui {

DispatchedWindow::DispatchedWindow() : FixedWindow(""), mLabel(PREFIX) {
    setBorderVisible(false);
    mLabel.setTextSize(TEXT_HEIGHT_MM);
    mLabel.setColor(NamedColors::green);
    mLabel.setAlignment(0, 1);
    addChild(&mLabel);
    place();
    // Shown only while a flight is dispatched.
    setVisible(false);
}

DispatchedWindow::~DispatchedWindow() {
    // The label is a member and is destroyed before the base class, so it must leave the child
    // list first.
    removeChild(&mLabel);
}

std::string DispatchedWindow::className() const {
    return "DispatchedWindow";
}

void DispatchedWindow::rescale() {
    FixedWindow::rescale();
    mLabel.setTextSize(TEXT_HEIGHT_MM);
    mLayoutDirty = true;
}

void DispatchedWindow::setDispatchedAs(const std::string& text) {
    mLabel.setText(PREFIX + text);
    mLayoutDirty = true;
}

void DispatchedWindow::setAnchor(int right, int top) {
    mAnchorRight = right;
    mAnchorTop = top;
    // Placed at once: the screen's layout puts the connection badge below the banner.
    place();
    mLayoutDirty = true;
}

void DispatchedWindow::place() {
    const int width = mLabel.getTextWidth() + 2 * mMargin;
    setSize(width, mLabel.getLineHeight() + 2 * mMargin);
    // A text 300 wide with margin 10 gives width 320; anchored at 1000, the left edge is 680.
    setPosition(mAnchorRight - width, mAnchorTop);
}

int DispatchedWindow::layout() {
    place();
    const int preferred = FixedWindow::layout();
    mLabel.setPosition(mMargin, 0);
    mLabel.setSize(mLabel.getTextWidth(), mHeight);
    return preferred;
}

}  // namespace Gui
