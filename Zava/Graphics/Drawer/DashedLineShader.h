#pragma once

#include "Zava/Graphics/Drawer/GlShaders.h"

/// Dashed polylines in map degrees ("DashedLine" program): each vertex carries
/// the line's length so far, the fragment shader cuts it into segments.
class DashedLineShader : public GlShaders {
public:
    using GlShaders::GlShaders;

    void draw(const float* positions, const float* lengths, int floatCount, const float* color,
              float degreesPerPixel, float segmentLength, unsigned int mode);

protected:
    std::vector<Variable> variables() override;

private:
    int u_mvp = -1;
    int a_position = -1;
    int u_color = -1;
    int a_lengths = -1;
    int u_degreesPerPixel = -1;
    int u_segmentLength = -1;
};
