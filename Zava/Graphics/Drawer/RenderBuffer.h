#pragma once

#include "Zava/Graphics/Drawer/GlExtensions.h"

#include <array>

/// An off-screen target: a framebuffer with one RGBA texture. Areas larger than
/// the texture are drawn at half, quarter, ... resolution.
class RenderBuffer : public GlExtensions {
public:
    RenderBuffer();
    ~RenderBuffer() override;
    RenderBuffer(const RenderBuffer&) = delete;
    RenderBuffer& operator=(const RenderBuffer&) = delete;

    /// (Re)creates texture and framebuffer; throws LoggedException without OpenGL entry points.
    void init(int width, int height);
    void begin(int width, int height);
    void end();
    /// u and v: the fraction of the texture the last begin drew into.
    unsigned int getTexture(float& u, float& v) const;
    /// As getTexture, and the caller owns the texture from now on.
    unsigned int takeTexture(float& u, float& v);

    int getTextureWidth() const { return textureWidth; }
    int getTextureHeight() const { return textureHeight; }
    int getUsedWidth() const { return usedWidth; }
    int getUsedHeight() const { return usedHeight; }
    unsigned int getFramebuffer() const { return framebuffer; }

private:
    void release();

    unsigned int framebuffer = 0;
    int savedFramebuffer = 0;
    unsigned int texture = 0;
    std::array<int, 4> savedViewport{};
    bool savedScissorTest = false;
    int textureWidth = 0;
    int textureHeight = 0;
    int usedWidth = 0;
    int usedHeight = 0;
};
