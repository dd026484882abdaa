#pragma once

#include "Zava/Graphics/Drawer/Color.h"
// The toolkit palette, which symbols and labels draw with too.
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

/// The map colours the symbols draw with; the map fills them from the colour
/// configuration at start, these are the values until then.
struct MapColors {
    static inline Color wind0_50 = colorFromBytes(255, 255, 255, 255);
    static inline Color wind50_100 = colorFromBytes(255, 255, 0, 255);
    static inline Color wind100plus = colorFromBytes(255, 0, 0, 255);
    static inline Color metarVFR = colorFromBytes(0, 200, 0, 255);
    static inline Color metarIFR = colorFromBytes(255, 0, 0, 255);
    static inline Color metarLIFR = colorFromBytes(255, 0, 255, 255);
    static inline Color metarUnknown = colorFromBytes(178, 178, 178, 255);
    static inline Color sigmetSelected = colorFromBytes(0, 191, 255, 255);
};
