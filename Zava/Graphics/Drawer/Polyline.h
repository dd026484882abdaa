#pragma once

#include "Zava/Graphics/Drawer/BaseShape.h"

namespace Zava {

/// A line strip whose points the owner writes into `vertices`; optionally
/// smoothed, dashed (in map degrees) and drawn with an alpha of its own.
class Polyline : public BaseShape {
public:
    Polyline();
    void setDashed(bool dashed, bool scaledByZoom);
    void setSmooth(bool on) { smooth = on; }
    void setAlphaOverride(bool on, float alpha);
    bool isSmooth() const { return smooth; }
    void buildVertices() override { verticesValid = true; }
    void render() override;
    /// Cumulative length along the line at each point.
    void updateLengths();
    const std::vector<float>& getLengths() const { return lengths; }
    float getTotalLength() const { return totalLength; }
    /// Dash segment length handed to the dashed-line shader.
    float segmentLength() const;
    /// 2 / display scale ratio, set by every constructor.
    static float dashScale;

private:
    bool smooth = false;
    bool dashed = false;
    bool dashScaledByZoom = false;
    bool alphaOverride = false;
    float overrideAlpha = 1.0f;
    std::vector<float> lengths;
    float totalLength = 0.0f;
};

}  // namespace Zava
