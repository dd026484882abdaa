#pragma once

#include "Zava/Graphics/Drawer/Symbols/MetarSymbol.h"
#include "Zava/Map/Layers/LabelledPoints.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BitmapFont;
class LatLon;
struct MetarInfo;

/// Airports drawn with the METAR station symbol of their current report, with
/// station labels, as one declutter client. Only reports that are present,
/// current and whose cover and conditions texts the symbol knows are taken.
class ReportAirports {
public:
    struct Codes {
        int condition = 3;
        int cover = 5;
    };
    using Flag = std::function<bool()>;
    using SymbolSize = std::function<double()>;

    /// The symbol codes of a usable report; none for one that must be drawn as a plain airport.
    static std::optional<Codes> usableCodes(const MetarInfo& info);

    void clear();
    void add(const MetarInfo& info, const Codes& codes, const LatLon& position, BitmapFont* font);
    std::size_t size() const { return mSymbols.size(); }

    /// Each symbol at the screen position of its airport.
    void placeSymbols();
    void drawVisibleSymbols();
    /// The first visible item whose symbol or placed label holds the pixel; -1 when none.
    int itemAt(double x, double y);

    /// The METAR client: labels while labelsOn holds, the label moved aside only while detailOn holds;
    /// the symbol size of the label metrics is symbolSize's. Each symbol box it measures puts the
    /// symbol at its airport's current screen position first, so a pass also places the symbols.
    DeclutterClient client(Flag labelsOn, Flag detailOn, SymbolSize symbolSize);

    LabelledPoints& points() { return mPoints; }
    const LabelledPoints& points() const { return mPoints; }
    Zava::MetarSymbol& symbol(int item) { return *mSymbols[static_cast<std::size_t>(item)]; }
    const Zava::MetarSymbol& symbol(int item) const { return *mSymbols[static_cast<std::size_t>(item)]; }

private:
    // Pointers keep each symbol where the client's callbacks find it across reloads.
    std::vector<std::unique_ptr<Zava::MetarSymbol>> mSymbols;
    LabelledPoints mPoints;
};
