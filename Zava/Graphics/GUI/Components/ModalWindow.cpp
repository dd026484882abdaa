#include "Zava/Graphics/GUI/Components/ModalWindow.h"

#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"

#include <algorithm>

namespace Gui {

ModalWindow::ModalWindow(const std::string& title) : TitledWindow(title) {}

std::string ModalWindow::className() const {
    return "ModalWindow";
}

void ModalWindow::show() {
    if (WindowManager* manager = getWindowManager()) {
        manager->queueModal(this);
    }
}

void ModalWindow::hide() {
    WindowManager* manager = getWindowManager();
    if (manager != nullptr) {
        manager->unqueueModal(this);
    }
    // Hiding a dialog that is not shown must leave the focus and the backdrop to the one that is: a refresh
    // hides closed dialogs while the crew may be typing into another.
    const bool wasShown = isVisible();
    TitledWindow::hide();
    if (manager != nullptr && wasShown) {
        manager->setFocus(nullptr);
        manager->setBackdropMode(0);
    }
}

void ModalWindow::screenResized(int width, int height) {
    TitledWindow::screenResized(width, height);
    centerInParent();
}

int ModalWindow::layout() {
    return TitledWindow::layout();
}

void ModalWindow::centerInParent() {
    const WindowCollection* parent = getParent();
    if (parent == nullptr) {
        return;
    }
    const int parentHeight = parent->height();
    WindowManager* manager = getWindowManager();
    const int centre = mCentreOnScreen && manager != nullptr ? manager->getModalCenterY() : parentHeight / 2;
    int top = centre + mHeight / 2;
    // The keyboard lies along the bottom of the screen, the manager's frame: a dialog it would cover moves
    // onto the modal centre line, which leaves the keyboard room, and at least onto the keys' top.
    Keyboard* keyboard = manager != nullptr && parent == manager ? manager->getKeyboard() : nullptr;
    const int keysTop = keyboard != nullptr ? keyboard->getVisibleHeight() : 0;
    if (keysTop > 0 && top - mHeight < keysTop) {
        top = std::max(manager->getModalCenterY() + mHeight / 2, keysTop + mHeight);
    }
    const int highest = parentHeight - mMargin;
    setPosition((parent->width() - mWidth) / 2, std::min(top, highest));
}

}  // namespace Gui
