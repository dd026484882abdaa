/*
 * Turns one fixed table into two maps, each built when first needed: the names, and from them the
 * symbols. Both belong to the single instance, so destroyInstance also ends the life of the map
 * that getSymbols returned by reference.
 */
#include "Zava/Graphics/Utils/SymbolTypeTable.h"

#include "Zava/Graphics/Utils/SymbolManager.h"

#include <utility>

namespace {
std::unique_ptr<SymbolTypeTable>& holder() {
    static std::unique_ptr<SymbolTypeTable> table;
    return table;
}

// The numbers have gaps, such as 12 to 100, so they serve as map keys and not as array positions.
const std::pair<std::int32_t, const char*> kNames[] = {
    {0, "Tropicalcyclone"},      {1, "Severesand"},          {2, "Volcaniceruption"},
    {3, "Freezingprecipitation"}, {4, "Hail"},               {5, "Mountainwaves"},
    {6, "Rain"},                 {7, "Severesqualline"},     {8, "Thunderstorms"},
    {9, "Visibleashcloud"},      {10, "BlowingDust"},        {11, "UnknownSig"},
    {12, "Airplane"},            {100, "Lighticing"},        {101, "Moderateicing"},
    {102, "Severeicing"},        {200, "Lightturbulence"},   {201, "Moderateturbulence"},
    {202, "Severeturbulence"},   {203, "Extremeturbulence"}, {300, "ConradLightning"},
    {301, "ConradHail"},
};
}  // namespace

SymbolTypeTable& SymbolTypeTable::instance() {
    auto& table = holder();
    if (!table) {
        table = std::make_unique<SymbolTypeTable>();
    }
    return *table;
}

void SymbolTypeTable::destroyInstance() {
    holder().reset();
}

// May be called again: it writes the same names over the old ones and leaves types added by
// lookups alone.
void SymbolTypeTable::buildNames() {
    for (const auto& [type, name] : kNames) {
        names[type] = name;
    }
    namesBuilt = true;
}

std::string SymbolTypeTable::getImageName(std::int32_t type) {
    if (!namesBuilt) {
        buildNames();
    }
    return names[type];
}

const std::map<std::int32_t, Zava::Symbol>& SymbolTypeTable::getSymbols() {
    if (!symbolsBuilt) {
        buildSymbols();
    }
    return symbols;
}

// Runs once per instance, so the symbols do not follow later changes to names.
void SymbolTypeTable::buildSymbols() {
    if (!namesBuilt) {
        buildNames();
    }
    for (const auto& [type, name] : names) {
        // Types added by lookups of unknown types have no image.
        if (!name.empty()) {
            Zava::Symbol symbol;
            // Type 6 becomes Rain.png, the form of key that SymbolManager gives to images from
            // folders without a sub-folder.
            symbol.setSymbol(name + "." + "png");
            symbols[type] = symbol;
        }
    }
    symbolsBuilt = true;
}
