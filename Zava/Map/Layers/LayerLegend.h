#pragma once

#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/services/LegendEnabledProducts.h"
#include "flightplan/geodesy/LatLon.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class IWxDataManager;

/// Draws nothing: a click samples the switched-on weather products at the
/// clicked point and on rings around it, smallest first, and hands what it
/// found to the map manager, which shows it in the legend window.
class LayerLegend : public Layer {
public:
    using EnabledProducts = LegendEnabledProducts;
    using GetEnabledProducts = std::function<void(EnabledProducts&)>;
    using OnSample = std::function<void(const LatLon&, EnabledProducts&)>;
    /// A product's value at a position, a flight level in hundreds of feet for
    /// the layered ones; false where the product has none (outside its grid).
    using ValueReader = std::function<bool(int product, double latitude, double longitude, int level,
                                           std::uint8_t& value)>;

    LayerLegend(std::string name, IWxDataManager* products, GetEnabledProducts getEnabledProducts,
                OnSample onSample);

    void reloadData() override;
    bool reportsChanges() const override { return true; }
    bool hitTest(double x, double y) override;

    /// Reads values other than from the weather products (tests and benchmarks).
    void setValueReader(ValueReader reader) { mReadValue = std::move(reader); }
    const EnabledProducts& getEnabledProducts() const { return mEnabled; }
    /// (north, east) pixel offsets, the clicked point first.
    const std::vector<std::pair<int, int>>& getSamplePattern() const { return mPattern; }

    /// The products' own values at a position; what the layer reads unless told otherwise.
    static bool readProductValue(IWxDataManager* products, int product, double latitude, double longitude,
                                 int level, std::uint8_t& value);

private:
    bool knows(int product) const;
    /// The first non-zero value over the pattern.
    bool sampleFirst(int product, const LatLon& centre, double degreesPerPixel, int level,
                     std::uint8_t& value) const;
    void sampleRadar(const LatLon& centre, double degreesPerPixel, EnabledProducts& result) const;

    EnabledProducts mEnabled;
    GetEnabledProducts mGetEnabledProducts;
    OnSample mOnSample;
    IWxDataManager* mProducts;
    std::vector<std::pair<int, int>> mPattern;
    ValueReader mReadValue;
};
