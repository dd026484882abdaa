#pragma once

namespace Gui {

/// Modifier keys held during a pointer event, or-ed into PointerEvent::modifiers.
constexpr int MODIFIER_ALT = 1;
constexpr int MODIFIER_CTRL = 2;
constexpr int MODIFIER_SHIFT = 4;

int makeModifierMask(bool ctrl, bool shift, bool alt);

/// One pointer event in screen pixels (origin lower-left, y up), routed down the
/// window tree. Windows mark it handled; during a move coveredAbove tells a window
/// that one above it already holds the pointer.
struct PointerEvent {
    bool handled = false;
    int modifiers = 0;
    /// The platform always passes 1.
    int button = 1;
    int x = 0;
    int y = 0;
    /// From touch or pen rather than a mouse.
    bool isTouch = false;
    bool coveredAbove = false;

    PointerEvent() = default;
    PointerEvent(int button, int x, int y, bool isTouch, int modifiers)
        : modifiers(modifiers), button(button), x(x), y(y), isTouch(isTouch) {}
};

}  // namespace Gui
