/*
 * Tracks a clickable rectangle: press and release drive the pressed look, while click runs the
 * action by position alone.
 */
#include "screens/agreement/EulaLink.h"

namespace Gui {

void EulaLink::place(int x, int top, int width, int height) {
    mX = x;
    mTop = top;
    mWidth = width;
    mHeight = height;
}

bool EulaLink::contains(int x, int y) const {
    // After place(10, 50, 20, 8), x from 11 to 29 and y from 43 to 49 are inside.
    return x > mX && x < mX + mWidth && y < mTop && y > mTop - mHeight;
}

bool EulaLink::press(int x, int y) {
    if (!contains(x, y)) {
        return false;
    }
    mPressed = true;
    return true;
}

bool EulaLink::release() {
    const bool wasPressed = mPressed;
    mPressed = false;
    return wasPressed;
}

bool EulaLink::click(int x, int y) {
    if (!contains(x, y)) {
        return false;
    }
    if (mAction) {
        mAction();
    }
    return true;
}

}  // namespace Gui
