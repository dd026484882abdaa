#pragma once

#include "Zava/Graphics/GUI/Components/Geometry.h"
#include "Zava/Graphics/GUI/Components/KeyEvent.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"

#include <string>
#include <vector>

namespace Gui {
class WindowManager;
}

namespace kivtest {

/// Synthetic input straight into a window manager, as the platform's event
/// translator hands it over: screen pixels with the origin at the lower left and
/// y up, button 1, wheel steps (delta / 120), characters and codes for
/// hardwareKeyDown, control characters as key commands. Each pointer operation
/// returns the event as the tree left it.
class GuiDriver {
public:
    explicit GuiDriver(Gui::WindowManager& manager) : mManager(manager) {}

    /// Following pointer events claim touch (or pen) input.
    void setTouch(bool touch) { mTouch = touch; }
    /// Following pointer events carry these modifiers (Gui::makeModifierMask).
    void setModifiers(int modifiers) { mModifiers = modifiers; }

    Gui::PointerEvent press(int x, int y);
    /// A move with the button held.
    Gui::PointerEvent dragTo(int x, int y);
    /// Moves with the button held through every point, in order; the last event.
    Gui::PointerEvent dragAlong(const std::vector<Gui::Point>& path);
    Gui::PointerEvent release(int x, int y);
    /// A move without press.
    Gui::PointerEvent move(int x, int y);
    /// Press and release at one point; the release event.
    Gui::PointerEvent click(int x, int y);
    /// Press at the first point, drag through the others, release at the last; the release event.
    Gui::PointerEvent pressDragRelease(const std::vector<Gui::Point>& path);
    /// Positive steps turn the wheel forward.
    bool wheel(double steps);
    void cancel();

    /// Every byte of the text as a typed character.
    void type(const std::string& text);
    /// One character or special code (8, 9, 13, 127, 257-260, ...).
    void key(int code);
    /// A control character (1 select all, 3 copy, 22 paste, 24 cut) as a key command; the event as left.
    Gui::KeyEvent command(int controlCharacter);

private:
    Gui::PointerEvent event(int x, int y) const;

    Gui::WindowManager& mManager;
    bool mTouch = false;
    int mModifiers = 0;
};

}  // namespace kivtest
