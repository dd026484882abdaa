#pragma once

#include <vector>

/// A debug layer's outline list that a declutter index fills with box outlines.
struct DeclutterDebugGrid {
    bool enabled = false;
    /// Owned by the debug layer: four line segments of (longitude, latitude) per box.
    std::vector<float>* vertices = nullptr;
};
