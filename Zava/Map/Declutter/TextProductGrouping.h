#pragma once

#include "Zava/Map/Declutter/DeclutterTextClient.h"
#include "Zava/Map/Declutter/GenericBox.h"

#include <cstdint>
#include <optional>
#include <vector>

class Quadtree;

/// Replaces colliding text-product symbols of one layer by group symbols and
/// grows or merges the groups until no two shown boxes of the layer overlap.
/// Each change restarts the sweep over the layer's groups and items.
class TextProductGrouping {
public:
    /// owner: the text client's number in the tree's entries; vertices: the
    /// debug grid's outline list, or none.
    TextProductGrouping(Quadtree& tree, const GenericBox& viewBox, int owner, std::vector<float>* vertices);

    void run(DeclutterTextClient& client);

    static constexpr int GROUP_TYPE = 300;
    static constexpr int MIXED_GROUP_TYPE = 301;

private:
    /// One sweep; true when it changed the groups.
    bool sweep(DeclutterTextClient& client);
    /// The symbol's geographic box when its screen box takes part in the pass.
    std::optional<GeoBoxParts> takingPart(const Zava::TextProductSymbol& symbol) const;
    void store(const GeoBoxParts& box);
    void merge(DeclutterTextClient& client, std::size_t g, std::size_t h);
    void addToGroup(DeclutterTextClient& client, std::int32_t u, std::size_t h);
    void newGroup(DeclutterTextClient& client, std::int32_t h, std::int32_t u);
    void changed(DeclutterTextClient& client);

    Quadtree& mTree;
    GenericBox mViewBox;
    int mOwner;
    std::vector<float>* mVertices;
    std::vector<std::int32_t> mGrouped;
};
