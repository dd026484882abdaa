/*
 * Stretches an initially hidden panel over the whole screen, both when the screen is resized and
 * when the scale changes.
 */
#include "screens/standins/UnsupportedResolutionWindow.h"

namespace Gui {

UnsupportedResolutionWindow::UnsupportedResolutionWindow() : StandInPanel(100.0, 100.0, false) {}

std::string UnsupportedResolutionWindow::className() const {
    return "UnsupportedResolutionWindow";
}

void UnsupportedResolutionWindow::screenResized(int width, int height) {
    StandInPanel::screenResized(width, height);
    setSize(width, height);
    setPosition(0, height);
}

void UnsupportedResolutionWindow::rescale() {
    StandInPanel::rescale();
    // The base rescale has just restored the 100 mm square, so the parent's size is applied again;
    // without a parent the square stays.
    if (const WindowCollection* parent = getParent()) {
        setSize(parent->width(), parent->height());
        setPosition(0, parent->height());
    }
}

}  // namespace Gui
