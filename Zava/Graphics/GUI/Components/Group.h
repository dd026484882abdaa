#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>

namespace Gui {

/// A titled frame that groups the widgets of a dialog.
class Group : public Window {
public:
    explicit Group(const std::string& title);

    std::string className() const override;
    void drawSelf() override;
    int layout() override;

    /// Where the group's content starts.
    int getContentTop() const;
    void setTitle(const std::string& title);
    void setFrameVisible(bool visible);
    Point getTitlePosition() const { return {mTitleX, mTitleY}; }

private:
    std::string mTitle;
    int mTitleX = 0;
    int mTitleY = 0;
    RoundedRect mFrame;
    bool mFrameVisible = false;
};

}  // namespace Gui
