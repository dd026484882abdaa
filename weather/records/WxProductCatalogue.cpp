/*
 * Answers questions about weather download sources from one constant table. The getters find a row
 * by source type or product id through two small helpers and turn a missing row into a fixed
 * fallback, so callers get no null to test. Regional tile lists and the set of text product names
 * are kept apart from the table, so a new source may need entries there too.
 */
#include "weather/records/WxProductCatalogue.h"

#include <algorithm>

namespace {

// Handed out by reference for unknown ids, so the string must be static; a temporary would leave
// callers with a dangling reference.
const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

// Searches instead of indexing because row order is not source order: index 14 holds source type
// 16, for example. The returned pointer stays valid because the table is static.
const WxProductCatalogue::Row* rowOfSource(WPDSource::Type type) {
    const auto& rows = WxProductCatalogue::rows();
    const auto it = std::find_if(rows.begin(), rows.end(), [type](const auto& row) { return row.sourceType == type; });
    return it == rows.end() ? nullptr : &*it;
}

// Several rows can share a product id and the first one answers, which works for the group texts
// because those rows repeat the same key and name.
const WxProductCatalogue::Row* rowOfProduct(std::int32_t productId) {
    const auto& rows = WxProductCatalogue::rows();
    const auto it =
        std::find_if(rows.begin(), rows.end(), [productId](const auto& row) { return row.productId == productId; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace

// The table needs exactly rowCount rows: a surplus row fails to compile, while a missing one
// leaves an empty row with product id 0 and source type 0, which getGroupProducts(0) would list.
const std::array<WxProductCatalogue::Row, WxProductCatalogue::rowCount>& WxProductCatalogue::rows() {
    // The order is binding: look-ups answer from the first match and group lists keep it.
    static const std::array<Row, rowCount> table{{
        {7, "CB_TOPS", "Cb Tops FCST", 0, "CONV", "Convection", "Cb Tops FCST", 1, false, false},
        {5, "AIRPORT_WX", "Airport Wx", 1, "DATIS", "DATISTi", "DATIS", 0, true, true},
        {0, "RADAR", "Radar", 2, "NEXRAD", "MetRadar", "Radar US", 0, false, false},
        {5, "AIRPORT_WX", "Airport Wx", 3, "METARS", "Metarsi", "METAR", 0, true, true},
        {2, "LIGHTNING", "Lightning", 4, "LIGHTNING", "Lightning", "Lightning", 0, false, false},
        {1, "SATELLITE", "Satellite", 5, "SAT", "Satellite07", "Satellite", 0, false, false},
        {4, "SIGMET", "SIGMET", 6, "SIGMETS", "Sigmetsi", "SIGMET", 1, true, false},
        {5, "AIRPORT_WX", "Airport Wx", 7, "TAFS", "Tafsi", "TAF", 0, true, true},
        {8, "CA_TURB", "CAT FCST", 8, "CAT", "Turb", "CAT FCST", 1, false, false},
        {6, "WIND", "Winds FCST", 9, "WINDS", "Winds", "Winds FCST", 1, false, false},
        {0, "RADAR", "Radar", 10, "EUROPE", "Europe", "Radar EUR", 0, false, false},
        {0, "RADAR", "Radar", 11, "AUSTRALIA", "Australia", "Radar AUS", 0, false, false},
        {9, "ICING", "Icing FCST", 12, "ICING", "Icing", "Icing FCST", 1, false, false},
        {10, "PIREP", "PIREP", 13, "PIREPS", "PIREPS", "PIREP", 0, true, false},
        {11, "CB_NOWCAST", "Cb Nowcasting", 16, "CBNOWCASTING", "CbNowcasting", "Cb Nowcasting", 2, true, false},
        {12, "TEMPER_HR", "Temperature", 14, "TEMP_HR", "TempHR", "Temperature", 1, false, false},
        {13, "WIND_HR", "Winds FCST", 15, "WINDS_HR", "WindsHR", "Winds FCST", 1, false, false},
        {3, "CONRAD", "Cb Hazards", 17, "CONRAD", "MrgRad", "Cb Hazards", 0, false, false},
        {0, "RADAR", "Radar", 18, "JAPAN", "Japan", "Radar JPN", 0, false, false},
    }};
    return table;
}

const std::string& WxProductCatalogue::getDownloadName(WPDSource::Type type) {
    const Row* row = rowOfSource(type);
    return row ? row->downloadName : emptyText();
}

const std::string& WxProductCatalogue::getLabel(WPDSource::Type type) {
    const Row* row = rowOfSource(type);
    return row ? row->label : emptyText();
}

const std::string& WxProductCatalogue::getSourceKey(WPDSource::Type type) {
    const Row* row = rowOfSource(type);
    return row ? row->sourceKey : emptyText();
}

// Unknown types give 14, one above the highest product id in the table, so the answer cannot be
// mistaken for a real group.
std::int32_t WxProductCatalogue::getGroup(WPDSource::Type type) {
    const Row* row = rowOfSource(type);
    return row ? row->productId : unknownGroup;
}

bool WxProductCatalogue::isTextProduct(WPDSource::Type type) {
    const Row* row = rowOfSource(type);
    return row && row->textProduct;
}

// Time kinds 1 and 2 both count, so source 16 is a forecast as well as a nowcast.
bool WxProductCatalogue::isForecast(WPDSource::Type type) {
    const Row* row = rowOfSource(type);
    return !row || row->timeKind != 0;
}

bool WxProductCatalogue::isNowcast(WPDSource::Type type) {
    const Row* row = rowOfSource(type);
    return row && row->timeKind == 2;
}

bool WxProductCatalogue::isObservation(WPDSource::Type type) {
    const Row* row = rowOfSource(type);
    return row && row->timeKind == 0;
}

const std::string& WxProductCatalogue::getGroupKey(std::int32_t productId) {
    const Row* row = rowOfProduct(productId);
    return row ? row->productKey : emptyText();
}

const std::string& WxProductCatalogue::getGroupDisplayName(std::int32_t productId) {
    const Row* row = rowOfProduct(productId);
    return row ? row->productName : emptyText();
}

// Product 0 gives 2, 10, 11, 18 in table order; an unknown id gives an empty vector.
std::vector<WPDSource::Type> WxProductCatalogue::getGroupProducts(std::int32_t productId) {
    std::vector<WPDSource::Type> sources;
    for (const Row& row : rows()) {
        if (row.productId == productId) {
            sources.push_back(row.sourceType);
        }
    }
    return sources;
}

// Only source keys match: "EUROPE" gives 10, but the product key "RADAR" gives 19, a value no row
// uses.
WPDSource::Type WxProductCatalogue::findSourceType(const std::string& key) {
    for (const Row& row : rows()) {
        if (row.sourceKey == key) {
            return row.sourceType;
        }
    }
    return rowCount;
}

// Each entry, the last included, must end in a comma, because coversTile searches for the id plus
// a comma.
const std::string& WxProductCatalogue::tileList(WPDSource::Type type) {
    static const std::string unitedStates =
        "24-0,24-1,24-2,24-3,24-4,25-0,25-1,25-2,25-3,25-4,26-0,26-1,26-2,26-3,26-4,27-0,27-1,";
    static const std::string europe = "26-5,26-6,";
    static const std::string australia = "21-11,22-10,22-11,23-10,23-11,";
    static const std::string japan = "25-10,26-10,25-11,26-11,";
    switch (type) {
    case 2:
        return unitedStates;
    case 10:
        return europe;
    case 11:
        return australia;
    case 18:
        return japan;
    default:
        return emptyText();
    }
}

bool WxProductCatalogue::coversTile(WPDSource::Type type, const std::string& tileId) {
    const std::string& list = tileList(type);
    // An empty list means no regional limit, not an empty region.
    if (list.empty()) {
        return true;
    }
    // The trailing comma keeps "22-1" from matching inside "22-10,".
    return list.find(tileId + ",") != std::string::npos;
}

// The row comes before the column in the id: column 10, row 5 becomes "25-10", which is in the
// list of source 18.
bool WxProductCatalogue::coversTile(WPDSource::Type type, int column, int row) {
    return coversTile(type, "2" + std::to_string(row) + "-" + std::to_string(column));
}

const std::set<std::string>& textProductNames() {
    static const std::set<std::string> names{"PIREPS", "METARS",  "Metarsi",  "Metars",  "TAFS",   "Tafsi",        "Tafs",
                                             "SIGMETS", "Sigmetsi", "Sigmets", "DATISTi", "DATIST", "CbNowcasting"};
    return names;
}

// Matches the whole name, unlike the substring test of isTextProductName: "CbNowcasting" passes
// here but not there.
bool isListedTextProductName(const std::string& name) {
    return textProductNames().count(name) != 0;
}
