/*
 * Packs the ctrl, shift and alt states into one modifier mask.
 */
#include "Zava/Graphics/GUI/Components/PointerEvent.h"

namespace Gui {

int makeModifierMask(bool ctrl, bool shift, bool alt) {
    return (ctrl ? MODIFIER_CTRL : 0) | (shift ? MODIFIER_SHIFT : 0) | (alt ? MODIFIER_ALT : 0);
}

}  // namespace Gui
