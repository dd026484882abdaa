#include "Zava/Graphics/GUI/Components/ModalWindow.h"

#include "Zava/Graphics/GUI/Components/WindowManager.h"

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
    const int centred = centre + mHeight / 2;
    const int highest = parentHeight - mMargin;
    setPosition((parent->width() - mWidth) / 2, centred < highest ? centred : highest);
}

}  // namespace Gui
