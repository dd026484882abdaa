#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

/// The corners of consecutive streamed quads fed to one vertex attribute, kept as
/// two triangles per quad so that one triangle-list draw covers exactly the
/// pixels that one four-vertex triangle fan per quad would cover, in the same order.
/// A batch holds at most MAX_QUADS quads: small enough that its vertices are
/// written, uploaded and read while still in the processor's cache.
class QuadBatch {
public:
    static constexpr std::size_t MAX_QUADS = 256;

    /// Whether a quad for this attribute may join the quads already held.
    bool accepts(int attribute) const {
        return used == 0 || (attribute == heldAttribute && used < MAX_QUADS * FLOATS_PER_QUAD);
    }
    /// Appends the four corners (8 floats, in fan order) of one quad; only when accepted.
    void add(const float* corners, int attribute) {
        // Inline: a frame full of symbols comes here once per quad.
        if (vertices.empty()) {
            vertices.resize(MAX_QUADS * FLOATS_PER_QUAD);
        }
        heldAttribute = attribute;
        float* out = vertices.data() + used;
        // The fan (0 1 2 3) is the triangles (0 1 2) and (0 2 3).
        std::memcpy(out, corners, 6 * sizeof(float));
        std::memcpy(out + 6, corners, 2 * sizeof(float));
        std::memcpy(out + 8, corners + 4, 4 * sizeof(float));
        used += FLOATS_PER_QUAD;
    }
    /// Keeps the storage for the next batch.
    void clear() { used = 0; }

    bool empty() const { return used == 0; }
    int attribute() const { return heldAttribute; }
    const float* data() const { return vertices.data(); }
    long long byteCount() const { return static_cast<long long>(used * sizeof(float)); }
    int vertexCount() const { return static_cast<int>(used / 2); }

private:
    static constexpr std::size_t FLOATS_PER_QUAD = 12;

    // Made at the first quad, so that objects that never batch cost nothing.
    std::vector<float> vertices;
    std::size_t used = 0;
    int heldAttribute = -1;
};
