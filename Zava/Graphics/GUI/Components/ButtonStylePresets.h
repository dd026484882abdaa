#pragma once

#include "Zava/Graphics/GUI/Components/ButtonStyle.h"
#include "Zava/Graphics/GUI/Components/IconTextButtonStyle.h"

namespace Gui {

// The styles the widgets and screens use, read from the palette when called.

/// The ordinary dialog button.
ButtonStyle makeButtonStyle();
/// The confirming dialog button.
ButtonStyle makeMainButtonStyle();
/// Icon buttons; the other icon presets start from this one.
ButtonStyle makeIconButtonStyle();
/// Close and clear buttons inside fields, list items and pop-ups.
ButtonStyle makeWhiteIconButtonStyle();
/// Bar buttons and the drag button.
ButtonStyle makeBorderedIconButtonStyle();
/// The zoom selector's buttons.
ButtonStyle makeElementIconButtonStyle();
IconTextButtonStyle makeIconTextButtonStyle();
/// Flat icon-and-text buttons, icon above text.
IconTextButtonStyle makeFlatIconTextButtonStyle();

/// The outline width of highlighted looks, in pixels.
int highlightBorderWidth();

}  // namespace Gui
