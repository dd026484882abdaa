#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/Window.h"

namespace Gui {

/// A one-pixel line through the middle of its window, vertical or horizontal.
class Separator : public Window {
public:
    explicit Separator(bool vertical);

    std::string className() const override;
    void drawSelf() override;
    int layout() override;

    bool isVertical() const { return mVertical; }

private:
    const bool mVertical;
    RoundedRect mLine;
};

}  // namespace Gui
