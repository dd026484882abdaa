#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/Menu.h"
#include "Zava/Graphics/GUI/Components/MouseOverWindow.h"

#include <string>
#include <vector>

namespace Gui {

/// What menu groups and items share: a text, a square-cornered framed
/// background and a highlight outline that the menu draws over everything.
class Menu::BaseElement : public MouseOverWindow {
public:
    /// The lines stay empty until setText: a group header shows no title before its owner sets one.
    explicit BaseElement(const std::string& text);

    std::string className() const override;
    int layout() override;

    /// Split into lines at line breaks; a final line break adds no line.
    void setText(const std::string& text);
    const std::string& getText() const { return mText; }
    const std::vector<std::string>& getLines() const { return mLines; }
    /// 0 left after the margin, 1 centred, 2 right.
    void setTextAlignment(int alignment);
    void drawHighlightOutline() const { mHighlightOutline.draw(); }

protected:
    std::string mText;
    std::vector<std::string> mLines;
    int mTextAlignment = 1;
    BorderedRoundedRect mBackground;
    RoundedRect mHighlightOutline;
};

}  // namespace Gui
