#pragma once

#include "Zava/Map/Declutter/GenericBox.h"

#include <array>
#include <vector>

class Quadtree;

/// A placed text-product box: the item or group index and the text client it belongs to.
struct IndexedBox {
    GenericBox box;
    int index = 0;
    int owner = 0;
};

/// One node of the declutter quad tree. Only leaves hold entries; their
/// vectors are cleared between passes and keep their storage.
struct QuadtreeNode {
    static constexpr int SHAPE_LEVELS = 8;

    bool hasChildren = false;
    int depth = 0;
    double centre[2] = {0.0, 0.0};
    GenericBox box;
    Quadtree* tree = nullptr;
    /// North-west, north-east, south-west, south-east.
    std::array<QuadtreeNode*, 4> children{};
    std::vector<GenericBox> occupiedBoxes;
    std::vector<IndexedBox> singleBoxes;
    std::vector<IndexedBox> groupBoxes;
    std::array<std::vector<int>, SHAPE_LEVELS> shapeLevels;
};
