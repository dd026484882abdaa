#pragma once

#include "Zava/Graphics/Drawer/BatchSymbol.h"
#include "Zava/Map/Layers/LabelledPoints.h"
#include "Zava/Map/Layers/LayerSymbols.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "navdata/airac/NavPointInfo.h"

#include <functional>
#include <string>
#include <vector>

class DeclutterIndex;

/// One importance level of waypoints or navaids: from its icon zoom on the
/// points are clickable icons with identifier labels, from its dot zoom plain
/// white dots, further out nothing. All symbols are one batch of one size.
class LayerSymbolUniformZoomChanging : public LayerSymbols {
public:
    using NavPointQuery = std::function<void(int level, std::vector<nav::NavPointInfo>& points)>;
    using PointClicked =
        std::function<void(const std::string& ident, const LatLon& position, ApplicationDelegate::NavPointType type)>;
    struct IconSpec {
        double zoom = 0.0;
        std::string image;
    };

    static constexpr const char* DOT_IMAGE = "WhiteDot.png";

    /// The font and the index are the map's, not owned; the index outlives the layer.
    LayerSymbolUniformZoomChanging(std::string name, BitmapFont* labelFont, double zoom, double dotZoom,
                                   IconSpec icon, NavPointQuery loadPoints, PointClicked onPointClicked, int level,
                                   ApplicationDelegate::NavPointType type, DeclutterIndex& index);
    ~LayerSymbolUniformZoomChanging() override;

    void reloadData() override;
    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    void onMoveStart() override;
    void onMapMoved() override;
    bool hitTest(double x, double y) override;
    void setZoom(double zoom) override;
    void setVisible(bool visible) override;

    bool isClickable() const { return mClickable; }
    bool areSymbolsShown() const { return mSymbolsShown; }
    const Zava::BatchSymbol& getBatch() const { return mBatch; }
    const std::string& getBatchImage() const { return mBatchImage; }
    const LabelledPoints& getPoints() const { return mPoints; }

private:
    void updateZoomState(double zoom);
    void layOut();
    void setBatchImage(const std::string& image);

    DeclutterIndex& mIndex;
    ApplicationDelegate::NavPointType mType;
    bool mClickable = false;
    int mLevel;
    NavPointQuery mLoadPoints;
    PointClicked mOnPointClicked;
    Zava::BatchSymbol mBatch;
    std::string mBatchImage;
    bool mSymbolsShown = false;
    double mDotZoom;
    IconSpec mIcon;
    BitmapFont* mFont;
    LabelledPoints mPoints;
};
