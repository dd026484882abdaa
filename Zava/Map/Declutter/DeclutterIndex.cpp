/*
 * Decides which symbols and labels of the registered layers can be shown without covering each
 * other. Each pass of update empties the tree and the output lists, then lets the enabled text
 * clients and after them the symbol clients claim space. A symbol client's items are placed one by
 * one: what is placed is entered in the tree as occupied, and later items must keep clear of it.
 * Boxes are compared in degrees, after a clip against the view in pixels. Shape boxes take a
 * separate path by level, and debug grids receive outlines of what the index holds.
 */
#include "Zava/Map/Declutter/DeclutterIndex.h"

#include "Zava/Map/Declutter/DeclutterGeometry.h"
#include "Zava/Map/Declutter/TextProductGrouping.h"
#include "Zava/Map/MapManager.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "framework/display/DisplayScale.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>

namespace {
using zuz::modules::MAP;

// Shared by all indexes of the process. The last queried level is kept here too, so that the
// shapes grid can be filled when it is switched on later.
struct ProcessOutlines {
    std::vector<float> nodes;
    std::array<std::vector<float>, QuadtreeNode::SHAPE_LEVELS> shapeLevels;
    int lastQueriedLevel = 0;
};

ProcessOutlines& outlines() {
    static ProcessOutlines lists;
    return lists;
}

int gridKind(const std::string& name) {
    // The position of a name is its grid kind, so the order here must agree with the grid
    // constants used below.
    static const std::array<const char*, 4> names{"Symbols bboxes grid", "Text products bboxes grid",
                                                  "Shapefiles bboxes grid", "Quad tree nodes"};
    for (std::size_t kind = 0; kind < names.size(); ++kind) {
        if (name == names[kind]) {
            return static_cast<int>(kind);
        }
    }
    ZUZ_LOG(zuz::LOG_WARN, MAP, "Unknown decluttering layer " << name);
    return -1;
}

bool validLevel(int level) {
    return level >= 0 && level < QuadtreeNode::SHAPE_LEVELS;
}

GeoBoxParts shapeBox(const std::array<double, 4>& box) {
    // The array holds south, west, north, east, while the box wants both latitudes first: {40,
    // -10, 50, 5} becomes latitudes 40 to 50 and longitudes -10 to 5.
    return GeoBoxParts::split(GenericBox{box[0], box[2], box[1], box[3]});
}
}  // namespace

DeclutterIndex::DeclutterIndex() {
    // Every tree divides the same world into the same nodes: their outlines are kept once, not
    // once more for each index the process builds.
    if (outlines().nodes.empty()) {
        mQuadtree.forEachNode([](const QuadtreeNode& node) { appendOutline(outlines().nodes, node.box); });
    }
}

int DeclutterIndex::addClient(const DeclutterClient& client) {
    mClients.push_back(client);
    // The index stays valid because entries are never erased. It also sets the priority, as update
    // serves higher indexes first.
    return static_cast<int>(mClients.size()) - 1;
}

void DeclutterIndex::setClientEnabled(int index, bool enabled) {
    mClients.at(static_cast<std::size_t>(index)).enabled = enabled;
}

int DeclutterIndex::addTextClient(DeclutterTextClient client) {
    mTextClients.push_back(std::move(client));
    return static_cast<int>(mTextClients.size()) - 1;
}

void DeclutterIndex::setTextClientEnabled(int index, bool enabled) {
    mTextClients.at(static_cast<std::size_t>(index)).enabled = enabled;
}

void DeclutterIndex::releaseClient(int index) {
    // The slot is blanked rather than erased, which would shift the indexes other layers hold. A
    // blank client is disabled and has no output lists, so update passes over it.
    mClients.at(static_cast<std::size_t>(index)) = DeclutterClient{};
}

void DeclutterIndex::releaseTextClient(int index) {
    mTextClients.at(static_cast<std::size_t>(index)) = DeclutterTextClient{};
}

void DeclutterIndex::appendOutline(std::vector<float>& vertices, const GenericBox& box) {
    const auto latMin = static_cast<float>(box.min0);
    const auto latMax = static_cast<float>(box.max0);
    const auto lonMin = static_cast<float>(box.min1);
    const auto lonMax = static_cast<float>(box.max1);
    // Sixteen floats per box: the bottom, left, top and right edges, each as two points with
    // longitude before latitude.
    vertices.insert(vertices.end(), {lonMin, latMin, lonMax, latMin, lonMin, latMin, lonMin, latMax,
                                     lonMin, latMax, lonMax, latMax, lonMax, latMax, lonMax, latMin});
}

const std::vector<float>& DeclutterIndex::nodeOutlines() {
    return outlines().nodes;
}

const std::vector<float>& DeclutterIndex::shapeOutlines(int level) {
    return outlines().shapeLevels.at(static_cast<std::size_t>(level));
}

DeclutterDebugGrid* DeclutterIndex::activeGrid(int kind) {
    const auto found = mDebugGrids.find(kind);
    // Callers use the vertices without a further check, so a grid lacking them counts as inactive.
    if (found == mDebugGrids.end() || !found->second.enabled || found->second.vertices == nullptr) {
        return nullptr;
    }
    return &found->second;
}

void DeclutterIndex::update(const LatLonBox& visible) {
    if (DeclutterDebugGrid* grid = activeGrid(SYMBOLS_GRID)) {
        grid->vertices->clear();
    }
    const bool anyEnabled =
        std::any_of(mClients.begin(), mClients.end(), [](const DeclutterClient& c) { return c.enabled; }) ||
        std::any_of(mTextClients.begin(), mTextClients.end(), [](const DeclutterTextClient& c) { return c.enabled; });
    // With nothing enabled the pass ends here, and the clients' output lists keep what the last
    // pass wrote.
    if (!anyEnabled) {
        return;
    }
    mQuadtree.reset();
    for (const DeclutterClient& client : mClients) {
        // Disabled clients are emptied too, so they show nothing stale. The first list stands for
        // all three: a client that sets it must set the other two as well.
        if (client.visibleItems != nullptr) {
            client.visibleItems->clear();
            client.labelledItems->clear();
            client.labelOffsets->clear();
        }
    }
    for (const DeclutterTextClient& client : mTextClients) {
        if (client.visibleSingles != nullptr) {
            client.visibleSingles->clear();
        }
    }
    // Sixty miles make one degree: 600 miles across a screen of 1000 pixels give 0.01 degrees per
    // pixel.
    mDegreesPerPixel =
        DrawManager::getMilesPerScreenWidth(MapManager::getZoom()) / 60.0 / MapManager::getScreenWidth();
    const double margin = VIEW_MARGIN_PX / DisplayScale::getInstance().getScaleRatio() *
                          MapManager::getDegreesPerPixel();
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    MapManager::latLonToScreen(visible.south - margin, visible.west - margin, x0, y0);
    MapManager::latLonToScreen(visible.north + margin, visible.east + margin, x1, y1);
    mViewBox = GenericBox{x0, x1, y0, y1};

    DeclutterDebugGrid* textGrid = activeGrid(TEXT_PRODUCTS_GRID);
    // Counts down so that the client registered last is served first. The test comes before the
    // decrement takes effect in the body, so the unsigned index stops at 0 without wrapping.
    for (std::size_t i = mTextClients.size(); i-- > 0;) {
        if (mTextClients[i].enabled) {
            TextProductGrouping(mQuadtree, mViewBox, static_cast<int>(i),
                                textGrid != nullptr ? textGrid->vertices : nullptr)
                .run(mTextClients[i]);
        }
    }
    // Symbol clients run after the text clients, again from the last registered to the first, so a
    // later layer wins a contested place over an earlier one.
    for (std::size_t i = mClients.size(); i-- > 0;) {
        if (mClients[i].enabled) {
            placeClient(mClients[i]);
        }
    }
}

void DeclutterIndex::addOccupied(const GeoBoxParts& box) {
    mQuadtree.addOccupied(box);
    if (DeclutterDebugGrid* grid = activeGrid(SYMBOLS_GRID)) {
        for (int i = 0; i < box.count; ++i) {
            appendOutline(*grid->vertices, box.parts[i]);
        }
    }
}

bool DeclutterIndex::fitSymbol(const DeclutterClient& client, int item, GeoBoxParts& symbolBox) const {
    GenericBox screen;
    client.getSymbolBox(item, screen);
    // Clipping happens in pixels before the conversion; an item outside the view leaves symbolBox
    // unset.
    if (client.clipToView && !screen.overlaps(mViewBox)) {
        return false;
    }
    symbolBox = DeclutterGeometry::toGeo(screen);
    return !mQuadtree.hitsAny(symbolBox);
}

// Items are placed greedily in item order: an earlier item keeps its place even if that hides
// several later ones.
void DeclutterIndex::placeClient(const DeclutterClient& client) {
    const auto count = static_cast<int>(client.itemPositions->size());
    for (int item = 0; item < count; ++item) {
        if (client.setSymbolDetail) {
            // The last pass may have left the detail off, so each item starts again from its full
            // symbol.
            client.setSymbolDetail(item, true);
        }
        GeoBoxParts symbolBox;
        const bool fits = fitSymbol(client, item, symbolBox);
        bool detailOff = false;
        bool labelled = false;
        std::pair<double, double> offset;
        GeoBoxParts labelBox;
        if (fits && client.labelsEnabled()) {
            labelled = placeLabel(client, item, symbolBox, detailOff, offset, labelBox);
        }
        // The label found no place even beside the smaller symbol, so the detail returns and the
        // box is measured again to match what is drawn. No new fit test is needed: the full symbol
        // passed above, and nothing has entered the tree since.
        if (client.setSymbolDetail && detailOff && !labelled) {
            client.setSymbolDetail(item, true);
            GenericBox screen;
            client.getSymbolBox(item, screen);
            symbolBox = DeclutterGeometry::toGeo(screen);
        }
        if (!fits) {
            continue;
        }
        addOccupied(symbolBox);
        client.visibleItems->push_back(item);
        if (labelled) {
            addOccupied(labelBox);
            // Item and offset are pushed together, so both lists stay parallel.
            client.labelledItems->push_back(item);
            client.labelOffsets->push_back(offset);
        }
    }
}

// Tries the corners around the symbol and takes the first free one. It changes neither the tree
// nor the output lists, which is left to placeClient; on failure detailOff tells the caller to
// restore the symbol.
bool DeclutterIndex::placeLabel(const DeclutterClient& client, int item, GeoBoxParts& symbolBox, bool& detailOff,
                                std::pair<double, double>& offset, GeoBoxParts& labelBox) {
    constexpr int ATTEMPTS = 5;
    const double k = mDegreesPerPixel;
    const auto& [lat, lon] = (*client.itemPositions)[static_cast<std::size_t>(item)];
    const bool keep = client.keepLabelPositions && client.keepLabelPositions();
    int keptType = 0;
    if (keep) {
        const auto remembered = mLabelMemory.find(client.getItemName(item));
        // An item without a remembered place is tried above right only.
        keptType = remembered != mLabelMemory.end() ? remembered->second : 0;
    }
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        // After two failures the symbol gives up its optional part, which may make room for the
        // label. The smaller symbol must pass the fit test itself before its box replaces the full
        // one.
        if (attempt == 2 && client.setSymbolDetail && client.setSymbolDetail(item, false)) {
            detailOff = true;
            GeoBoxParts smaller;
            if (!fitSymbol(client, item, smaller)) {
                return false;
            }
            symbolBox = smaller;
        }
        // With kept positions all attempts use the same corner, and what can change between them
        // is the symbol's detail.
        const int type = keep ? keptType : attempt;
        double w = 0.0;
        double h = 0.0;
        double s = 0.0;
        double gapAbove = 0.0;
        double gapBelow = 0.0;
        client.getLabelMetrics(item, w, h, s, gapAbove, gapBelow);
        const double a = s / 2;
        gapAbove = gapAbove == 0.0 ? a : gapAbove;
        gapBelow = gapBelow == 0.0 ? a : gapBelow;
        double x = a;
        double y = a;
        // Offsets lead from the item to the label's lower-left corner, with y upwards. For a label
        // of 40 by 12, a symbol of 20 and default gaps, the corners are (10, 10), (-50, 10), (10,
        // -22) and (-50, -22). The fifth attempt keeps half the symbol size both ways, ignoring
        // the gap above.
        switch (type) {
            case 0: x = a; y = gapAbove; break;
            case 1: x = -w - a; y = gapAbove; break;
            case 2: x = a; y = -h - gapBelow; break;
            case 3: x = -w - a; y = -h - gapBelow; break;
            default: break;
        }
        // Shrunk by two pixels at top and bottom and one at each side, so neighbouring labels may touch.
        const GeoBoxParts box = GeoBoxParts::split(
            GenericBox{lat + y * k + 2 * k, lat + (y + h) * k - 2 * k, lon + x * k + k, lon + (x + w) * k - k});
        // The item's own symbol is compared separately because it is not in the tree yet.
        if (!box.overlaps(symbolBox) && !mQuadtree.hitsOccupied(box)) {
            if (client.rememberLabelPositions) {
                // The place taken, not the attempt: a kept position must stay where it is.
                mLabelMemory[client.getItemName(item)] = type;
            }
            offset = {x, y};
            labelBox = box;
            return true;
        }
    }
    return false;
}

void DeclutterIndex::addShapeBoxes(int level, const std::vector<const std::array<double, 4>*>& boxes) {
    if (!validLevel(level)) {
        return;
    }
    std::vector<float>& levelOutlines = outlines().shapeLevels[static_cast<std::size_t>(level)];
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const GeoBoxParts box = shapeBox(*boxes[i]);
        // A shape is known by its position in this call's list, so both parts of a box split at
        // the date line carry the same number.
        mQuadtree.addShape(level, box, static_cast<int>(i));
        for (int part = 0; part < box.count; ++part) {
            appendOutline(levelOutlines, box.parts[part]);
        }
    }
}

void DeclutterIndex::queryShapes(int level, const std::array<double, 4>& box, std::vector<int>& found) {
    if (!validLevel(level)) {
        return;
    }
    mQuadtree.queryShapes(level, shapeBox(box), found);
    // The outlines are copied only when the level changes, which spares a full copy at each query.
    if (level != outlines().lastQueriedLevel) {
        if (DeclutterDebugGrid* grid = activeGrid(SHAPES_GRID)) {
            *grid->vertices = outlines().shapeLevels[static_cast<std::size_t>(level)];
        }
    }
    outlines().lastQueriedLevel = level;
}

void DeclutterIndex::registerDebugGrid(const DeclutterDebugGrid& grid, const std::string& name) {
    const int kind = gridKind(name);
    if (kind < 0) {
        return;
    }
    mDebugGrids[kind] = grid;
    // The nodes never change, so this one copy is enough; the other grids are filled while they
    // are enabled.
    if (kind == NODES_GRID && grid.vertices != nullptr) {
        *grid.vertices = outlines().nodes;
    }
}

void DeclutterIndex::setDebugGridEnabled(const std::string& name, bool enabled) {
    const int kind = gridKind(name);
    // An unknown name gives -1, which is never registered, so the search finds nothing.
    const auto found = mDebugGrids.find(kind);
    if (found == mDebugGrids.end()) {
        return;
    }
    found->second.enabled = enabled;
    // Filled at once, because queryShapes would not copy the outlines until the level changes.
    if (kind == SHAPES_GRID && enabled && found->second.vertices != nullptr) {
        *found->second.vertices = outlines().shapeLevels[static_cast<std::size_t>(outlines().lastQueriedLevel)];
    }
}
