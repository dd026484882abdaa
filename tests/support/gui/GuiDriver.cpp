/*
 * Turns a test's gestures into calls on the window manager it was given. Pointer operations build
 * their event in event(), which adds the current touch flag and modifiers, and the compound
 * gestures are made of press, dragTo and release in that order. Keys, the wheel and cancel go to
 * the manager directly, without those settings.
 */
#include "tests/support/gui/GuiDriver.h"

#include "Zava/Graphics/GUI/Components/WindowManager.h"

#include <stdexcept>

namespace kivtest {

Gui::PointerEvent GuiDriver::event(int x, int y) const {
    return Gui::PointerEvent(1, x, y, mTouch, mModifiers);
}

Gui::PointerEvent GuiDriver::press(int x, int y) {
    Gui::PointerEvent e = event(x, y);
    mManager.mouseDown(e);
    return e;
}

Gui::PointerEvent GuiDriver::dragTo(int x, int y) {
    Gui::PointerEvent e = event(x, y);
    mManager.mouseDrag(e);
    return e;
}

Gui::PointerEvent GuiDriver::dragAlong(const std::vector<Gui::Point>& path) {
    // An empty path sends nothing and returns this default event.
    Gui::PointerEvent last;
    for (const Gui::Point& point : path) {
        last = dragTo(point.x, point.y);
    }
    return last;
}

Gui::PointerEvent GuiDriver::release(int x, int y) {
    Gui::PointerEvent e = event(x, y);
    mManager.mouseUp(e);
    return e;
}

Gui::PointerEvent GuiDriver::move(int x, int y) {
    Gui::PointerEvent e = event(x, y);
    mManager.mouseMove(e);
    return e;
}

Gui::PointerEvent GuiDriver::click(int x, int y) {
    press(x, y);
    return release(x, y);
}

Gui::PointerEvent GuiDriver::pressDragRelease(const std::vector<Gui::Point>& path) {
    if (path.empty()) {
        throw std::invalid_argument("pressDragRelease needs at least one point");
    }
    press(path.front().x, path.front().y);
    // The first point was the press, so a path of one point drags nowhere, and the last point gets
    // both a drag and the release.
    dragAlong(std::vector<Gui::Point>(path.begin() + 1, path.end()));
    return release(path.back().x, path.back().y);
}

bool GuiDriver::wheel(double steps) {
    return mManager.mouseWheel(steps);
}

void GuiDriver::cancel() {
    mManager.mouseCancel();
}

void GuiDriver::type(const std::string& text) {
    for (const char c : text) {
        // Through unsigned char, so that a byte above 127 stays positive where char is signed:
        // 0xE9 becomes 233, not -23.
        key(static_cast<unsigned char>(c));
    }
}

void GuiDriver::key(int code) {
    mManager.hardwareKeyDown(code);
}

Gui::KeyEvent GuiDriver::command(int controlCharacter) {
    Gui::KeyEvent e(controlCharacter);
    mManager.keyCommand(e);
    return e;
}

}  // namespace kivtest
