#pragma once

#include "Zava/Graphics/Drawer/TextStyle.h"

#include <functional>
#include <string>

namespace Gui {

class PointerEvent;

/// A line of text on an agreement page that acts on a click inside its rectangle and draws pressed
/// while a press that began on it lasts.
class EulaLink {
public:
    explicit EulaLink(std::string text) : mText(std::move(text)) {}

    void setAction(std::function<void()> action) { mAction = std::move(action); }
    /// The hit rectangle: left, top (y up), width, height, in the page's coordinates.
    void place(int x, int top, int width, int height);
    /// Strictly inside on both axes.
    bool contains(int x, int y) const;
    /// Page coordinates; each returns whether the link took the event.
    bool press(int x, int y);
    bool release();
    bool click(int x, int y);

    const std::string& getText() const { return mText; }
    bool isPressed() const { return mPressed; }
    int getX() const { return mX; }
    int getTop() const { return mTop; }
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }

private:
    std::string mText;
    std::function<void()> mAction;
    int mX = 0;
    int mTop = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mPressed = false;
};

}  // namespace Gui
