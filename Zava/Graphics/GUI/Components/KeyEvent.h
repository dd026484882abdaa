#pragma once

namespace Gui {

/// A key command (select all, copy, paste, cut) for the focused text field.
struct KeyEvent {
    enum Command { SELECT_ALL = 0, COPY = 1, PASTE = 2, CUT = 3, NONE = 4 };

    bool handled = false;
    /// The platform passes 0.
    int value = 0;
    int command = NONE;

    KeyEvent() = default;
    /// From a control character: 1 select all, 3 copy, 22 paste, 24 cut, anything else none.
    explicit KeyEvent(int controlCharacter) : command(commandOf(controlCharacter)) {}

    static int commandOf(int controlCharacter);
};

}  // namespace Gui
