#pragma once

#include <map>
#include <utility>

/// Disjoint sets over cell indexes (row x width + column), with path compression and
/// union by rank. Only cells added by makeSet take part.
class DisjSets {
public:
    void makeSet(int cell);
    bool contains(int cell) const { return mNodes.count(cell) != 0; }
    /// The root of the cell's set; the cell must have been added.
    int find(int cell);
    void unite(int a, int b);

private:
    /// Cell index to (parent, rank).
    std::map<int, std::pair<int, int>> mNodes;
};
