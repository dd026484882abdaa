#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"

#include <vector>

struct Color;

/// One entry of the toolkit palette: its key in the colour configuration and
/// the process-wide colour it fills (a member of GuiColors).
struct GuiPaletteEntry {
    const char* key;
    Color* color;
};

/// Fills every palette entry, in load order, from the colour configuration: a
/// key the configuration names takes its value, any other its default, which
/// for many entries is an entry loaded before it. A malformed value is logged
/// and leaves the default. Throws std::runtime_error when the named base colours
/// are not loaded yet (initColors), and then changes nothing. GUI thread only.
void initGuiColors(const zuz::ServiceProperties& configuration);

/// Every palette entry in load order.
std::vector<GuiPaletteEntry> guiPaletteEntries();
