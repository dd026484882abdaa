#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>

namespace Gui {

/// The menu bar's square-cornered panel along the whole top edge.
class TopBackground : public Window {
public:
    TopBackground();

    std::string className() const override;
    void drawSelf() override;
    int layout() override;

private:
    BorderedRoundedRect mFrame;
};

}  // namespace Gui
