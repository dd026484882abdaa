#pragma once

#include "Zava/Graphics/Drawer/Polyline.h"
#include "Zava/Map/Layers/Layer.h"
#include "weather/convective/NowcastPolygon.h"

#include <functional>
#include <vector>

/// Convective nowcast cells as outlines coloured by development stage: the
/// reference cells solid, the forecast cells dashed and fading in with the zoom.
/// Drawn in the map projection, with copies one world east or west so that
/// cells across the antimeridian show on both sides. Cells are not clickable.
class LayerNowcast : public Layer {
public:
    using Cells = std::vector<NowcastPolygon>;
    /// Fills (forecast cells, reference cells), both given empty.
    using LoadCells = std::function<void(Cells& forecast, Cells& reference)>;
    using IsLegendWindowOpen = std::function<bool()>;

    LayerNowcast(std::string name, LoadCells loadCells, IsLegendWindowOpen isLegendWindowOpen);

    void reloadData() override;
    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    bool reportsChanges() const override { return true; }
    /// The highlight shows only while the legend window is open, which the layer is not told of.
    std::uint64_t getChangeGeneration() const override;
    void setZoom(double zoom) override;
    /// A click taken by a pop-up drops the highlight.
    void hook() override;

    /// (zoom - 2) x 0.5 up to zoom 4, then 1; negative below zoom 2.
    float getFade() const { return mFade; }
    /// The opacity the dashed outlines are drawn with: the fade, clamped to 0..1.
    float getDashedOpacity() const;
    double getLineWidth() const { return mLineWidth; }
    const Zava::Polyline& getHighlight() const { return mHighlight; }
    const std::vector<Zava::Polyline>& getSolidOutlines() const { return mSolid; }
    const std::vector<Zava::Polyline>& getDashedOutlines() const { return mDashed; }

    /// The outline colour of a development stage.
    static const Color& stageColour(int developmentStage);

private:
    void drawAll();
    static void build(Zava::Polyline& shape, const Cells& cells, std::vector<Zava::Polyline>& target);

    LoadCells mLoadCells;
    IsLegendWindowOpen mIsLegendWindowOpen;
    double mLineWidth;
    double mHighlightWidth;
    float mFade = 0.0F;
    Zava::Polyline mHighlight;
    std::vector<Zava::Polyline> mSolid;
    std::vector<Zava::Polyline> mDashed;
};
