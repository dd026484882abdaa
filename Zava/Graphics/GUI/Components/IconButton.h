#pragma once

#include "Zava/Graphics/GUI/Components/ButtonBase.h"

#include <functional>
#include <utility>

namespace Gui {

/// A button showing a square icon, centred, tinted with the look's text colour;
/// its edge is the style's size times the button's smaller side.
class IconButton : public ButtonBase {
public:
    /// Takes the icon edge in pixels, returns a texture.
    using IconProvider = std::function<unsigned int(int)>;

    IconButton(unsigned int icon, IconProvider iconProvider, const ButtonStyle& style, std::function<void()> onClick);
    IconButton(unsigned int icon, const ButtonStyle& style, std::function<void()> onClick);
    IconButton(const ButtonStyle& style, std::function<void()> onClick);
    IconButton(IconProvider iconProvider, const ButtonStyle& style, std::function<void()> onClick);

    std::string className() const override;
    void drawSelf() override;
    const ButtonStyle& getStyle() const override { return mStyle; }

    void setIcon(unsigned int texture) { mIcon = texture; }
    /// A provider wins over the icon; none draws the icon.
    void setIconProvider(IconProvider provider) { mIconProvider = std::move(provider); }
    /// The icon's edge as a fraction of the smaller side (written into the own style).
    void setIconScale(double scale) { mStyle.size = scale; }
    void setFlip(bool vertical, bool horizontal);
    /// The edge in pixels the icon is drawn at.
    int getIconSize() const;

private:
    unsigned int mIcon = 0;
    IconProvider mIconProvider;
    bool mFlipVertical = false;
    bool mFlipHorizontal = false;
    ButtonStyle mStyle;
};

}  // namespace Gui
