/*
 * Sweeps over one layer until none of its boxes collide. A sweep enters the groups into the quad
 * tree first, then the ungrouped items, testing each against the boxes entered before it under the
 * same owner. The first collision merges two groups, extends one or founds a new one; the layer's
 * tree entries are then emptied and the sweep starts over, since positions and group indices may
 * have changed. mGrouped names the items that no longer stand alone.
 */
#include "Zava/Map/Declutter/TextProductGrouping.h"

#include "Zava/Map/Declutter/DeclutterGeometry.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Declutter/Quadtree.h"
#include "flightplan/geodesy/Geodesy.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>

namespace {
using zuz::modules::MAP;

bool isGroupType(int type) {
    return type == TextProductGrouping::GROUP_TYPE || type == TextProductGrouping::MIXED_GROUP_TYPE;
}

// A plain mean of the longitudes 179 and -179 would be 0, on the far side of the earth, so b's
// longitude is aligned with a's first. The weights must not add up to 0.
LatLon weightedMean(const LatLon& a, double weightA, const LatLon& b, double weightB) {
    const double sum = weightA + weightB;
    return LatLon((a.latitude * weightA + b.latitude * weightB) / sum,
                  (a.longitude * weightA + alignLongitude(a.longitude, b.longitude) * weightB) / sum);
}

// Keeps the list sorted and free of duplicates, as the binary searches here need; the list must be
// sorted on entry.
void insertSorted(std::vector<std::int32_t>& list, std::int32_t value) {
    const auto at = std::lower_bound(list.begin(), list.end(), value);
    if (at == list.end() || *at != value) {
        list.insert(at, value);
    }
}
}  // namespace

TextProductGrouping::TextProductGrouping(Quadtree& tree, const GenericBox& viewBox, int owner,
                                         std::vector<float>* vertices)
    : mTree(tree), mViewBox(viewBox), mOwner(owner), mVertices(vertices) {}

// The owner's tree entries and visibleSingles are not cleared before the first sweep, so both must
// be empty on entry. Each change lowers the number of groups plus ungrouped items by one, which is
// why the loop ends.
void TextProductGrouping::run(DeclutterTextClient& client) {
    client.groups->clear();
    mGrouped.clear();
    do {
        if (mVertices != nullptr) {
            // Drops the outlines of an abandoned sweep, so the debug grid shows just the last one.
            mVertices->clear();
        }
    } while (sweep(client));
}

std::optional<GeoBoxParts> TextProductGrouping::takingPart(const Zava::TextProductSymbol& symbol) const {
    const Bounds hit = symbol.getHitBox();
    GenericBox screen{hit.left, hit.right, hit.bottom, hit.top};
    if (isGroupType(symbol.getSymbolType())) {
        // Groups claim an extra margin of an eighth of their height on all sides: a box 80 pixels
        // high grows by 10 each way and catches neighbours sooner.
        const double grow = (screen.max1 - screen.min1) / 8;
        screen = GenericBox{screen.min0 - grow, screen.max0 + grow, screen.min1 - grow, screen.max1 + grow};
    }
    if (!screen.overlaps(mViewBox)) {
        // A symbol outside the view neither collides nor gets listed as visible.
        return std::nullopt;
    }
    return DeclutterGeometry::toGeo(screen);
}

void TextProductGrouping::store(const GeoBoxParts& box) {
    if (mVertices != nullptr) {
        for (int i = 0; i < box.count; ++i) {
            DeclutterIndex::appendOutline(*mVertices, box.parts[i]);
        }
    }
}

bool TextProductGrouping::sweep(DeclutterTextClient& client) {
    std::vector<TextProductGroup>& groups = *client.groups;
    // Groups go in before items, so an item that touches a group joins it instead of pairing up
    // with another item.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::optional<GeoBoxParts> box = takingPart(*groups[g].symbol);
        if (!box) {
            continue;
        }
        int h = 0;
        if (mTree.hitsGroup(*box, mOwner, h)) {
            merge(client, g, static_cast<std::size_t>(h));
            return true;
        }
        mTree.addGroup(*box, static_cast<int>(g), mOwner);
        store(*box);
    }
    const std::vector<Zava::TextProductSymbol*>& symbols = *client.symbols;
    for (std::size_t item = 0; item < symbols.size(); ++item) {
        const auto u = static_cast<std::int32_t>(item);
        if (std::binary_search(mGrouped.begin(), mGrouped.end(), u)) {
            continue;
        }
        const std::optional<GeoBoxParts> box = takingPart(*symbols[item]);
        if (!box) {
            continue;
        }
        int h = 0;
        if (mTree.hitsGroup(*box, mOwner, h)) {
            if (h >= 0 && static_cast<std::size_t>(h) < groups.size()) {
                addToGroup(client, u, static_cast<std::size_t>(h));
                return true;
            }
            ZUZ_LOG(zuz::LOG_WARN, MAP, "Decluttering: collideWithIndex for multipleTextProducts is out of range.");
            continue;
        }
        if (mTree.hitsSingle(*box, mOwner, h)) {
            if (h >= 0 && static_cast<std::size_t>(h) < symbols.size()) {
                newGroup(client, h, u);
                return true;
            }
            ZUZ_LOG(zuz::LOG_WARN, MAP, "Decluttering: collideWithIndex for textProducts is out of range.");
            continue;
        }
        mTree.addSingle(*box, u, mOwner);
        store(*box);
        client.visibleSingles->push_back(u);
    }
    return false;
}

void TextProductGrouping::merge(DeclutterTextClient& client, std::size_t g, std::size_t h) {
    std::vector<TextProductGroup>& groups = *client.groups;
    // The members and the position are taken before the erasures below destroy both old symbols.
    std::vector<std::int32_t> members = groups[g].members;
    members.insert(members.end(), groups[h].members.begin(), groups[h].members.end());
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    const LatLon position = weightedMean(groups[g].symbol->getPosition(), 1.0, groups[h].symbol->getPosition(), 1.0);
    // The larger index goes first, since erasing the smaller one would shift the other: for 1 and
    // 3, erase 3, then 1.
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(std::max(g, h)));
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(std::min(g, h)));
    // Braced initialisers run left to right, so the symbol is made from the members before they
    // are moved away.
    TextProductGroup group{client.makeGroupSymbol(members), std::move(members)};
    group.symbol->placeGroup(position, &group.members, client.symbols);
    groups.push_back(std::move(group));
    changed(client);
}

void TextProductGrouping::addToGroup(DeclutterTextClient& client, std::int32_t u, std::size_t h) {
    TextProductGroup& group = (*client.groups)[h];
    insertSorted(mGrouped, u);
    // The symbol may have reordered its members for drawing, while insertSorted needs them in
    // order.
    std::sort(group.members.begin(), group.members.end());
    insertSorted(group.members, u);
    // Equal weights whatever the group's size: a group at latitude 50 joined by an item at 52
    // moves to 51.
    const LatLon position =
        weightedMean((*client.symbols)[static_cast<std::size_t>(u)]->getPosition(), 1.0, group.symbol->getPosition(), 1.0);
    group.symbol->placeGroup(position, &group.members, client.symbols);
    changed(client);
}

void TextProductGrouping::newGroup(DeclutterTextClient& client, std::int32_t h, std::int32_t u) {
    insertSorted(mGrouped, h);
    insertSorted(mGrouped, u);
    std::vector<std::int32_t> members{std::min(h, u), std::max(h, u)};
    const Zava::TextProductSymbol& symbolU = *(*client.symbols)[static_cast<std::size_t>(u)];
    const Zava::TextProductSymbol& symbolH = *(*client.symbols)[static_cast<std::size_t>(h)];
    TextProductGroup group{client.makeGroupSymbol(members), std::move(members)};
    LatLon position;
    // The layer's own items can already be group symbols. Their declutter weights then pull the
    // centre: weights 3 and 1 at latitudes 40 and 44 give 41. One mixed symbol is enough to make
    // the result mixed.
    if (isGroupType(symbolU.getSymbolType())) {
        position = weightedMean(symbolU.getPosition(), symbolU.getDeclutterWeight(), symbolH.getPosition(),
                                symbolH.getDeclutterWeight());
        const bool mixed =
            symbolU.getSymbolType() == MIXED_GROUP_TYPE || symbolH.getSymbolType() == MIXED_GROUP_TYPE;
        group.symbol->setSymbolType(mixed ? MIXED_GROUP_TYPE : GROUP_TYPE);
    } else {
        position = weightedMean(symbolU.getPosition(), 1.0, symbolH.getPosition(), 1.0);
    }
    group.symbol->placeGroup(position, &group.members, client.symbols);
    client.groups->push_back(std::move(group));
    changed(client);
}

// Has to follow each change of the groups, because tree entries hold indices into the old list.
// The next sweep fills the tree and visibleSingles again.
void TextProductGrouping::changed(DeclutterTextClient& client) {
    mTree.resetSingles(mOwner);
    mTree.resetGroups(mOwner);
    client.visibleSingles->clear();
}
