/*
 * Constant tables for reading SIGMET texts: one lists the keywords that mark the area, the other
 * maps phenomenon codes to a map symbol and a display name. The decoder looks for the end of the
 * area first and then for the earliest phenomenon behind it. Several codes share a symbol, and the
 * generic symbol is for texts in which no code is recognised.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

/// A keyword after which a SIGMET names its phenomenon; some areas run to the line end.
struct SigmetAreaKeyword {
    // The views in both tables point at string literals, which live as long as the program, so a
    // copied row stays valid.
    std::string_view keyword;
    bool endsAtLineEnd;
};

/// A phenomenon code searched in SIGMET texts, with the map symbol and its display name.
struct SigmetPhenomenon {
    std::string_view code;
    // Zero is a real symbol (TC), so it cannot stand for a missing one.
    std::int32_t symbolId;
    std::string_view name;
};

// Words are matched between blanks, so FIR is not found inside FIR/UIR; the joined forms need rows
// of their own.
inline constexpr std::array<SigmetAreaKeyword, 7> SigmetAreaKeywords{{
    {"FIR", false},
    {"UIR", false},
    {"CTA", false},
    {"AREA", false},
    {"FIR/UIR", false},
    {"FIR/CTA", false},
    {"FROM", true},
}};

/// Symbol of a SIGMET whose phenomenon is not recognised.
inline constexpr std::int32_t kGenericSigmetSymbol = 11;

// Spelling variants have a row each: SEV ICE, SVR ICE and SEV ICG all give 102. One text can match
// several rows, as "VA ERUPTION" also contains VA and ERUPTION. A new row needs the size raised
// with it; too large a size would leave rows with an empty code.
inline constexpr std::array<SigmetPhenomenon, 46> SigmetPhenomena{{
    {"DS", 1, "Dust storm"},
    {"VA ERUPTION", 2, "Volcanic ash Eruption"},
    {"ERUPTION", 2, "Eruption"},
    {"VA", 9, "Volcanic ash"},
    {"FZRA", 3, "Freezing rain"},
    {"GR", 4, "Hail"},
    {"MOD ICE", 101, "Moderate icing"},
    {"SEV ICE", 102, "Severe icing"},
    {"SVR ICE", 102, "Severe icing"},
    {"MOD-SEV ICE", 102, "Severe icing"},
    {"MOD/SEV ICE", 102, "Severe icing"},
    {"SEV ICG", 102, "Severe icing"},
    {"MTW", 5, "Mountain waves"},
    {"RAIN", 6, "Rain"},
    {"SEV TS", 8, "Severe Thunderstorm"},
    {"ISOL TS", 8, "Isolated Thunderstorm"},
    {"ISOL EMBD TS", 8, "Isolated Embedded Thunderstorm"},
    {"ISOL/EMBD TS", 8, "Isolated Embedded Thunderstorm"},
    {"OBSC TS", 8, "Obscured Thunderstorm"},
    {"OBSC TSGR", 8, "Obscured Thunderstorm with hail"},
    {"EMBD TS", 8, "Embedded Thunderstorm"},
    {"EMBD TSGR", 8, "Embedded Thunderstorm with hail"},
    {"FRQ TS", 8, "Frequent Thunderstorm"},
    {"FRQ TSGR", 8, "Frequent Thunderstorm with hail"},
    {"SQL TS", 7, "Squall line Thunderstorm"},
    {"SQL TSGR", 7, "Squall line Thunderstorm with hail"},
    {"SQL", 7, "Squall line"},
    {"SS", 1, "Sandstorm"},
    {"TC", 0, "Tropical cyclone"},
    {"TS", 8, "Thunderstorm"},
    {"TS-BG", 8, "Thunderstorm BG"},
    {"MOD TURB", 201, "Moderate turbulence"},
    {"SEV TURB", 202, "Severe turbulence"},
    {"TURB SEV", 202, "Severe turbulence"},
    {"ISOL CB", 8, "Isolated Cumulonimbus"},
    {"ISOL EMBD CB", 8, "Isolated Embedded Cumulonimbus"},
    {"EMBD CB", 8, "Embedded Cumulonimbus"},
    {"CB", 8, "Cumulonimbus"},
    {"CB/TS", 8, "Cumulonimbus / Thunderstorm"},
    {"TS/CB", 8, "Thunderstorm / Cumulonimbus"},
    {"TSGR", 8, "Thunderstorm with hail"},
    {"TSRA", 8, "Thunderstorm with heavy rain"},
    {"BLDU", 10, "Blowing dust"},
    {"BLSA", 10, "Blowing sand"},
    {"MOD CAT", 201, "Moderate turbulence"},
    {"SEV CAT", 202, "Severe turbulence"},
}};
