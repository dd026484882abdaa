#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <string>

namespace Gui {

/// A plain image window that never takes the pointer: an image of the symbol
/// registry, or a texture asked of a provider at each layout.
class Icon : public Window {
public:
    /// Takes the width in pixels, returns a texture.
    using Provider = std::function<unsigned int(int)>;

    /// Sized to the image, drawn mirrored top to bottom (image rows run downwards).
    explicit Icon(const std::string& imageKey);
    /// No texture until the first layout.
    explicit Icon(Provider provider);

    std::string className() const override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void mouseMove(PointerEvent& event) override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    /// Keeps the aspect ratio when width and height are set, else becomes square.
    void setHeightKeepAspect(int height);
    void setWidthKeepAspect(int width);
    void setTint(const Color& tint) { mTint = tint; }
    void setFlip(bool vertical, bool horizontal);
    unsigned int getTexture() const { return mTexture; }

private:
    unsigned int mTexture = 0;
    Provider mProvider;
    bool mFlipVertical = false;
    bool mFlipHorizontal = false;
    Color mTint;
};

}  // namespace Gui
