/*
 * Draws a tinted square icon in the middle of a button, over whatever the button's state looks
 * like. The edge is worked out anew from the current size and the style's scale at each draw, so
 * no layout step is involved.
 */
#include "Zava/Graphics/GUI/Components/IconButton.h"

#include "Zava/Graphics/Drawer/RoundedRect.h"

#include <algorithm>

namespace Gui {

IconButton::IconButton(unsigned int icon, IconProvider iconProvider, const ButtonStyle& style,
                       std::function<void()> onClick)
    : ButtonBase(std::move(onClick)), mIcon(icon), mIconProvider(std::move(iconProvider)), mStyle(style) {}

IconButton::IconButton(unsigned int icon, const ButtonStyle& style, std::function<void()> onClick)
    : IconButton(icon, IconProvider(), style, std::move(onClick)) {}

IconButton::IconButton(const ButtonStyle& style, std::function<void()> onClick)
    : IconButton(0, IconProvider(), style, std::move(onClick)) {}

IconButton::IconButton(IconProvider iconProvider, const ButtonStyle& style, std::function<void()> onClick)
    : IconButton(0, std::move(iconProvider), style, std::move(onClick)) {}

std::string IconButton::className() const {
    return "IconButton";
}

int IconButton::getIconSize() const {
    const double k = mStyle.size;
    // Adding 0.5 before the cut rounds to the nearest pixel: a 100 x 40 button at scale 0.5 gives
    // min(20, 50) = 20.
    return std::min(static_cast<int>(mHeight * k + 0.5), static_cast<int>(mWidth * k + 0.5));
}

void IconButton::drawSelf() {
    const int size = getIconSize();
    // A set provider is asked at each draw, and its 0 means no icon: mIcon is not used as a
    // fallback.
    const unsigned int texture = mIconProvider ? mIconProvider(size) : mIcon;
    if (texture == 0) {
        return;
    }
    const int left = (mWidth - size) / 2;
    // Negative because y falls from the top edge: height 40 and size 20 give -10.
    const int top = -(mHeight - size) / 2;
    // A negative extent mirrors the texture over the same square.
    drawFilledRect(texture, mFlipHorizontal ? left + size : left, mFlipVertical ? top - size : top,
                   mFlipHorizontal ? -size : size, mFlipVertical ? -size : size, getCurrentState().text);
}

void IconButton::setFlip(bool vertical, bool horizontal) {
    mFlipVertical = vertical;
    mFlipHorizontal = horizontal;
}

}  // namespace Gui
