#include "screens/standins/FloatingWindowsContainer.h"

namespace Gui {

FloatingWindowsContainer::FloatingWindowsContainer() : StandInPanel(100.0, 100.0, true) {
    // Spread over the map, so only the floating windows it holds are drawn.
    setPanelDrawn(false);
    addChild(&mAirac);
    addChild(&mLegend);
    addChild(&mMetar);
    addChild(&mText);
}

std::string FloatingWindowsContainer::className() const {
    return "FloatingWindowsContainer";
}

bool FloatingWindowsContainer::isAnyWindowVisible() const {
    return mAirac.isVisible() || mLegend.isVisible() || mMetar.isVisible() || mText.isVisible();
}

}  // namespace Gui
