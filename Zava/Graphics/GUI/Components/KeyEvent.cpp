/*
 * Maps the ASCII control characters of Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+X to the matching edit
 * commands.
 */
#include "Zava/Graphics/GUI/Components/KeyEvent.h"

namespace Gui {

int KeyEvent::commandOf(int controlCharacter) {
    switch (controlCharacter) {
        case 1:
            return SELECT_ALL;
        case 3:
            return COPY;
        case 22:
            return PASTE;
        case 24:
            return CUT;
        default:
            return NONE;
    }
}

}  // namespace Gui
