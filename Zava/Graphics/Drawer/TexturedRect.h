#pragma once

#include "Zava/Graphics/Drawer/BaseRect.h"

#include <cstdint>
#include <string>

namespace Zava {

/// One texture shown as a quad placed by an anchor (its top-left corner, or its
/// centre when centred), scaled and optionally tinted with the shape colour.
/// Drawing is left to the subclasses.
class TexturedRect : public BaseRect {
public:
    void useShader() override;
    void buildVertices() override;

    virtual void setAnchor(double x, double y);
    virtual void setTexture(int textureName, float width, float height, bool dpiScaled);
    /// Takes size and texture of the registry image of that key ("Folder/name.png").
    virtual void setSymbol(const std::string& imageName);
    /// Degrees, positive clockwise on screen.
    virtual void setRotation(double degrees);
    virtual void setScale(double value);
    virtual void setTinted(bool on) { tinted = on; }
    /// Takes effect at the next layout.
    virtual void setCentred(bool on) { centred = on; }
    /// Lays the edges out around the point without storing it; nothing without a texture.
    virtual void placeAt(double x, double y);
    /// A dpi-scaled size is divided by the display scale ratio, truncated.
    virtual void setSize(int width, int height, bool dpiScaled);

    double getRotation() const { return rotation; }
    double getScale() const { return scale; }
    bool isCentred() const { return centred; }
    bool isTinted() const { return tinted; }
    double getAnchorX() const { return anchorX; }
    double getAnchorY() const { return anchorY; }
    int getPixelWidth() const { return width; }
    int getPixelHeight() const { return height; }
    int getTexture() const { return texture; }

protected:
    double rotation = 0.0;
    bool centred = false;
    double scale = 1.0;
    double anchorX = 0.0;
    double anchorY = 0.0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t texture = -1;
    bool tinted = false;
};

}  // namespace Zava
