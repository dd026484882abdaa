/*
 * Holds the map's colours as plain statics and a table that ties each one to a name and a default.
 * resetMapColors walks the table from top to bottom and writes the defaults through the row
 * pointers; a static initialiser does this once at program start. The same table serves lookup by
 * name and listing. Order matters twice: a row must come after the row it derives from, and the
 * initialiser must stay below the colours and the table, because statics in one source file are
 * initialised in the order they are defined.
 */
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"

#include "Zava/Graphics/Drawer/NamedColors.h"

#include <array>
#include <cstdint>

// These start as an empty Color and get their values when the initialiser further down runs.
// Static initialisers in other source files have no fixed order against it, so they should not
// rely on these values.
Color MapColors::countryBorders;
Color MapColors::tileEdge;
Color MapColors::tileCoverageInfo;
Color MapColors::latLonGridFaintLine;
Color MapColors::latLonGridStrongLine;
Color MapColors::latLonGridVeryStrongLine;
Color MapColors::mapText;
Color MapColors::mapTextBorder;
Color MapColors::flightPlan;
Color MapColors::sigmetSelected;
Color MapColors::cbTops;
Color MapColors::cbTops210_300;
Color MapColors::cbTops310_400;
Color MapColors::cbTops410plus;
Color MapColors::clearAirTurb;
Color MapColors::clearAirTurbLow;
Color MapColors::clearAirTurbMedium;
Color MapColors::clearAirTurbHigh;
Color MapColors::conRadPatchLightning;
Color MapColors::conRadPatchHail;
Color MapColors::conRadPatchLightAndHail;
Color MapColors::icing;
Color MapColors::icingTranslucent;
Color MapColors::radarNoCoverage;
Color MapColors::radarMissingDataEdge;
Color MapColors::lightning;
Color MapColors::satellite210_250;
Color MapColors::satellite260_300;
Color MapColors::satellite310_350;
Color MapColors::satellite360_400;
Color MapColors::satellite410_450;
Color MapColors::satellite450plus;
Color MapColors::metarVFR;
Color MapColors::metarIFR;
Color MapColors::metarLIFR;
Color MapColors::metarUnknown;
Color MapColors::wind0_50;
Color MapColors::wind50_100;
Color MapColors::wind100plus;
Color MapColors::nowcastAnalysis;
Color MapColors::nowcastForecast;
Color MapColors::nowcastDeveloping;
Color MapColors::nowcastMature;
Color MapColors::nowcastError;
Color MapColors::nowcastSelectedPolygon;

namespace {

// Red is the top byte and alpha the lowest: 0xF28226FF splits into 242, 130, 38 and 255.
constexpr Color hex(std::uint32_t rgba) {
    return colorFromBytes(static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xFF),
                          static_cast<int>((rgba >> 8) & 0xFF), static_cast<int>(rgba & 0xFF));
}

// The null base is what marks the row as fixed; the alpha entry is then not looked at.
constexpr MapColorRow fixed(const char* name, Color* color, std::uint32_t rgba) {
    return MapColorRow{name, color, hex(rgba), nullptr, MapColorRow::KEEP_ALPHA};
}

// Keeps the address of the base and not its value, so each reset follows the base as it stands at
// that time.
constexpr MapColorRow like(const char* name, Color* color, const Color* base, int alpha = MapColorRow::KEEP_ALPHA) {
    return MapColorRow{name, color, Color{}, base, alpha};
}

using M = MapColors;
using N = NamedColors;

// A new colour needs its declaration, its definition above, a row here and a higher count. Too
// many rows do not compile, but too few leave rows with null pointers at the end, which the reset
// would write through. Put a base above the rows derived from it, as cbTops stands before its
// three variants.
const std::array<MapColorRow, 45> ROWS = {{
    fixed("countryBorders", &M::countryBorders, 0x6E6E6EFF),
    fixed("tileEdge", &M::tileEdge, 0xB2B2B226),
    fixed("tileCoverageInfo", &M::tileCoverageInfo, 0xB2B2B2FF),
    fixed("latLonGridFaintLine", &M::latLonGridFaintLine, 0xB2B2B266),
    fixed("latLonGridStrongLine", &M::latLonGridStrongLine, 0xB2B2B2C9),
    fixed("latLonGridVeryStrongLine", &M::latLonGridVeryStrongLine, 0xB2B2B2FF),
    like("mapText", &M::mapText, &N::white),
    like("mapTextBorder", &M::mapTextBorder, &N::black),
    fixed("flightPlan", &M::flightPlan, 0xFF00FFFF),
    fixed("sigmetSelected", &M::sigmetSelected, 0x16BAFFFF),
    like("cbTops", &M::cbTops, &N::white),
    like("cbTops210_300", &M::cbTops210_300, &M::cbTops, 0x4C),
    like("cbTops310_400", &M::cbTops310_400, &M::cbTops, 0x73),
    like("cbTops410plus", &M::cbTops410plus, &M::cbTops, 0xA6),
    fixed("clearAirTurb", &M::clearAirTurb, 0xF28226FF),
    like("clearAirTurbLow", &M::clearAirTurbLow, &M::clearAirTurb, 0x40),
    like("clearAirTurbMedium", &M::clearAirTurbMedium, &M::clearAirTurb, 0x70),
    like("clearAirTurbHigh", &M::clearAirTurbHigh, &M::clearAirTurb, 0x99),
    fixed("conRadPatchLightning", &M::conRadPatchLightning, 0x00FFFFFF),
    fixed("conRadPatchHail", &M::conRadPatchHail, 0xFF8000FF),
    fixed("conRadPatchLightAndHail", &M::conRadPatchLightAndHail, 0xFF8000FF),
    fixed("icing", &M::icing, 0x19A8F7FF),
    like("icingTranslucent", &M::icingTranslucent, &M::icing, 0x80),
    fixed("radarNoCoverage", &M::radarNoCoverage, 0x00000066),
    fixed("radarMissingDataEdge", &M::radarMissingDataEdge, 0xE5E5E5FF),
    fixed("lightning", &M::lightning, 0x594FFFFF),
    fixed("satellite210_250", &M::satellite210_250, 0x505050FF),
    fixed("satellite260_300", &M::satellite260_300, 0x7D7D7DFF),
    fixed("satellite310_350", &M::satellite310_350, 0xA0A0A0FF),
    fixed("satellite360_400", &M::satellite360_400, 0xC3C3C3FF),
    fixed("satellite410_450", &M::satellite410_450, 0xDCDCDCFF),
    fixed("satellite450plus", &M::satellite450plus, 0xFFFFFFFF),
    fixed("metarVFR", &M::metarVFR, 0x00FF00FF),
    fixed("metarIFR", &M::metarIFR, 0xDDD800FF),
    fixed("metarLIFR", &M::metarLIFR, 0xE80F1FFF),
    like("metarUnknown", &M::metarUnknown, &N::white),
    fixed("wind0_50", &M::wind0_50, 0xB3B3B3FF),
    fixed("wind50_100", &M::wind50_100, 0x859BF3FF),
    fixed("wind100plus", &M::wind100plus, 0x3458EBFF),
    fixed("nowcastAnalysis", &M::nowcastAnalysis, 0xE2E2E2FF),
    fixed("nowcastForecast", &M::nowcastForecast, 0xE2E2E2FF),
    like("nowcastDeveloping", &M::nowcastDeveloping, &N::amber),
    like("nowcastMature", &M::nowcastMature, &N::red),
    like("nowcastError", &M::nowcastError, &N::white, 0xC8),
    like("nowcastSelectedPolygon", &M::nowcastSelectedPolygon, &N::white, 0x80),
}};

// The basic colours are constant-initialised, so the table's start values can be derived from them here.
const bool gDefaultsSet = (resetMapColors(), true);

}  // namespace

Color MapColorRow::defaultValue() const {
    if (base == nullptr) {
        return fixed;
    }
    Color value = *base;
    // KEEP_ALPHA is -1, outside the byte range, so 0 remains usable as a real alpha. For
    // cbTops210_300 the byte 0x4C gives 76 / 255, about 0.298, over the red, green and blue of
    // cbTops.
    if (alpha != KEEP_ALPHA) {
        value.a = static_cast<float>(alpha) / 255.0f;
    }
    return value;
}

// The rows are constant, but their color pointers lead to the live, writable colours. The span
// stays valid while the program runs.
std::span<const MapColorRow> mapColorRows() {
    return ROWS;
}

// Compares exactly, upper and lower case included. The pointer leads to the live colour, so its
// holder sees later changes without asking again.
const Color* findMapColor(const std::string& name) {
    for (const MapColorRow& row : ROWS) {
        if (name == row.name) {
            return row.color;
        }
    }
    return nullptr;
}

// Overwrites values set from elsewhere, so a configuration has to be applied after this call.
void resetMapColors() {
    // In table order, so a derived colour sees its base as just reset.
    for (const MapColorRow& row : ROWS) {
        *row.color = row.defaultValue();
    }
}
