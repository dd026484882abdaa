#pragma once

#include <vector>

/// Glyph triangles of laid-out text: six vertices per character, positions (x, y)
/// and texture coordinates (s, t) as float pairs. Layouts append.
struct GlyphQuads {
    std::vector<float> positions;
    std::vector<float> texCoords;

    void clear() {
        positions.clear();
        texCoords.clear();
    }
};
