/*
 * Draws one tinted texture stretched over the window's rectangle. The texture is looked up once at
 * construction or asked of a provider at each layout, and drawing uses the one stored last. The
 * coordinates start at the top edge, and y turns negative going down.
 */
#include "Zava/Graphics/GUI/Components/Icon.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Utils/SymbolManager.h"

#include <cmath>

namespace Gui {

Icon::Icon(const std::string& imageKey) : mFlipVertical(true), mTint(NamedColors::white) {
    const SymbolImage& image = SymbolManager::instance().getSymbol(imageKey);
    // An unknown key (-1) has no texture to draw.
    mTexture = image.texture > 0 ? static_cast<unsigned int>(image.texture) : 0;
    setSize(image.width, image.height);
}

// Leaves the vertical flip off, unlike the image constructor, so a provider's texture is drawn
// unmirrored until setFlip is called.
Icon::Icon(Provider provider) : mProvider(std::move(provider)), mTint(NamedColors::white) {}

std::string Icon::className() const {
    return "Icon";
}

void Icon::mouseDown([[maybe_unused]] PointerEvent& event) {}

void Icon::mouseUp([[maybe_unused]] PointerEvent& event) {}

void Icon::mouseDrag([[maybe_unused]] PointerEvent& event) {}

void Icon::mouseMove([[maybe_unused]] PointerEvent& event) {}

void Icon::onClick([[maybe_unused]] PointerEvent& event) {}

void Icon::drawSelf() {
    if (mTexture == 0) {
        return;  // the white texture would draw a blank square
    }
    // A flip starts at the opposite edge with a negative extent: at height 20, y goes from -20
    // back up to 0.
    drawFilledRect(mTexture, mFlipHorizontal ? mWidth : 0, mFlipVertical ? -mHeight : 0,
                   mFlipHorizontal ? -mWidth : mWidth, mFlipVertical ? -mHeight : mHeight, mTint);
}

int Icon::layout() {
    if (mProvider) {
        mTexture = mProvider(mWidth);
    }
    return Window::layout();
}

void Icon::setHeightKeepAspect(int height) {
    // 40 x 20 asked for height 30 becomes 60 x 30. The zero check also keeps the division defined.
    const int width = (mWidth != 0 && mHeight != 0)
                          ? static_cast<int>(std::lround(static_cast<double>(mWidth) / mHeight * height))
                          : height;
    setSize(width, height);
}

void Icon::setWidthKeepAspect(int width) {
    const int height = (mWidth != 0 && mHeight != 0)
                           ? static_cast<int>(std::lround(width / (static_cast<double>(mWidth) / mHeight)))
                           : width;
    setSize(width, height);
}

void Icon::setFlip(bool vertical, bool horizontal) {
    mFlipVertical = vertical;
    mFlipHorizontal = horizontal;
}

}  // namespace Gui
