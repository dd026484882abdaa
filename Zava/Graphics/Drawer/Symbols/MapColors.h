#pragma once

#include "Zava/Graphics/Drawer/Color.h"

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

/// The window toolkit colours the symbols and labels draw with; filled by the
/// toolkit from the colour configuration, these are the values until then.
struct GuiColors {
    static inline Color dlsText = colorFromBytes(255, 255, 255, 255);
    static inline Color dlsBlue = colorFromBytes(0, 120, 215, 255);
    static inline Color floatingWindowBorder = colorFromBytes(128, 128, 128, 255);
    static inline Color dlsPanelBackground = colorFromBytes(32, 32, 32, 230);
    static inline Color dlsElementBorder = colorFromBytes(128, 128, 128, 255);
    static inline Color modalDarkening = colorFromBytes(0, 0, 0, 0x88);
    static inline Color keyboardBackground = colorFromBytes(0, 0, 0, 0x96);
    static inline Color fixedWindowBackground = colorFromBytes(48, 48, 48, 255);
    static inline Color currentFlight = colorFromBytes(255, 0, 255, 255);
    static inline Color selectedFlight = colorFromBytes(0, 255, 255, 255);
    static inline Color visibleFlight = colorFromBytes(255, 255, 255, 255);
};
