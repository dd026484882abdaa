/*
 * Holds a full-screen flag that a click or a direct toggle() flips; each flip swaps the icon and
 * then passes the new value to the stored callback.
 */
#include "screens/menus/FullscreenButton.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/Utils/SymbolManager.h"

namespace Gui {

namespace {

unsigned int symbolTexture(const std::string& key) {
    // An id that is not positive becomes 0, so a negative one cannot turn into a huge unsigned
    // number.
    const int texture = SymbolManager::instance().getSymbol(key).texture;
    return texture > 0 ? static_cast<unsigned int>(texture) : 0U;
}

}  // namespace

FullscreenButton::FullscreenButton() : IconButton(makeBorderedIconButtonStyle(), [this] { toggle(); }) {
    setFlip(true, false);
    setVisible(false);
}

std::string FullscreenButton::className() const {
    return "FullscreenButton";
}

void FullscreenButton::onClick(PointerEvent& event) {
    IconButton::onClick(event);
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(this);
    }
}

void FullscreenButton::setStateCallback(std::function<void(bool)> callback) {
    mStateCallback = std::move(callback);
}

void FullscreenButton::toggle() {
    mFullscreen = !mFullscreen;
    // The icon offers the opposite step; the registry keeps the textures, so looking them up here costs nothing.
    setIcon(symbolTexture(mFullscreen ? "FullScreenOff.png" : "FullScreenOn.png"));
    // The flag is already flipped here, so a callback that asks isFullscreenState() gets the new
    // value.
    if (mStateCallback) {
        mStateCallback(mFullscreen);
    }
}

}  // namespace Gui
