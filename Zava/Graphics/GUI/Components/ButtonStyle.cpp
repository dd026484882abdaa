/*
 * Picks the look by first match, so a button both highlighted and selected shows hover, and a
 * disabled one ignores its other flags.
 */
#include "Zava/Graphics/GUI/Components/ButtonStyle.h"

namespace Gui {

const ButtonStyle::State& ButtonStyle::lookFor(bool enabled, bool pressedWithinClickTolerance, bool highlighted,
                                               bool isSelected) const {
    if (!enabled) {
        return disabled;
    }
    if (pressedWithinClickTolerance) {
        return pressed;
    }
    if (highlighted) {
        return hover;
    }
    if (isSelected) {
        return selected;
    }
    return normal;
}

}  // namespace Gui
