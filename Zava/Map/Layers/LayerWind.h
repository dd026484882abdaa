#pragma once

#include "Zava/Graphics/Drawer/Symbols/WindBarb.h"
#include "Zava/Map/Layers/Layer.h"
#include "weather/products/WindInfo.h"

#include <functional>
#include <string>
#include <vector>

/// The winds aloft of the selected flight level as a regular grid of wind
/// barbs over the visible map, one per grid point of at least 5 knots, tinted
/// by speed band. Rebuilt lazily: changes only mark the barbs stale, the next
/// draw of the visible layer rebuilds them once.
class LayerWind : public Layer {
public:
    /// (zoom, level in thousands of feet, degrees per pixel, grid); false when there is no grid.
    using GetWindGrid = std::function<bool(double zoom, int level, double degreesPerPixel, WindInfo& grid)>;

    static constexpr double MIN_SPEED_KNOTS = 5.0;

    LayerWind(std::string name, GetWindGrid getWindGrid);

    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    bool reportsChanges() const override { return true; }
    void setZoom(double zoom) override;
    void setIntSetting(int flightLevel) override;
    void invalidate(int left, int right, int top, int bottom) override;
    void onMoveStart() override;
    void reloadData() override;

    bool isDirty() const { return mDirty; }
    const std::vector<Zava::WindBarb>& getBarbs() const { return mBarbs; }

private:
    void rebuildBarbs(const LatLonBox& visible);

    bool mDirty = true;
    GetWindGrid mGetWindGrid;
    std::vector<Zava::WindBarb> mBarbs;
};
