#pragma once

#include "Zava/Graphics/GUI/Components/ButtonStyle.h"

namespace Gui {

/// The look of an icon-and-text button: a button style whose size is the text
/// height in millimetres, and how icon and text share the button.
struct IconTextButtonStyle : ButtonStyle {
    static constexpr int TEXT_ABOVE_ICON = 0;
    static constexpr int ICON_ABOVE_TEXT = 1;
    static constexpr int ICON_LEFT = 2;
    static constexpr int ICON_RIGHT = 3;

    /// Millimetres from the button's edges.
    double margin = 0.0;
    /// Millimetres between icon and text.
    double gap = 0.0;
    int alignment = ICON_LEFT;
    /// The icon is drawn mirrored top to bottom.
    bool flipIcon = false;
};

}  // namespace Gui
