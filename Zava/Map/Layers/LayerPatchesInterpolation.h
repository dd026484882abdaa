#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Map/Layers/LayerPatchesInterpolationBase.h"

#include <array>
#include <limits>
#include <memory>
#include <vector>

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
    /// How often the layer filled its off-screen target: at most once a frame.
    int getTargetPasses() const { return mTargetPasses; }

protected:
    void beginDraw() override;
    void endDraw() override;
    void drawTile(const float* quad, const float* texCoords, int column, int row) override;
    bool drawsStripsInOnePass() const override;
    void stripStarts(const ScissorRect& strip) override;

private:
    /// The view pixels covered by the tiles drawn into the target.
    struct DrawnArea {
        double left = std::numeric_limits<double>::max();
        double right = std::numeric_limits<double>::lowest();
        double bottom = std::numeric_limits<double>::max();
        double top = std::numeric_limits<double>::lowest();
    };

    void startTarget();
    /// Clips the drawing into the unclipped target to what the map shows of clip (window pixels), with a margin.
    void clipTarget(const ScissorRect& clip);
    void unclipTarget();
    /// The strip within the map's own clip (the top of the clip stack), if it has one.
    static ScissorRect withinMapClip(const ScissorRect& strip);
    void addToDrawnArea(const float* quad);
    /// The outline pass that puts the target's picture on the map.
    void drawEdges();

    Color mEdgeColor;
    EdgeShader* mEdgeShader;
    InterpolationShader* mInterpolationShader;
    std::shared_ptr<RenderBuffer> mTarget;
    bool mTargetActive = false;
    /// Whether a clip is on the target that endDraw takes off.
    bool mTargetClipped = false;
    DrawnArea mDrawn;
    /// The map's viewport when the target was started.
    std::array<int, 4> mMapViewport{};
    /// The strips of a one-pass strip draw, so far.
    std::vector<ScissorRect> mStrips;
    int mTargetPasses = 0;
};
