#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/DirectoryList.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>

namespace Gui {

/// The full label and date of a held cell, centred on the press point: above
/// it when there is room up to the list's top, else just below it.
class DirectoryList::LongNameTip : public Window {
public:
    LongNameTip();
    std::string className() const override;
    ~LongNameTip() override;
    /// The tip never takes the pointer: presses go to the cells under it.
    bool hitTest(int x, int y) const override;
    void drawSelf() override;
    int layout() override;

    /// The press point relative to the list's upper-left corner.
    void setAnchor(int x, int y);
    void setText(const std::string& text);
    void setMaxWidth(int width);
    const std::string& getText() const { return mText; }

private:
    BorderedRoundedRect mFrame;
    std::string mText;
    int mAnchorX = 0;
    int mAnchorY = 0;
    int mMaxWidth = 0;
};

}  // namespace Gui
