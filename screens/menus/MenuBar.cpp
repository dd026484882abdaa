/*
 * Lays out the top strip and runs the search box's slide. setSearchOpen flips the open flag and
 * mirrors the progress, animate moves the progress on, and layoutBar turns both into the box's x
 * position, so a slide shows only if layoutBar runs again after animate. Focus changes feed back
 * into the same path and close the box.
 */
#include "screens/menus/MenuBar.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Map/Base/AdvanceProgress.h"

#include <cmath>
#include <numbers>

namespace Gui {

namespace {

constexpr double BAR_HEIGHT_MM = 12.0;

unsigned int searchIcon() {
    const int texture = SymbolManager::instance().getSymbol("IconSearch.png").texture;
    return texture > 0 ? static_cast<unsigned int>(texture) : 0U;
}

}  // namespace

MenuBar::MenuBar() : mSearchButton(searchIcon(), makeBorderedIconButtonStyle(), [this] { setSearchOpen(true); }) {
    addChild(&mBackground);
    addChild(&mTopMenu);
    addChild(&mSearchButton);
    addChild(&mSearchBox);
    addChild(&mFullscreenButton);
    mSearchBox.setVisibleFlag(false);
}

std::string MenuBar::className() const {
    return "MenuBar";
}

// Climbs the parent chain, so a window nested at any depth in the search box counts as well as the
// box itself. A null window gives false, which means that losing the focus altogether closes the
// box too.
bool MenuBar::holdsSearchBox(const Window* window) const {
    for (const Window* at = window; at != nullptr; at = at->getParentWindow()) {
        if (at == &mSearchBox) {
            return true;
        }
    }
    return false;
}

void MenuBar::focusChanged(Window* focused) {
    if (!holdsSearchBox(focused)) {
        setSearchOpen(false);
    }
    Window::focusChanged(focused);
}

int MenuBar::height() const {
    return mmToPx(BAR_HEIGHT_MM);
}

int MenuBar::layout() {
    const int result = Window::layout();
    mBackground.setPosition(0, 0);
    mBackground.setSize(mWidth, height());
    return result;
}

void MenuBar::setSearchOpen(bool open) {
    if (open == mSearchOpen) {
        return;
    }
    WindowManager* manager = getWindowManager();
    // This must come before mSearchOpen is set. If the call comes back to focusChanged here, the
    // box still counts as closed and nothing happens; afterwards it would close the box at once.
    if (open && manager != nullptr) {
        // No window keeps the focus while the box comes in.
        manager->focusChanged(nullptr);
    }
    mSearchOpen = open;
    // Mirroring keeps the box where it is when a slide reverses. Opening at progress 0.25 shows
    // about 0.146 of the box; closing then starts at 0.75, where the curve gives the same 0.146.
    mSearchProgress = 1.0f - mSearchProgress;
    if (open) {
        mSearchBox.open();
    }
    if (manager != nullptr) {
        manager->requestRelayout();
    }
}

bool MenuBar::animate(double seconds) {
    return advanceProgress(seconds, SLIDE_RATE, mSearchProgress);
}

void MenuBar::layoutBar(const ZavaWindowManager::LayoutContext& context) {
    const int screenWidth = context.width;
    const int side = mmToPx(BAR_HEIGHT_MM);
    // The bar's own frame is the strip at the screen's top edge; its children sit at its top (y 0).
    setPosition(0, context.height);
    setSize(screenWidth, side);

    mTopMenu.screenResized(screenWidth, 0);
    mTopMenu.setPosition(0, 0);
    mTopMenu.setSize(TopMenu::menuWidth(), side);

    mFullscreenButton.setSize(side, side);
    mFullscreenButton.setPosition(screenWidth - mFullscreenButton.width(), 0);
    const int cornerWidth = mFullscreenButton.isVisible() ? mFullscreenButton.width() : 0;

    mSearchButton.setSize(side, side);
    mSearchButton.setPosition(screenWidth - cornerWidth - mSearchButton.width(), 0);
    mSearchButton.setFlip(true, false);

    const int boxWidth = context.airportListWidth - cornerWidth;
    mSearchBox.setSize(boxWidth, side);
    // The cosine eases both ends of the slide: it falls from 1 to 0 as the progress runs from 0 to
    // 1, and opening uses its complement. With a screen of 1000, a corner of 60 and a box of 340,
    // progress 0.5 puts the box's left edge at 1000 - 60 - 170 = 770.
    float shown = static_cast<float>(std::cos(mSearchProgress * std::numbers::pi) * 0.5 + 0.5);
    if (mSearchOpen) {
        shown = 1.0f - shown;
    }
    const int slid = static_cast<int>(static_cast<float>(boxWidth) * shown + 0.5f);
    mSearchBox.setPosition(screenWidth - cornerWidth - slid, 0);
    // A closing box stays visible until its slide has finished.
    mSearchBox.setVisibleFlag(mSearchOpen || mSearchProgress != 1.0f);
}

void MenuBar::setUp() {
    mTopMenu.rebuildItems();
}

void MenuBar::setFullscreenCallback(std::function<void(bool)> callback) {
    // Read before the move, since a moved-from function may or may not be empty. An empty callback
    // hides the button, and the new layout lets the search button and box take over the corner.
    const bool offered = static_cast<bool>(callback);
    mFullscreenButton.setStateCallback(std::move(callback));
    mFullscreenButton.setVisible(offered);
    markLayoutDirty();
}

// Since toggle flips the flag before it reports, a callback that calls this with the value it was
// given causes no second flip.
void MenuBar::setFullscreenState(bool fullscreen) {
    if (fullscreen != mFullscreenButton.isFullscreenState()) {
        mFullscreenButton.toggle();
    }
}

}  // namespace Gui
