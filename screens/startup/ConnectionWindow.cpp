/*
 * Shows a text beside a square icon in a window sized to both. setText marks the layout dirty, and
 * layout then measures the text and places the window again. The right edge stays on the anchor,
 * so a longer text grows to the left.
 */
#include "screens/startup/ConnectionWindow.h"

#include "Zava/Graphics/Drawer/NamedColors.h"

namespace Gui {

ConnectionWindow::ConnectionWindow() : FixedWindow(""), mLabel("Unknown"), mIcon(ICON) {
    setBorderVisible(false);
    mLabel.setTextSize(TEXT_HEIGHT_MM);
    mLabel.setColor(NamedColors::green);
    mLabel.setAlignment(0, 1);
    const int side = mLabel.getLineHeight();
    mIcon.setSize(side, side);
    addChild(&mLabel);
    addChild(&mIcon);
}

ConnectionWindow::~ConnectionWindow() {
    // The children are members of this window, so they leave the child list before they are
    // destroyed.
    removeChild(&mIcon);
    removeChild(&mLabel);
}

std::string ConnectionWindow::className() const {
    return "ConnectionWindow";
}

void ConnectionWindow::rescale() {
    FixedWindow::rescale();
    mLabel.setTextSize(TEXT_HEIGHT_MM);
    const int side = mLabel.getLineHeight();
    mIcon.setSize(side, side);
}

void ConnectionWindow::setText(const std::string& text) {
    mLabel.setText(text);
    mLayoutDirty = true;
}

void ConnectionWindow::setAnchor(int x, int y) {
    mAnchorX = x;
    mAnchorY = y;
    // Placed at once: the screen's layout lines other windows up with the badge.
    place();
    mLayoutDirty = true;
}

void ConnectionWindow::place() {
    // The margins lie left of the icon, between icon and text, and right of the text: 60 + 20 + 3
    // * 5 = 95.
    const int width = mLabel.getTextWidth() + mIcon.width() + 3 * mMargin;
    setSize(width, mIcon.height() + 2 * mMargin);
    setPosition(mAnchorX - width, mAnchorY);
}

int ConnectionWindow::layout() {
    const int textWidth = mLabel.getTextWidth();
    place();
    const int preferred = FixedWindow::layout();
    mIcon.setPosition(mMargin, -mMargin);
    mLabel.setPosition(mIcon.width() + 2 * mMargin, 0);
    mLabel.setSize(textWidth, mHeight);
    return preferred;
}

}  // namespace Gui
