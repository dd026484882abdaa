#pragma once

#include "Zava/Graphics/Drawer/GlShaders.h"

/// Point symbols ("Symbol" program); built on request only, nothing draws with it.
class SymbolShader : public GlShaders {
public:
    using GlShaders::GlShaders;

protected:
    std::vector<Variable> variables() override;

private:
    int mvp = -1;
    int symbolTexture = -1;
    int iconSize = -1;
    int vertexPosition = -1;
    int vertexTexCoord = -1;
};
