#pragma once

#include "Zava/Graphics/GUI/Components/ButtonStyle.h"

namespace Gui {

// The looks of the on-screen keyboard's keys, read from the palette when called.
/// Character keys and the space bar.
ButtonStyle makeKeyboardKeyStyle();
/// Enter and the page keys.
ButtonStyle makeKeyboardSpecialKeyStyle();
/// Backspace, arrows, shift and hide; each key sets its own icon scale.
ButtonStyle makeKeyboardIconKeyStyle();

}  // namespace Gui
