/*
 * Adds up the seconds passed to update() since the last show() and hides the window once they
 * reach SHOWN_SECONDS.
 */
#include "Zava/Graphics/GUI/Components/DelayModalWindow.h"

namespace Gui {

DelayModalWindow::DelayModalWindow() : ModalWindow("") {}

std::string DelayModalWindow::className() const {
    return "DelayModalWindow";
}

void DelayModalWindow::show() {
    mShownSeconds = 0.0;
    ModalWindow::show();
}

void DelayModalWindow::update(double seconds) {
    mShownSeconds += seconds;
    if (mShownSeconds >= SHOWN_SECONDS) {
        ModalWindow::hide();
    }
}

}  // namespace Gui
