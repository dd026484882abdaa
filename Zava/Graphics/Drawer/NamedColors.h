#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "Zava/Graphics/Drawer/Color.h"

#include <cstddef>
#include <string>

/// The colours the whole program shares; defaults until initColors reads the configuration.
struct NamedColors {
    static inline Color transparent = colorFromBytes(0, 0, 0, 0);
    static inline Color white = colorFromBytes(255, 255, 255, 255);
    static inline Color gray = colorFromBytes(178, 178, 178, 255);
    static inline Color black = colorFromBytes(0, 0, 0, 255);
    static inline Color blue = colorFromBytes(0, 0, 255, 255);
    static inline Color brown = colorFromBytes(150, 75, 0, 255);
    static inline Color cyan = colorFromBytes(0, 255, 255, 255);
    static inline Color green = colorFromBytes(0, 255, 0, 255);
    static inline Color orange = colorFromBytes(255, 127, 0, 255);
    static inline Color pink = colorFromBytes(255, 192, 219, 255);
    static inline Color purple = colorFromBytes(128, 0, 128, 255);
    static inline Color red = colorFromBytes(255, 0, 0, 255);
    static inline Color yellow = colorFromBytes(255, 255, 0, 255);
    static inline Color lightGray = colorFromBytes(191, 191, 191, 255);
    static inline Color darkGray = colorFromBytes(64, 64, 64, 255);
    static inline Color amber = colorFromBytes(255, 191, 0, 255);
    static inline Color magenta = colorFromBytes(255, 0, 255, 255);
};

/// Reads the seventeen named colours from the colour configuration (missing keys keep the defaults).
void initColors(const zuz::ServiceProperties& config);
bool colorsInitialized();
/// Every named colour back to its start value, and the table marked as not read.
void resetColors();

/// out = the colour configured under key, or def when it is missing or unreadable.
void readConfigColor(const zuz::ServiceProperties& config, const std::string& key, Color& out, const Color& def);

/// "RRGGBBAA" to a colour; throws std::runtime_error unless the text has 8 characters.
Color parseHexColor(const std::string& text);

/// The largest colour file read; the shipped one is a few kilobytes.
constexpr std::size_t kMaxColorFileBytes = 1024 * 1024;

/// Reads the colour configuration file into a property set; an unreadable file
/// (missing, no regular file, over kMaxColorFileBytes, not a JSON object) is
/// logged and gives an empty set, so every colour keeps its default.
zuz::ServiceProperties loadColorConfig(const std::string& path);
