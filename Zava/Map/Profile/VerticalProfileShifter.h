#pragma once

#include "Zava/Graphics/Drawer/GlShapes.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"

#include <array>

/// Renders the leftmost strip of the profile's bands into a texture and draws
/// it shifted by a fraction of a grid step, so the strip drawn at whole steps
/// joins the rest without a seam. Uses a frame buffer object when the driver
/// offers a complete one, otherwise draws on the screen and copies the pixels.
/// The texture is created once; later layouts do not resize it. GUI thread only.
class VerticalProfileManager::Shifter : public GlShapes {
public:
    Shifter() = default;
    ~Shifter() override;

    /// The strip's size (taken until the texture exists) and the window's place and size.
    void configure(int stripWidth, int stripHeight, int windowLeft, int windowBottom);
    void setWindowSize(int width, int height);
    /// Copy mode even where frame buffers exist (before the first ensureReady).
    void setFramebufferAllowed(bool allowed) { framebufferAllowed = allowed; }

    bool ensureReady();
    bool initShifter();
    bool begin();
    bool end();
    /// Draws the texture with its left edge at the offset, within the window.
    bool draw(int offset);

    int getTextureWidth() const { return textureWidth; }
    int getTextureHeight() const { return textureHeight; }
    bool isReady() const { return ready; }
    bool usesFramebuffer() const { return useFramebuffer; }
    unsigned int getTexture() const { return texture; }
    /// The last quad drawn: (left, bottom, right, top) and texture (s0, t0, s1, t1).
    const std::array<float, 4>& getLastQuad() const { return lastQuad; }
    const std::array<float, 4>& getLastTexCoords() const { return lastTexCoords; }

private:
    bool usable();

    int savedFramebuffer = 0;
    std::array<int, 4> savedViewport{};
    int textureWidth = 0;
    int textureHeight = 0;
    bool ready = false;
    bool useFramebuffer = false;
    unsigned int texture = 0;
    unsigned int framebuffer = 0;
    bool framebufferAllowed = true;
    int windowLeft = 0;
    int windowBottom = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    std::array<float, 4> lastQuad{};
    std::array<float, 4> lastTexCoords{};
};
