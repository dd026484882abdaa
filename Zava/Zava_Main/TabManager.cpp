/*
 * Keeps form fields in the order they were added and moves the focus along them when Tab arrives.
 * addField and attachKeyboard register this object as key observer; keyTyped then leads to
 * focusNext, which asks the fields themselves where the focus is.
 */
#include "Zava/Zava_Main/TabManager.h"

#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"

#include <algorithm>

namespace {
constexpr int kTab = 9;
}

void TabManager::addField(Gui::Window* field) {
    if (!isDispatcherMode() || field == nullptr) {
        return;
    }
    // Only the bare pointer is kept and nothing removes it, so the field must stay alive while Tab
    // can arrive here.
    mFields.push_back(field);
    field->setKeyObserver(this);
}

void TabManager::attachKeyboard(Gui::WindowManager* windowManager, bool attach) {
    if (!isDispatcherMode() || windowManager == nullptr) {
        return;
    }
    Gui::Keyboard* keyboard = windowManager->getKeyboard();
    if (keyboard == nullptr) {
        return;
    }
    if (attach) {
        keyboard->attachObserver(this, false);
    } else if (keyboard->getObserver() == this) {
        keyboard->attachObserver(nullptr, false);
    }
}

void TabManager::keyTyped(int code) {
    if (isDispatcherMode() && code == kTab) {
        focusNext();
    }
}

void TabManager::focusNext() {
    if (mFields.empty()) {
        return;
    }
    const auto focused =
        std::find_if(mFields.begin(), mFields.end(), [](const Gui::Window* field) { return field->isFocused(); });
    // With three fields, the second leads to the third, and the third or no focus to the first.
    // The end test comes first because std::next must not step past the end.
    const auto next = (focused == mFields.end() || std::next(focused) == mFields.end()) ? mFields.begin() : std::next(focused);
    (*next)->requestFocus();
}
