#pragma once

#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/TexturedRect.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Zava {

/// A tinted wind barb for a speed in knots, optionally cropped to the part of
/// the staff that carries barbs, standing on its anchor and turned by the wind
/// direction about the staff's base.
class WindBarb : public TexturedRect {
public:
    struct BarbEntry {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t texture = -1;
    };
    struct CropRange {
        double vStart = 0.0;
        double vEnd = 1.0;
    };

    WindBarb();
    void setWind(double speedKnots, bool tintBySpeed, bool crop);
    void setAnchor(double x, double y) override;
    void buildVertices() override;
    void render() override;
    void pushTransform() override;
    Matrix4 transformOf(const Matrix4& base) const;

    bool isCropped() const { return cropped; }
    double getVStart() const { return vStart; }
    double getVEnd() const { return vEnd; }
    const std::array<float, 8>& getTexCoords() const { return texCoords; }

    /// The visible texture range of a cropped barb of that (clamped) speed.
    static CropRange cropFor(double speedKnots);
    /// The process-wide table, one entry per 5 knots from 5 to 145.
    static const std::vector<BarbEntry>& barbTable();
    /// Forgets the table, for an OpenGL context that goes away; the next barb builds it again.
    static void resetBarbTable();
    static float marginXPercent();
    static float marginYPercent();

private:
    std::array<float, 8> texCoords{0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    bool cropped = false;
    double vEnd = 1.0;
    double vStart = 0.0;
};

}  // namespace Zava
