#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/FrameTexture.h"

#include <array>
#include <cstdint>
#include <vector>

/// A GUI rectangle, filled or outlined, with any of its corners rounded and an
/// optional gap in its top edge; drawn as at most nine quads textured with the
/// frame texture of its line width, radius and fill. y is the top edge.
class RoundedRect {
public:
    enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };

    RoundedRect();

    void setPosition(int x, int y);
    void setSize(int width, int height);
    void setColor(float r, float g, float b, float a);
    void setColor(const Color& c) { colour = c; }
    void setTopGap(int start, int width);
    void setCornerRadius(double pixels);
    void setLineWidth(double pixels);
    void setFilled(bool filled);
    void setRoundedCorners(bool all);
    void setRoundedCorners(bool topLeft, bool topRight, bool bottomRight, bool bottomLeft);
    void setTexture(unsigned int texture);

    void draw() const;

    /// The triangles draw would send: x, y per vertex and u, v per vertex.
    void buildGeometry(std::vector<float>& positions, std::vector<float>& texCoords) const;

    /// Whether draw may send part of the triangles through the flat-colour program: a filled,
    /// opaque rectangle with the plain shading, at least a corner cell each way (draw also
    /// asks for the white texture and a blend mode that keeps an opaque colour as it is).
    bool hasPlainPart() const;
    /// The triangles of buildGeometry as draw sends them: those that read only opaque white
    /// texels (x, y per vertex), when hasPlainPart, and the rest with their texture coordinates.
    void buildSplitGeometry(std::vector<float>& plainPositions, std::vector<float>& positions,
                            std::vector<float>& texCoords) const;

    const FrameTextureKey& frameKey() const { return key; }

private:
    void build(std::vector<float>& positions, std::vector<float>& texCoords, std::vector<float>* plain) const;

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t gapStart = 0;
    std::int32_t gapWidth = 0;
    Color colour;
    unsigned int texture = 0;
    FrameTextureKey key;
    std::array<bool, 4> rounded{};
};

/// Draws a filled, square-cornered rectangle at once.
void drawFilledRect(unsigned int texture, int x, int y, int width, int height, const Color& color);
