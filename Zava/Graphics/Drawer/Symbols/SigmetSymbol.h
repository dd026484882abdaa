#pragma once

#include "Zava/Graphics/Drawer/Polyline.h"
#include "Zava/Graphics/Drawer/Symbols/TextProductSymbol.h"

#include <utility>
#include <vector>

namespace Zava {

/// A SIGMET area: the phenomenon symbol placed well inside the area and the
/// outline as a smooth line with a dark halo; an area too small on screen for
/// the symbol loses its outline and is decluttered like any other symbol.
class SigmetSymbol : public TextProductSymbol {
public:
    struct OffsetBox {
        double minX = 0.0;
        double maxX = 0.0;
        double minY = 0.0;
        double maxY = 0.0;
    };

    SigmetSymbol();
    SigmetSymbol(const SigmetSymbol&) = default;
    SigmetSymbol& operator=(const SigmetSymbol&) = default;

    void setArea(int type, const std::vector<LatLon>& points);

    std::unique_ptr<TextProductSymbol> clone() const override;
    void updateLayout() override;
    void markOutlineDirty() override { outlineDirty = true; }
    void drawOutline() override;
    bool usesHitBox() const override { return outlineHidden; }
    Bounds getOutlineBounds() const override { return areaScreenBox; }

    bool isOutlineHidden() const { return outlineHidden; }
    const Polyline& getOutline() const { return outline; }
    const std::vector<std::pair<double, double>>& getOffsets() const { return offsets; }
    const OffsetBox& getOffsetBox() const { return offsetBox; }
    const Bounds& getInnerBox() const { return innerBox; }

    /// Even-odd rule over a closed ring of (x, y) points; the last edge closes to the first point.
    static bool insidePolygon(double x, double y, const std::vector<std::pair<double, double>>& ring);
    /// The candidate of a 9 x 9 grid over the box that lies inside the ring and
    /// farthest from its edges; the first candidate when none lies inside.
    static std::pair<double, double> interiorPoint(const std::vector<std::pair<double, double>>& ring,
                                                   const OffsetBox& box);

private:
    void projectOutline();
    void updateAreaScreenBox();
    void updateOutlineVisibility();
    LatLon labelPoint() const;

    Bounds areaScreenBox;
    OffsetBox offsetBox;
    double refX = 0.0;
    double refY = 0.0;
    std::vector<LatLon> area;
    std::vector<std::pair<double, double>> offsets;
    Polyline outline;
    bool outlineHidden = false;
    bool outlineDirty = false;
    Bounds innerBox;
};

}  // namespace Zava
