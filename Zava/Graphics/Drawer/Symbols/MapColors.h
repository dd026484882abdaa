#pragma once

#include "Zava/Graphics/Drawer/Color.h"
// The toolkit palette, which symbols and labels draw with too.
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

#include <span>
#include <string>

/// The map's named colours: one table read by the layers, the symbols, the
/// weather shaders' colour tables, the profile and the legends. They hold the
/// table's defaults (derived from the basic colours as they stand at start)
/// until initMapColors reads the colour configuration. GUI thread only.
struct MapColors {
    static Color countryBorders;
    static Color tileEdge;
    static Color tileCoverageInfo;
    static Color latLonGridFaintLine;
    static Color latLonGridStrongLine;
    static Color latLonGridVeryStrongLine;
    static Color mapText;
    static Color mapTextBorder;
    static Color flightPlan;
    static Color sigmetSelected;
    static Color cbTops;
    static Color cbTops210_300;
    static Color cbTops310_400;
    static Color cbTops410plus;
    static Color clearAirTurb;
    static Color clearAirTurbLow;
    static Color clearAirTurbMedium;
    static Color clearAirTurbHigh;
    static Color conRadPatchLightning;
    static Color conRadPatchHail;
    static Color conRadPatchLightAndHail;
    static Color icing;
    static Color icingTranslucent;
    static Color radarNoCoverage;
    static Color radarMissingDataEdge;
    static Color lightning;
    static Color satellite210_250;
    static Color satellite260_300;
    static Color satellite310_350;
    static Color satellite360_400;
    static Color satellite410_450;
    static Color satellite450plus;
    static Color metarVFR;
    static Color metarIFR;
    static Color metarLIFR;
    static Color metarUnknown;
    static Color wind0_50;
    static Color wind50_100;
    static Color wind100plus;
    static Color nowcastAnalysis;
    static Color nowcastForecast;
    static Color nowcastDeveloping;
    static Color nowcastMature;
    static Color nowcastError;
    static Color nowcastSelectedPolygon;
};

/// One row of the map colour table, in reading order. The default is either
/// fixed or another colour (a basic colour or an earlier row) as it stands when
/// the row is read, optionally with its own alpha byte.
struct MapColorRow {
    static constexpr int KEEP_ALPHA = -1;

    /// The configuration key.
    const char* name;
    Color* color;
    Color fixed;
    /// The colour the default is taken from, or none for the fixed one.
    const Color* base;
    int alpha;

    /// The default as the table's colours stand now.
    Color defaultValue() const;
};

/// The 45 rows in reading order.
std::span<const MapColorRow> mapColorRows();
/// The map colour of that name, or none.
const Color* findMapColor(const std::string& name);
/// Every map colour back to its default, derived from the basic colours as they stand.
void resetMapColors();
