#pragma once

#include "Zava/Graphics/Drawer/GlExtensions.h"

#include <array>
#include <vector>

/// Feeds 2-D vertex arrays to the current program: eight stream buffers that are
/// re-filled at every draw, and a few draws straight from the caller's memory.
/// Attribute arguments are vertex attribute locations of the current program.
class GlShapes : public GlExtensions {
public:
    GlShapes();
    ~GlShapes() override;
    GlShapes(const GlShapes&) = delete;
    GlShapes& operator=(const GlShapes&) = delete;

    bool ensureReady();
    void createBuffers();

    void drawTexturedTrianglesStreamed(const std::vector<float>& positions, int positionAttribute,
                                       const std::vector<float>& texCoords, int texCoordAttribute);
    void drawWithValuesStreamed(const float* positions, const float* values, int positionAttribute,
                                int valueAttribute, int floatCount, unsigned int mode);
    /// Leaves the position attribute array enabled.
    void drawStreamed(const float* positions, int positionAttribute, int floatCount, unsigned int mode);
    void drawTexturedQuad(const float* positions, int positionAttribute, const float* texCoords,
                          int texCoordAttribute);
    void drawQuadStreamed(const float* positions, int positionAttribute);
    void drawFanStreamed(const std::vector<float>& positions, int positionAttribute);
    void drawTexturedTriangles(const float* positions, int positionAttribute, const float* texCoords,
                               int texCoordAttribute, int triangleCount);
    void drawTriangles(const float* positions, int positionAttribute, int triangleCount);

    unsigned int buffer(int index) const { return buffers[static_cast<std::size_t>(index)]; }
    bool isReady() const { return buffersReady; }

private:
    void streamArray(int bufferIndex, const float* data, long long byteCount, int attribute, int components);

    std::array<unsigned int, 8> buffers{};
    bool buffersReady = false;
};
