/*
 * Keeps one symbol and one labelled point per reported airport under the same index, and offers
 * them to decluttering through callbacks. A caller first gets codes from usableCodes(), then
 * passes them to add(). Drawing and hit tests follow the points' list of visible items and look up
 * each symbol by that index.
 */
#include "Zava/Map/Layers/ReportAirports.h"

#include "Zava/Map/MapManager.h"
#include "flightplan/geodesy/LatLon.h"
#include "weather/text/MetarReport.h"

std::optional<ReportAirports::Codes> ReportAirports::usableCodes(const MetarInfo& info) {
    if (!info.valid || info.outdated) {
        return std::nullopt;
    }
    const auto& conditions = Zava::MetarSymbol::conditionTable();
    const auto& covers = Zava::MetarSymbol::coverTable();
    const auto condition = conditions.find(info.flightCategory);
    const auto cover = covers.find(info.cloudCover);
    // A text missing from either table rejects the whole report, so the defaults in Codes never
    // stand in for an unknown one.
    if (condition == conditions.end() || cover == covers.end()) {
        return std::nullopt;
    }
    return Codes{condition->second, cover->second};
}

void ReportAirports::clear() {
    mSymbols.clear();
    mPoints.clear();
}

// Symbol and point must be appended together, and cleared together, or the indices of the two
// lists drift apart.
void ReportAirports::add(const MetarInfo& info, const Codes& codes, const LatLon& position, BitmapFont* font) {
    auto symbol = std::make_unique<Zava::MetarSymbol>();
    symbol->setData(codes.condition, codes.cover, info.windSpeed, info.windDirection, info.special);
    mSymbols.push_back(std::move(symbol));
    mPoints.add(position, info.icao, font);
}

void ReportAirports::placeSymbols() {
    for (std::size_t i = 0; i < mSymbols.size(); ++i) {
        const LabelledPoints::Pixel p = mPoints.screenPosition(static_cast<int>(i));
        mSymbols[i]->setPosition(p.first, p.second);
    }
}

void ReportAirports::drawVisibleSymbols() {
    for (const int item : mPoints.visibleItems()) {
        symbol(item).draw(true);
    }
}

int ReportAirports::itemAt(double x, double y) {
    return mPoints.itemAt(x, y, [this](int item, double px, double py) { return symbol(item).contains(px, py); });
}

DeclutterClient ReportAirports::client(Flag labelsOn, Flag detailOn, SymbolSize symbolSize) {
    DeclutterClient client = mPoints.client();
    // The callbacks capture this object's address, so the client must not be used after the object
    // is destroyed or moved elsewhere.
    client.getSymbolBox = [this](int item, GenericBox& box) {
        // Measured where the airport lies now: the symbol's last placing may be from before a zoom
        // step, and a box left there would let another layer label the same airport beside it.
        const LabelledPoints::Pixel p = mPoints.screenPosition(item);
        Zava::MetarSymbol& s = symbol(item);
        s.setPosition(p.first, p.second);
        const Bounds b = s.getBounds();
        box = GenericBox{b.left, b.right, b.bottom, b.top};
    };
    client.labelsEnabled = std::move(labelsOn);
    // While detailOn() is false the symbol is not touched and the answer is false.
    client.setSymbolDetail = [this, detailOn = std::move(detailOn)](int item, bool full) {
        return detailOn() && symbol(item).setLabelBelow(full);
    };
    client.getLabelMetrics = [this, symbolSize = std::move(symbolSize)](int item, double& width, double& height,
                                                                       double& size, double& gapAbove,
                                                                       double& gapBelow) {
        mPoints.labelMetrics(item, width, height);
        size = symbolSize();
        Zava::MetarSymbol& s = symbol(item);
        // For other symbols both gaps keep the values the caller passed in.
        if (s.isSpecial() || s.isPartial()) {
            // Room for the extra word above or below the circle.
            const Bounds b = s.getBounds();
            // The gaps are distances from the symbol's own position: with bounds 12 to 30 and y at
            // 20, gapAbove is 10 and gapBelow 8.
            const double y = s.getPosition().second;
            gapAbove = b.top - y;
            gapBelow = y - b.bottom;
        }
    };
    return client;
}
