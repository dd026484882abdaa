#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Map/Layers/LayerPatchesInterpolationBase.h"

#include <limits>
#include <memory>

class EdgeShader;
class InterpolationShader;
class RenderBuffer;

/// Forecast and ConRad patches. Drawn into the shared render target, the
/// tiles reach the map as one picture whose patch edges are outlined in the
/// kind's edge colour.
class LayerPatchesInterpolation : public LayerPatchesInterpolationBase {
public:
    /// The shaders and the target are shared and not owned; the target may be none when renderToTarget is off.
    LayerPatchesInterpolation(std::string name, unsigned kind, bool renderToTarget, EdgeShader* edgeShader,
                              InterpolationShader* interpolationShader, std::shared_ptr<RenderBuffer> target);

    const Color& getEdgeColor() const { return mEdgeColor; }
    /// The edge colour of a kind: cloud tops, turbulence, icing and ConRad icons have their own.
    static Color edgeColorOf(unsigned kind);

protected:
    void beginDraw() override;
    void endDraw() override;
    void drawTile(const float* quad, const float* texCoords, int column, int row) override;

private:
    /// The view pixels covered by the tiles drawn into the target.
    struct DrawnArea {
        double left = std::numeric_limits<double>::max();
        double right = std::numeric_limits<double>::lowest();
        double bottom = std::numeric_limits<double>::max();
        double top = std::numeric_limits<double>::lowest();
    };

    void startTarget();
    void addToDrawnArea(const float* quad);

    Color mEdgeColor;
    EdgeShader* mEdgeShader;
    InterpolationShader* mInterpolationShader;
    std::shared_ptr<RenderBuffer> mTarget;
    bool mTargetActive = false;
    /// Whether startTarget put a clip on the target that endDraw takes off.
    bool mTargetClipped = false;
    DrawnArea mDrawn;
};
