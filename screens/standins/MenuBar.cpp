/*
 * Arranges the top menu, the search box and the full-screen button in one bar. setUp() builds the
 * menu items, layoutBar() shares out the width, and the full-screen calls go through to the
 * button, which holds that state.
 */
#include "screens/standins/MenuBar.h"

#include <algorithm>

namespace Gui {

MenuBar::MenuBar() : StandInPanel(100.0, 12.0, true) {
    addChild(&mTopMenu);
    addChild(&mSearch);
    addChild(&mFullscreenButton);
}

std::string MenuBar::className() const {
    return "MenuBar";
}

void MenuBar::setUp() {
    mTopMenu.rebuildItems();
    mSetUp = true;
}

// The right side is served first: a visible button takes a square of the bar's height, the search
// box its own width, and the menu at most the rest. With a width of 1000, a bar height of 50 and a
// search box of 200, the menu gets up to 750 and the search box starts there.
void MenuBar::layoutBar(const ZavaWindowManager::LayoutContext& context) {
    const int barHeight = mTopMenu.menuHeight();
    setSize(context.width, barHeight);
    setPosition(0, context.height);
    // A hidden button takes no width, so the search box moves to the right edge.
    const int buttonWidth = mFullscreenButton.isVisible() ? std::min(barHeight, context.width) : 0;
    const int searchWidth = std::min(mSearch.width(), context.width - buttonWidth);
    // The bar itself sits at the screen's top edge, so the groups go to the top of the bar.
    mTopMenu.screenResized(context.width, 0);
    mTopMenu.setSize(std::min(mTopMenu.menuWidth(), std::max(0, context.width - searchWidth - buttonWidth)),
                     barHeight);
    mTopMenu.setPosition(0, 0);
    mSearch.setSize(searchWidth, barHeight);
    mSearch.setPosition(context.width - buttonWidth - searchWidth, 0);
    mFullscreenButton.setSize(buttonWidth, barHeight);
    mFullscreenButton.setPosition(context.width - buttonWidth, 0);
}

bool MenuBar::animate([[maybe_unused]] double seconds) {
    return false;
}

void MenuBar::setFullscreenCallback(std::function<void(bool)> callback) {
    mFullscreenButton.setStateCallback(std::move(callback));
    // Setting or clearing the callback shows or hides the button, which changes how the width is
    // shared.
    markLayoutDirty();
}

void MenuBar::setFullscreenState(bool fullscreen) {
    // toggle() also tells the callback, so it must run only when the state really differs.
    if (fullscreen != mFullscreenButton.isFullscreen()) {
        mFullscreenButton.toggle();
    }
}

}  // namespace Gui
