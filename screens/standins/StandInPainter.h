#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/TextStyle.h"

#include <string>

namespace Gui {

/// Draws a window that is not built yet as what it is: a framed panel carrying
/// its class name, so a screen shows where the window sits and how large it is.
class StandInPainter {
public:
    StandInPainter();

    /// In the window's own frame, whose content lies below its upper-left corner.
    void draw(const std::string& label, int width, int height);

private:
    BorderedRoundedRect mFrame;
    TextStyle mLabelStyle;
};

}  // namespace Gui
