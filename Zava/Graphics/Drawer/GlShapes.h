#pragma once

#include "Zava/Graphics/Drawer/GlExtensions.h"
#include "Zava/Graphics/Drawer/QuadBatch.h"

#include <array>
#include <vector>

/// Feeds 2-D vertex arrays to the current program: eight stream buffers that are
/// re-filled at every draw, and a few draws straight from the caller's memory.
/// Attribute arguments are vertex attribute locations of the current program.
///
/// While batching is on (a DrawingFrame is open), streamed quads are held back:
/// consecutive quads of one object and attribute are drawn together by one upload
/// and one draw. Whatever is held is drawn before any other draw of any object
/// and when batching ends; the drawing layer's state changes draw it first too
/// (flushPendingQuads). Held quads belong to at most one object per thread.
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
    /// Whether quads of this object are held back, drawn with the uniforms of the first of them.
    bool hasPendingQuads() const { return pendingOwner == this; }

    /// Batching nests; when the outermost ends, the held quads are drawn.
    static void beginBatching();
    static void endBatching();
    static bool isBatching();
    /// Draws the held quads, whichever object holds them; call before changing
    /// any OpenGL state or reading pixels while batching.
    static void flushPendingQuads() {
        if (pendingOwner != nullptr) {
            drawPendingQuads();
        }
    }

private:
    // OpenGL contexts are current per thread, and so is what is held back for them.
    static inline thread_local GlShapes* pendingOwner = nullptr;

    static void drawPendingQuads();
    void streamArray(int bufferIndex, const float* data, long long byteCount, int attribute, int components);
    void holdQuad(const float* positions, int positionAttribute);
    void drawHeldQuads();

    std::array<unsigned int, 8> buffers{};
    bool buffersReady = false;
    QuadBatch heldQuads;
};
