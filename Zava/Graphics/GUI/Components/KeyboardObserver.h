#pragma once

namespace Gui {

struct KeyEvent;

/// The one receiver of the keyboard's typed characters and key commands at a
/// time (in practice the focused text field); reached as Gui::Keyboard::Observer.
class KeyboardObserver {
public:
    virtual ~KeyboardObserver() = default;
    /// A printable byte, 8 backspace, 9 tab, 13 Enter, 127 delete, 257-260 the arrows up, down, left, right.
    virtual void keyTyped(int code) { static_cast<void>(code); }
    /// The user closed the keyboard; it no longer serves this observer.
    virtual void keyboardHidden() {}
    virtual void keyCommand(KeyEvent& event) { static_cast<void>(event); }
};

}  // namespace Gui
