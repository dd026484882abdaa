#pragma once

#include "Zava/Graphics/GUI/Components/KeyboardObserver.h"

#include <vector>

namespace Gui {
class Window;
class WindowManager;
}  // namespace Gui

/// Moves the input focus through a form's fields, in order, when Tab is typed.
/// Only in dispatcher mode, where a hardware keyboard is expected; in pilot
/// mode every operation does nothing. GUI thread only.
class TabManager : public Gui::KeyboardObserver {
public:
    /// Appends the field (not owned) and makes this its receiver of the Tab key.
    void addField(Gui::Window* field);
    /// attach: the window manager's keyboard serves this tab manager without
    /// being shown; detach: lets the keyboard go when it still serves this one.
    void attachKeyboard(Gui::WindowManager* windowManager, bool attach);

    /// 9 (Tab) focuses the field after the focused one, the first after the
    /// last, or the first when none has the focus.
    void keyTyped(int code) override;

private:
    void focusNext();

    std::vector<Gui::Window*> mFields;
};
