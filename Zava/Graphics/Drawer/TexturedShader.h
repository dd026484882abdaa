#pragma once

#include "Zava/Graphics/Drawer/GlShaders.h"

/// A program on the textured vertex stage: corner positions, texture coordinates and
/// the combined matrix, followed by the variables of its own fragment stage.
class TexturedShader : public GlShaders {
public:
    using GlShaders::GlShaders;

protected:
    std::vector<Variable> variables() final;
    /// The program's own variables, looked up after those of the vertex stage.
    virtual std::vector<Variable> ownVariables() = 0;

    int vertexPosition = -1;
    int vertexTexCoord = -1;
    int mvp = -1;
};
