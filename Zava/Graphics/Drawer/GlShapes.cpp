/*
 * Draws 2-D vertex arrays with the current program, either by copying them into stream buffers or
 * by pointing OpenGL at the caller's memory. Apart from drawQuadStreamed, the draw methods follow
 * one path: flush held quads, check that the buffers exist, enable and point the attribute arrays,
 * ask FrameRecorder::beforeDraw, then draw and undo the bindings. While batching is on,
 * drawQuadStreamed collects quads in `heldQuads` instead, and the per-thread `pendingOwner` names
 * the object holding them. The batching depth is per thread too, shared by the objects drawing on
 * it, so one begin/end pair covers them together.
 */
#include "Zava/Graphics/Drawer/GlShapes.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/GlEntryPoints.h"

#include <utility>

namespace {

// The values index `buffers`, so each must stay below its size of eight.
enum Buffer { POSITIONS = 0, QUAD = 2, FAN = 4, TRIANGLE_POSITIONS = 5, TRIANGLE_TEXCOORDS = 6, VALUES = 7 };

// A location of -1 would become the largest unsigned value, which OpenGL rejects, so callers need
// a location that was really found.
GLuint attribute(int location) {
    return static_cast<GLuint>(location);
}

// The attribute array calls come with OpenGL 2.0; without them nothing can be fed.
bool hasAttributeFunctions() {
    return gl::glEnableVertexAttribArray != nullptr && gl::glDisableVertexAttribArray != nullptr &&
           gl::glVertexAttribPointer != nullptr;
}

// Counts open beginBatching calls on this thread. Quads are held only while it is above zero.
thread_local int batchingDepth = 0;

}  // namespace

GlShapes::GlShapes() = default;

// Needs the OpenGL context to be current once buffers exist. An object that never became ready has
// no buffers and cannot hold quads either, since quads are held only after ensureReady succeeds.
GlShapes::~GlShapes() {
    if (!buffersReady) {
        return;
    }
    // Held quads are drawn through this object's buffers, so they must go out before the deletion.
    // This also clears `pendingOwner`, which would otherwise point at a destroyed object.
    if (hasPendingQuads()) {
        flushPendingQuads();
    }
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (unsigned int& name : buffers) {
        gl::glDeleteBuffers(1, &name);
        name = 0;
    }
}

// A failed attempt is not remembered: the next call tries again, so an object first used too early
// can still become ready later. After success the cost is one flag test.
bool GlShapes::ensureReady() {
    if (!buffersReady && GlExtensions::init() && GlExtensions::features().hasGl15 && hasAttributeFunctions()) {
        createBuffers();
        buffersReady = true;
    }
    return buffersReady;
}

void GlShapes::createBuffers() {
    for (unsigned int& name : buffers) {
        gl::glGenBuffers(1, &name);
    }
}

void GlShapes::beginBatching() {
    ++batchingDepth;
}

// The flush runs at every level, not just the outermost. With a depth of 2, the first end draws
// what is held and leaves a depth of 1, so later quads are collected again. Because the last end
// flushes too, nothing stays held at depth zero. A surplus end leaves the depth at zero.
void GlShapes::endBatching() {
    if (batchingDepth > 0) {
        --batchingDepth;
    }
    flushPendingQuads();
}

bool GlShapes::isBatching() {
    return batchingDepth > 0;
}

void GlShapes::drawPendingQuads() {
    // The owner is cleared before its quads are drawn, so a flush reached during that draw finds
    // nothing held and cannot recurse. `pendingOwner` must not be null here; flushPendingQuads
    // checks that.
    std::exchange(pendingOwner, nullptr)->drawHeldQuads();
}

// Starts a new batch. The flush first draws the previous one, whether it belongs to another object
// or to this one with an attribute the batch did not accept, which keeps the drawing order.
void GlShapes::holdQuad(const float* positions, int positionAttribute) {
    flushPendingQuads();
    pendingOwner = this;
    heldQuads.add(positions, positionAttribute);
}

void GlShapes::drawHeldQuads() {
    const int location = heldQuads.attribute();
    gl::glEnableVertexAttribArray(attribute(location));
    streamArray(QUAD, heldQuads.data(), heldQuads.byteCount(), location, 2);
    // Separate triangles let unconnected quads share one draw; a fan would join them all to its
    // first vertex.
    if (FrameRecorder::beforeDraw(GL_TRIANGLES, heldQuads.vertexCount(),
                                  {{heldQuads.data(), static_cast<std::size_t>(heldQuads.byteCount()), location, 2}})) {
        glDrawArrays(GL_TRIANGLES, 0, heldQuads.vertexCount());
    }
    gl::glDisableVertexAttribArray(attribute(location));
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Cleared last, because the upload and the recorder both read the batch's own memory.
    heldQuads.clear();
}

// glVertexAttribPointer ties the attribute to the buffer bound at that moment, so the bind must
// come first; the null pointer then means offset zero in that buffer. glBufferData replaces the
// whole contents, so nothing of an earlier, longer array remains. The buffer stays bound, and
// callers unbind it.
void GlShapes::streamArray(int bufferIndex, const float* data, long long byteCount, int location, int components) {
    gl::glBindBuffer(GL_ARRAY_BUFFER, buffers[static_cast<std::size_t>(bufferIndex)]);
    gl::glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(byteCount), data, GL_STREAM_DRAW);
    gl::glVertexAttribPointer(attribute(location), components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

void GlShapes::drawTexturedTrianglesStreamed(const std::vector<float>& positions, int positionAttribute,
                                             const std::vector<float>& texCoords, int texCoordAttribute) {
    // Flushing comes before any attribute is set up, because drawing the held quads disables their
    // attribute array and changes the buffer binding.
    flushPendingQuads();
    // Only programs that have already built (and so made the buffers ready) use this one.
    if (!buffersReady) {
        return;
    }
    gl::glEnableVertexAttribArray(attribute(positionAttribute));
    gl::glEnableVertexAttribArray(attribute(texCoordAttribute));
    streamArray(TRIANGLE_POSITIONS, positions.data(), static_cast<long long>(positions.size() * sizeof(float)),
                positionAttribute, 2);
    streamArray(TRIANGLE_TEXCOORDS, texCoords.data(), static_cast<long long>(texCoords.size() * sizeof(float)),
                texCoordAttribute, 2);
    // Two floats make a vertex, so 12 floats give 6 vertices, or two triangles. The count comes
    // from the positions alone; `texCoords` must hold at least as many floats.
    const auto vertexCount = static_cast<GLsizei>(positions.size() / 2);
    if (FrameRecorder::beforeDraw(GL_TRIANGLES, vertexCount,
                                  {{positions.data(), positions.size() * sizeof(float), positionAttribute, 2},
                                   {texCoords.data(), texCoords.size() * sizeof(float), texCoordAttribute, 2}})) {
        glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    }
    gl::glDisableVertexAttribArray(attribute(positionAttribute));
    gl::glDisableVertexAttribArray(attribute(texCoordAttribute));
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// `floatCount` counts position floats, and each vertex has one value. For 8 floats there are 4
// vertices, so 32 bytes of positions and 16 bytes of values are uploaded.
void GlShapes::drawWithValuesStreamed(const float* positions, const float* values, int positionAttribute,
                                      int valueAttribute, int floatCount, unsigned int mode) {
    flushPendingQuads();
    if (!ensureReady()) {
        return;
    }
    const int vertexCount = floatCount / 2;
    gl::glEnableVertexAttribArray(attribute(positionAttribute));
    gl::glEnableVertexAttribArray(attribute(valueAttribute));
    streamArray(POSITIONS, positions, static_cast<long long>(floatCount) * 4, positionAttribute, 2);
    streamArray(VALUES, values, static_cast<long long>(vertexCount) * 4, valueAttribute, 1);
    if (FrameRecorder::beforeDraw(mode, vertexCount,
                                  {{positions, static_cast<std::size_t>(floatCount) * 4, positionAttribute, 2},
                                   {values, static_cast<std::size_t>(vertexCount) * 4, valueAttribute, 1}})) {
        glDrawArrays(mode, 0, vertexCount);
    }
    gl::glDisableVertexAttribArray(attribute(positionAttribute));
    gl::glDisableVertexAttribArray(attribute(valueAttribute));
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlShapes::drawStreamed(const float* positions, int positionAttribute, int floatCount, unsigned int mode) {
    flushPendingQuads();
    if (!ensureReady()) {
        return;
    }
    gl::glEnableVertexAttribArray(attribute(positionAttribute));
    streamArray(POSITIONS, positions, static_cast<long long>(floatCount) * 4, positionAttribute, 2);
    if (FrameRecorder::beforeDraw(mode, floatCount / 2, {{positions, static_cast<std::size_t>(floatCount) * 4, positionAttribute, 2}})) {
        glDrawArrays(mode, 0, floatCount / 2);
    }
    // Unbinding does not detach the attribute, which keeps referring to the buffer that was bound
    // when its pointer was set.
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlShapes::drawTexturedQuad(const float* positions, int positionAttribute, const float* texCoords,
                                int texCoordAttribute) {
    flushPendingQuads();
    if (!ensureReady()) {
        return;
    }
    // With no buffer bound, the pointers below are taken as addresses in the caller's memory.
    // OpenGL reads them during the draw, so both arrays need 8 valid floats until then.
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl::glEnableVertexAttribArray(attribute(positionAttribute));
    gl::glEnableVertexAttribArray(attribute(texCoordAttribute));
    gl::glVertexAttribPointer(attribute(positionAttribute), 2, GL_FLOAT, GL_FALSE, 0, positions);
    gl::glVertexAttribPointer(attribute(texCoordAttribute), 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    if (FrameRecorder::beforeDraw(GL_TRIANGLE_FAN, 4, {{positions, 8 * sizeof(float), positionAttribute, 2},
                                                       {texCoords, 8 * sizeof(float), texCoordAttribute, 2}})) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
    gl::glDisableVertexAttribArray(attribute(positionAttribute));
    gl::glDisableVertexAttribArray(attribute(texCoordAttribute));
}

// Four corners in fan order, 8 floats in all. The immediate path needs no flush: it runs only at
// depth zero, where endBatching has left nothing held.
void GlShapes::drawQuadStreamed(const float* positions, int positionAttribute) {
    // The common case of a frame full of quads first: one more for the batch held.
    if (hasPendingQuads() && heldQuads.accepts(positionAttribute)) {
        heldQuads.add(positions, positionAttribute);
        return;
    }
    if (!ensureReady()) {
        return;
    }
    if (isBatching()) {
        holdQuad(positions, positionAttribute);
        return;
    }
    gl::glEnableVertexAttribArray(attribute(positionAttribute));
    streamArray(QUAD, positions, 8 * 4, positionAttribute, 2);
    if (FrameRecorder::beforeDraw(GL_TRIANGLE_FAN, 4, {{positions, 8 * sizeof(float), positionAttribute, 2}})) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
    gl::glDisableVertexAttribArray(attribute(positionAttribute));
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlShapes::drawFanStreamed(const std::vector<float>& positions, int positionAttribute) {
    flushPendingQuads();
    if (!ensureReady()) {
        return;
    }
    gl::glEnableVertexAttribArray(attribute(positionAttribute));
    streamArray(FAN, positions.data(), static_cast<long long>(positions.size() * sizeof(float)), positionAttribute,
                2);
    // A fan of n vertices makes n - 2 triangles around the first one: 12 floats give 6 vertices
    // and 4 triangles. An empty vector gives a count of zero.
    const auto vertexCount = static_cast<GLsizei>(positions.size() / 2);
    if (FrameRecorder::beforeDraw(GL_TRIANGLE_FAN, vertexCount, {{positions.data(), positions.size() * sizeof(float), positionAttribute, 2}})) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, vertexCount);
    }
    gl::glDisableVertexAttribArray(attribute(positionAttribute));
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlShapes::drawTexturedTriangles(const float* positions, int positionAttribute, const float* texCoords,
                                     int texCoordAttribute, int triangleCount) {
    flushPendingQuads();
    if (!ensureReady()) {
        return;
    }
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl::glEnableVertexAttribArray(attribute(positionAttribute));
    gl::glEnableVertexAttribArray(attribute(texCoordAttribute));
    gl::glVertexAttribPointer(attribute(positionAttribute), 2, GL_FLOAT, GL_FALSE, 0, positions);
    gl::glVertexAttribPointer(attribute(texCoordAttribute), 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    // Despite its name this is a byte count: 3 vertices of 2 floats per triangle, so 2 triangles
    // take 12 floats, or 48 bytes.
    const auto floats = static_cast<std::size_t>(6 * triangleCount) * sizeof(float);
    if (FrameRecorder::beforeDraw(GL_TRIANGLES, 3 * triangleCount, {{positions, floats, positionAttribute, 2},
                                                                   {texCoords, floats, texCoordAttribute, 2}})) {
        glDrawArrays(GL_TRIANGLES, 0, 3 * triangleCount);
    }
    gl::glDisableVertexAttribArray(attribute(positionAttribute));
    gl::glDisableVertexAttribArray(attribute(texCoordAttribute));
}

void GlShapes::drawTriangles(const float* positions, int positionAttribute, int triangleCount) {
    flushPendingQuads();
    if (!ensureReady()) {
        return;
    }
    // Binding zero makes `positions` an address in the caller's memory, which must hold 6 floats
    // per triangle until the draw returns.
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl::glEnableVertexAttribArray(attribute(positionAttribute));
    gl::glVertexAttribPointer(attribute(positionAttribute), 2, GL_FLOAT, GL_FALSE, 0, positions);
    if (FrameRecorder::beforeDraw(GL_TRIANGLES, 3 * triangleCount,
                                  {{positions, static_cast<std::size_t>(6 * triangleCount) * sizeof(float), positionAttribute, 2}})) {
        glDrawArrays(GL_TRIANGLES, 0, 3 * triangleCount);
    }
    gl::glDisableVertexAttribArray(attribute(positionAttribute));
}
