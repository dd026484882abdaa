/*
 * Holds the map's four pop-up windows as children and keeps the visible ones at their anchors. An
 * array of base pointers lets the constructor, the visibility check and the position update treat
 * them alike.
 */
#include "screens/map/FloatingWindowsContainer.h"

#include "Zava/Graphics/GUI/Components/FloatingWindow.h"

#include <algorithm>

namespace Gui {

// The array order is also the order in which the children are added, so changing it changes which
// window lies on top.
FloatingWindowsContainer::FloatingWindowsContainer() : mFloatingWindows{&mAirac, &mLegend, &mMetar, &mText} {
    for (Window* window : mFloatingWindows) {
        addChild(window);
    }
}

std::string FloatingWindowsContainer::className() const {
    return "FloatingWindowsContainer";
}

bool FloatingWindowsContainer::hitTest([[maybe_unused]] int x, [[maybe_unused]] int y) const {
    return false;
}

bool FloatingWindowsContainer::isAnyWindowVisible() const {
    return std::any_of(mFloatingWindows.begin(), mFloatingWindows.end(),
                       [](const Window* window) { return window->isVisible(); });
}

void FloatingWindowsContainer::updateVisibleWindowPositions() {
    for (Window* window : mFloatingWindows) {
        if (window->isVisible()) {
            followAnchor(*window);
        }
    }
}

void FloatingWindowsContainer::followAnchor(Window& window) {
    // The cast gives null for a window without an anchor, which is then skipped.
    if (auto* floating = dynamic_cast<FloatingWindow*>(&window)) {
        floating->anchorMoved();
    }
}

}  // namespace Gui
