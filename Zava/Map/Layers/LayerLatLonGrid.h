#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/GlyphQuads.h"
#include "Zava/Graphics/Drawer/Line.h"
#include "Zava/Graphics/Drawer/TextStyle.h"
#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/Layers/MapControlAreas.h"

#include <mutex>
#include <string>
#include <vector>

/// Latitude and longitude lines across the view with degree labels, at a
/// spacing chosen by the zoom; every major-step-th line is drawn stronger and
/// the equator and the meridians 0 and 180 strongest.
class LayerLatLonGrid : public Layer {
public:
    /// One line in view pixels with its colour and label.
    struct GridLine {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        Color colour;
        std::string label;
        /// Where the label is laid out; none shown when it would lie under a control.
        int labelX = 0;
        int labelY = 0;
        bool labelShown = false;
    };

    explicit LayerLatLonGrid(std::string name = "LatLonGrid");

    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    bool reportsChanges() const override { return true; }
    void onMoveStart() override;
    void onMapMoved() override;
    void setVisible(bool visible) override;
    void setZoom(double zoom) override;
    /// The controls over the map: latitude labels move right of them, longitude labels under them are left out.
    void setControlAreas(const MapControlAreas& areas);

    /// Degrees between lines and the major step for a zoom.
    static void spacingFor(double zoom, double& spacing, int& majorStep);
    /// Whole degrees zero-padded to width digits, the degree sign, and the minutes when not 0.
    static std::string formatLabel(double degrees, int width);

    /// A copy of the lines of the last rebuild (for tests).
    std::vector<GridLine> getGridLines() const;
    double getSpacing() const { return mSpacing; }

private:
    void chooseSpacingAndRebuild();
    void rebuild();
    void addLine(GridLine line, int labelX, int labelY, bool alongLeftEdge);
    const Color& colourOf(int index, bool veryStrong) const;

    std::vector<Zava::Line> mLines;
    int mLineCount = 0;
    std::vector<GridLine> mGridLines;
    TextStyle mLabelStyle;
    GlyphQuads mLabelLayout;
    int mLabelMargin;
    int mLabelDrop;
    double mSpacing = 30.0;
    int mMajorStep = 3;
    int mViewWidth = 0;
    int mViewHeight = 0;
    MapControlAreas mControlAreas;
    mutable std::mutex mMutex;
};
