#pragma once

#include "Zava/Graphics/GUI/Components/ButtonBase.h"
#include "Zava/Graphics/GUI/Components/IconTextButtonStyle.h"

#include <functional>
#include <string>

namespace Gui {

/// A button with a square icon and one text line, arranged by the style: text
/// above the icon, icon above the text, icon left or icon right.
class IconTextButton : public ButtonBase {
public:
    /// Takes the icon edge in pixels, returns a texture.
    using IconProvider = std::function<unsigned int(int)>;

    IconTextButton(const std::string& text, const IconTextButtonStyle& style, unsigned int icon,
                   std::function<void()> onClick);
    IconTextButton(const std::string& text, const IconTextButtonStyle& style, IconProvider iconProvider,
                   std::function<void()> onClick);

    std::string className() const override;
    /// Re-applies the style's text height.
    void rescale() override;
    void drawSelf() override;
    int layout() override;
    const ButtonStyle& getStyle() const override { return mStyle; }

    const std::string& getText() const { return mText; }
    /// For the current height, which is therefore set first.
    int getPreferredWidth() const;

    /// Computed by layout, in the button's frame; the text position is the left end of its line's lower edge.
    Point getTextPosition() const { return {mTextX, mTextY}; }
    Point getIconPosition() const { return {mIconX, mIconY}; }
    int getIconSize() const { return mIconHeight; }

private:
    IconTextButtonStyle mStyle;
    unsigned int mIcon = 0;
    IconProvider mIconProvider;
    std::string mText;
    int mTextX = 0;
    int mTextY = 0;
    int mIconX = 0;
    int mIconY = 0;
    int mIconWidth = 0;
    int mIconHeight = 0;
};

}  // namespace Gui
