#pragma once

#include "Zava/Graphics/GUI/Components/TextBlockString.h"

#include <functional>

namespace Gui {

/// An underlined string that runs its action when clicked. A press on it arms
/// it (drawn in the pressed colour); the press leaving the click tolerance
/// disarms it until it comes back, and the end of a press that was no click
/// disarms it for good.
class TextBlockLink : public TextBlockString {
public:
    TextBlockLink(BitmapFont* font, const std::string& text, const Color& color, std::function<void()> action,
                  const Color& pressedColor);

    void drawText() override;
    /// The underline, in the colour of the text.
    void drawDecoration() override;
    bool pointerDown(double x, double y) override;
    bool pointerUp(double x, double y) override;
    void setPressValid(bool valid) override;
    bool click(double x, double y) override;

    bool isArmed() const { return mArmed; }

private:
    const Color& currentColor() const { return mArmed ? mPressedColor : mColor; }

    std::function<void()> mAction;
    Color mPressedColor;
    bool mArmed = false;
    /// The current press started on the link.
    bool mPressed = false;
};

}  // namespace Gui
