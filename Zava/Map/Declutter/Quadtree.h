#pragma once

#include "Zava/Map/Declutter/QuadtreeNode.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

/// The complete quad tree over the earth in which the declutter index places
/// its boxes: every node exists from construction, taken from one pool, so a
/// pass only clears entries and never allocates nodes. Boxes are geographic;
/// an entry is stored in every leaf its box overlaps.
class Quadtree {
public:
    static constexpr int DEPTH = 6;
    /// 1 + 4 + 16 + 64 + 256 + 1024.
    static constexpr std::size_t POOL_SIZE = 1365;

    /// Without a pool (allocation failed) the tree holds and finds nothing.
    Quadtree();
    Quadtree(const Quadtree&) = delete;
    Quadtree& operator=(const Quadtree&) = delete;

    bool isBuilt() const { return mRoot != nullptr; }
    std::size_t getPoolSize() const { return mPoolSize; }
    std::size_t getNodesUsed() const { return mNodesUsed; }
    /// Every node, leaves included, in pool order.
    void forEachNode(const std::function<void(const QuadtreeNode&)>& visit) const;

    /// Empties the occupied, single and group entries of every node.
    void reset();
    void addOccupied(const GeoBoxParts& box);
    void addSingle(const GeoBoxParts& box, int index, int owner);
    void addGroup(const GeoBoxParts& box, int index, int owner);
    bool hitsOccupied(const GeoBoxParts& box) const;
    /// Occupied boxes and the text-product boxes of every owner.
    bool hitsAny(const GeoBoxParts& box) const;
    /// The first single (or group) box of the owner overlapping the box; its index in found.
    bool hitsSingle(const GeoBoxParts& box, int owner, int& found) const;
    bool hitsGroup(const GeoBoxParts& box, int owner, int& found) const;
    /// Frees the owner's single (or group) entries, keeping the storage.
    void resetSingles(int owner);
    void resetGroups(int owner);

    void addShape(int level, const GeoBoxParts& box, int index);
    void queryShapes(int level, const GeoBoxParts& box, std::vector<int>& found) const;

private:
    QuadtreeNode* build(int depth, const GenericBox& box);
    /// Calls visit on every leaf the box overlaps until it returns true; true when one did.
    template <class Visit>
    bool anyLeaf(const GeoBoxParts& box, Visit visit) const;
    template <class Visit>
    static bool anyLeafBelow(QuadtreeNode& node, const GenericBox& box, Visit& visit);

    std::unique_ptr<QuadtreeNode[]> mPool;
    std::size_t mPoolSize = 0;
    std::size_t mNodesUsed = 0;
    QuadtreeNode* mRoot = nullptr;
};
