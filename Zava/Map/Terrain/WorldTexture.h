#pragma once

#include <string>

/// One hemisphere picture of the terrain as a texture. Its sides carry one column
/// of the picture that lies beyond each of them on the globe (the other
/// hemisphere's, the world going round at 180), so that the filtering blends
/// across 0 and 180 degrees as it does inside the picture, where a texture
/// clamped at its edge would show a seam.
struct WorldTexture {
    unsigned int name = 0;
    /// Texture coordinate of the picture's own left edge; its right edge is 1 minus it.
    float inset = 0.0f;
};

/// The western and the eastern hemisphere, each 0 when its picture cannot be read.
/// A half whose neighbour is missing or of another height repeats its own edges.
struct WorldTexturePair {
    WorldTexture west;
    WorldTexture east;
};

/// An empty path: that picture is not installed.
WorldTexturePair loadWorldTexturePair(const std::string& westPath, const std::string& eastPath);
