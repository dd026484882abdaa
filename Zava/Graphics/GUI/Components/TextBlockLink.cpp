/*
 * Tracks a press with two flags. pointerDown sets both from the hit test, setPressValid derives
 * mArmed from mPressed again as the pointer strays and returns, pointerUp clears only mPressed,
 * and click uses up mArmed and runs the action.
 */
#include "Zava/Graphics/GUI/Components/TextBlockLink.h"

#include "Zava/Graphics/Drawer/Line.h"

namespace Gui {

namespace {
constexpr double UNDERLINE_RAISE = 2.0;
}  // namespace

TextBlockLink::TextBlockLink(BitmapFont* font, const std::string& text, const Color& color,
                             std::function<void()> action, const Color& pressedColor)
    : TextBlockString(font, text, color), mAction(std::move(action)), mPressedColor(pressedColor) {}

void TextBlockLink::drawText() {
    printIn(currentColor());
}

void TextBlockLink::drawDecoration() {
    const double y = mBox.bottom + UNDERLINE_RAISE;
    Zava::Line underline(mBox.left, y, mBox.right, y);
    underline.setLineWidth(1.0);
    underline.setColor(currentColor());
    underline.draw();
}

bool TextBlockLink::pointerDown(double x, double y) {
    mPressed = contains(x, y);
    mArmed = mPressed;
    return mArmed;
}

bool TextBlockLink::pointerUp([[maybe_unused]] double x, [[maybe_unused]] double y) {
    // The press is over; a click that follows still finds the link armed.
    mPressed = false;
    return mArmed;
}

void TextBlockLink::setPressValid(bool valid) {
    // After pointerUp mPressed is false, so a call here then disarms the link whatever is passed.
    mArmed = mPressed && valid;
}

bool TextBlockLink::click([[maybe_unused]] double x, [[maybe_unused]] double y) {
    if (!mArmed) {
        return false;
    }
    // Disarmed before the action runs, so another click needs a new press.
    mArmed = false;
    if (mAction) {
        mAction();
    }
    return true;
}

}  // namespace Gui
