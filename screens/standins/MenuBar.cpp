#include "screens/standins/MenuBar.h"

#include <algorithm>

namespace Gui {

MenuBar::MenuBar() : StandInPanel(100.0, 12.0, true) {
    addChild(&mTopMenu);
    addChild(&mSearch);
}

std::string MenuBar::className() const {
    return "MenuBar";
}

void MenuBar::layoutBar(const ZavaWindowManager::LayoutContext& context) {
    const int barHeight = mTopMenu.getBarHeight();
    setSize(context.width, barHeight);
    setPosition(0, context.height);
    const int searchWidth = std::min(mSearch.width(), context.width);
    mTopMenu.setSize(std::max(0, context.width - searchWidth), barHeight);
    mTopMenu.setPosition(0, 0);
    mSearch.setSize(searchWidth, barHeight);
    mSearch.setPosition(context.width - searchWidth, 0);
}

bool MenuBar::animate([[maybe_unused]] double seconds) {
    return false;
}

void MenuBar::setFullscreenState(bool fullscreen) {
    if (fullscreen != mFullscreen) {
        toggleFullscreen();
    }
}

void MenuBar::toggleFullscreen() {
    mFullscreen = !mFullscreen;
    if (mFullscreenCallback) {
        mFullscreenCallback(mFullscreen);
    }
}

}  // namespace Gui
