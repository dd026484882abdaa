/*
 * Keeps each cell's parent and rank in a map; find shortens the chain it walked, and unite links
 * two roots.
 */
#include "weather/convective/DisjSets.h"

#include <vector>

// Adding a cell twice leaves its entry, and so its set, unchanged.
void DisjSets::makeSet(int cell) { mNodes.emplace(cell, std::make_pair(cell, 0)); }

int DisjSets::find(int cell) {
    int root = cell;
    while (mNodes.at(root).first != root) {
        root = mNodes.at(root).first;
    }
    // Iterative compression: a long chain must not deepen the stack.
    while (cell != root) {
        auto& parent = mNodes.at(cell).first;
        cell = parent;
        parent = root;
    }
    return root;
}

void DisjSets::unite(int a, int b) {
    const int ra = find(a);
    const int rb = find(b);
    if (ra == rb) {
        return;
    }
    auto& nodeA = mNodes.at(ra);
    auto& nodeB = mNodes.at(rb);
    if (nodeA.second < nodeB.second) {
        nodeA.first = rb;
    } else if (nodeA.second == nodeB.second) {
        // Only a tie deepens the tree, so only then does the rank grow.
        nodeA.first = rb;
        ++nodeB.second;
    } else {
        nodeB.first = ra;
    }
}
