/*
 * Scrolls the rows with a one-pixel overlap, so two rows 40 high take up 79 pixels. The base
 * handles a press or drag first, which makes the scroll bar's state current before it is tested.
 */
#include "screens/airportlist/ContentWindow.h"

#include "Zava/Graphics/GUI/Components/PointerEvent.h"

namespace Gui {

ContentWindow::ContentWindow() {
    setItemSpacing(-1);
    setPropagateSizeChanges(true);
}

std::string ContentWindow::className() const {
    return "ContentWindow";
}

void ContentWindow::mouseDown(PointerEvent& event) {
    ScrollWindow::mouseDown(event);
    if (!getScrollBar().isPressed()) {
        event.handled = false;
    }
}

void ContentWindow::mouseDrag(PointerEvent& event) {
    ScrollWindow::mouseDrag(event);
    if (!getScrollBar().isPressed()) {
        event.handled = false;
    }
}

}  // namespace Gui
