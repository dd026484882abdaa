/*
 * Builds a complete tree over the earth and answers collision questions by walking from the root
 * to the leaves a box overlaps. Additions and lookups share that walk: a visitor returning false
 * lets it go on, one returning true ends it. Entries are copied into each overlapped leaf, so a
 * lookup compares a box just with what its own leaves hold. Box entries last until a reset, while
 * shape entries stay in place.
 */
#include "Zava/Map/Declutter/Quadtree.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>
#include <new>

namespace {
using zuz::modules::DRAW;

// An entry is one part already, because additions store the halves of a cut box separately; only
// the probe can have two.
bool overlapsParts(const GenericBox& entry, const GeoBoxParts& box) {
    return entry.overlaps(box.parts[0]) || (box.count == 2 && entry.overlaps(box.parts[1]));
}

// Takes the first match in insertion order and leaves found untouched when nothing matches.
bool hitsEntry(const std::vector<IndexedBox>& entries, const GeoBoxParts& box, int owner, bool anyOwner,
               int& found) {
    for (const IndexedBox& entry : entries) {
        if ((anyOwner || entry.owner == owner) && overlapsParts(entry.box, box)) {
            found = entry.index;
            return true;
        }
    }
    return false;
}
}  // namespace

Quadtree::Quadtree() {
    try {
        mPool = std::make_unique<QuadtreeNode[]>(POOL_SIZE);
        mPoolSize = POOL_SIZE;
    } catch (const std::bad_alloc&) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Quadtree memory allocation.");
        // mRoot stays null and mNodesUsed 0, so walks return false at once and the loops over the
        // pool do nothing.
        return;
    }
    mRoot = build(0, GenericBox{-90.0, 90.0, -180.0, 180.0});
}

// Takes its slot before its children do, so the root is slot 0 and a parent precedes its subtree.
// Halving five times from the root gives leaves of 5.625 degrees of latitude by 11.25 of
// longitude.
QuadtreeNode* Quadtree::build(int depth, const GenericBox& box) {
    // Nothing checks the bound here: POOL_SIZE has to match DEPTH. Pointers to nodes stay valid
    // because the pool is never reallocated.
    QuadtreeNode& node = mPool[mNodesUsed++];
    node.depth = depth;
    node.box = box;
    node.tree = this;
    node.centre[0] = (box.min0 + box.max0) / 2;
    node.centre[1] = (box.min1 + box.max1) / 2;
    if (depth < DEPTH - 1) {
        node.hasChildren = true;
        const double lat = node.centre[0];
        const double lon = node.centre[1];
        node.children[0] = build(depth + 1, GenericBox{lat, box.max0, box.min1, lon});
        node.children[1] = build(depth + 1, GenericBox{lat, box.max0, lon, box.max1});
        node.children[2] = build(depth + 1, GenericBox{box.min0, lat, box.min1, lon});
        node.children[3] = build(depth + 1, GenericBox{box.min0, lat, lon, box.max1});
    }
    return &node;
}

void Quadtree::forEachNode(const std::function<void(const QuadtreeNode&)>& visit) const {
    for (std::size_t i = 0; i < mNodesUsed; ++i) {
        visit(mPool[i]);
    }
}

// Shape levels are left alone, so shapes added once survive the passes.
void Quadtree::reset() {
    for (std::size_t i = 0; i < mNodesUsed; ++i) {
        mPool[i].occupiedBoxes.clear();
        mPool[i].singleBoxes.clear();
        mPool[i].groupBoxes.clear();
    }
}

template <class Visit>
bool Quadtree::anyLeafBelow(QuadtreeNode& node, const GenericBox& box, Visit& visit) {
    if (!node.hasChildren) {
        return visit(node);
    }
    for (QuadtreeNode* child : node.children) {
        // Touching does not count, so a box that ends exactly on a split line stays out of the
        // neighbouring child.
        if (child->box.overlaps(box) && anyLeafBelow(*child, box, visit)) {
            return true;
        }
    }
    return false;
}

// Const, yet the visitor gets a writable leaf through mRoot, which is how additions can use it
// too. A leaf overlapped by both parts may be visited twice.
template <class Visit>
bool Quadtree::anyLeaf(const GeoBoxParts& box, Visit visit) const {
    if (mRoot == nullptr) {
        return false;
    }
    for (int i = 0; i < box.count; ++i) {
        if (mRoot->box.overlaps(box.parts[i]) && anyLeafBelow(*mRoot, box.parts[i], visit)) {
            return true;
        }
    }
    return false;
}

void Quadtree::addOccupied(const GeoBoxParts& box) {
    for (int i = 0; i < box.count; ++i) {
        const GenericBox part = box.parts[i];
        // Each half is walked on its own, so a leaf stores just the half that overlaps it.
        anyLeaf(GeoBoxParts{{part}, 1}, [&part](QuadtreeNode& leaf) {
            leaf.occupiedBoxes.push_back(part);
            return false;
        });
    }
}

void Quadtree::addSingle(const GeoBoxParts& box, int index, int owner) {
    for (int i = 0; i < box.count; ++i) {
        const IndexedBox entry{box.parts[i], index, owner};
        anyLeaf(GeoBoxParts{{entry.box}, 1}, [&entry](QuadtreeNode& leaf) {
            leaf.singleBoxes.push_back(entry);
            return false;
        });
    }
}

void Quadtree::addGroup(const GeoBoxParts& box, int index, int owner) {
    for (int i = 0; i < box.count; ++i) {
        const IndexedBox entry{box.parts[i], index, owner};
        anyLeaf(GeoBoxParts{{entry.box}, 1}, [&entry](QuadtreeNode& leaf) {
            leaf.groupBoxes.push_back(entry);
            return false;
        });
    }
}

bool Quadtree::hitsOccupied(const GeoBoxParts& box) const {
    return anyLeaf(box, [&box](QuadtreeNode& leaf) {
        return std::any_of(leaf.occupiedBoxes.begin(), leaf.occupiedBoxes.end(),
                           [&box](const GenericBox& entry) { return overlapsParts(entry, box); });
    });
}

bool Quadtree::hitsAny(const GeoBoxParts& box) const {
    if (hitsOccupied(box)) {
        return true;
    }
    // Required by hitsEntry but dropped here; the owner 0 passed below is ignored because anyOwner
    // is true.
    int found = 0;
    return anyLeaf(box, [&box, &found](QuadtreeNode& leaf) {
        return hitsEntry(leaf.singleBoxes, box, 0, true, found) || hitsEntry(leaf.groupBoxes, box, 0, true, found);
    });
}

bool Quadtree::hitsSingle(const GeoBoxParts& box, int owner, int& found) const {
    return anyLeaf(box, [&](QuadtreeNode& leaf) { return hitsEntry(leaf.singleBoxes, box, owner, false, found); });
}

bool Quadtree::hitsGroup(const GeoBoxParts& box, int owner, int& found) const {
    return anyLeaf(box, [&](QuadtreeNode& leaf) { return hitsEntry(leaf.groupBoxes, box, owner, false, found); });
}

// Other owners' entries survive, so one text client can start its sweep again without disturbing
// the rest.
void Quadtree::resetSingles(int owner) {
    for (std::size_t i = 0; i < mNodesUsed; ++i) {
        std::erase_if(mPool[i].singleBoxes, [owner](const IndexedBox& entry) { return entry.owner == owner; });
    }
}

void Quadtree::resetGroups(int owner) {
    for (std::size_t i = 0; i < mNodesUsed; ++i) {
        std::erase_if(mPool[i].groupBoxes, [owner](const IndexedBox& entry) { return entry.owner == owner; });
    }
}

void Quadtree::addShape(int level, const GeoBoxParts& box, int index) {
    for (int i = 0; i < box.count; ++i) {
        anyLeaf(GeoBoxParts{{box.parts[i]}, 1}, [level, index](QuadtreeNode& leaf) {
            // The level is not checked and must lie in 0 to 7.
            leaf.shapeLevels[static_cast<std::size_t>(level)].push_back(index);
            return false;
        });
    }
}

void Quadtree::queryShapes(int level, const GeoBoxParts& box, std::vector<int>& found) const {
    // A leaf counts once even when both date-line parts overlap it.
    std::vector<const QuadtreeNode*> seen;
    anyLeaf(box, [&](QuadtreeNode& leaf) {
        if (std::find(seen.begin(), seen.end(), &leaf) == seen.end()) {
            seen.push_back(&leaf);
            const std::vector<int>& entries = leaf.shapeLevels[static_cast<std::size_t>(level)];
            // A shape stored in several of the visited leaves is appended once for each, so found
            // can hold duplicates.
            found.insert(found.end(), entries.begin(), entries.end());
        }
        return false;
    });
}
