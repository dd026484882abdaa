#pragma once

#include "Zava/Map/Declutter/DeclutterClient.h"
#include "Zava/Map/Declutter/DeclutterDebugGrid.h"
#include "Zava/Map/Declutter/DeclutterTextClient.h"
#include "Zava/Map/Declutter/Quadtree.h"
#include "Zava/Map/IDeclutterIndex.h"

#include <array>
#include <map>
#include <string>
#include <vector>

/// Decides at each pass which point symbols and labels are drawn so that none
/// overlap, after grouping colliding text-product symbols. Layers register
/// clients; the index fills their output vectors. Boxes are kept geographic in
/// a quad tree, which also indexes shape bounding boxes on eight levels.
/// GUI thread only.
class DeclutterIndex final : public IDeclutterIndex {
public:
    enum GridKind { SYMBOLS_GRID = 0, TEXT_PRODUCTS_GRID = 1, SHAPES_GRID = 2, NODES_GRID = 3 };
    static constexpr int SHAPE_LEVELS = QuadtreeNode::SHAPE_LEVELS;

    DeclutterIndex();

    int addClient(const DeclutterClient& client);
    void setClientEnabled(int index, bool enabled);
    int addTextClient(DeclutterTextClient client);
    void setTextClientEnabled(int index, bool enabled);
    /// Forgets a client's vectors, for a layer that goes before its index; the number stays taken.
    void releaseClient(int index);
    void releaseTextClient(int index);
    void update(const LatLonBox& visible) override;

    /// Each box as (latitude min, longitude min, latitude max, longitude max).
    void addShapeBoxes(int level, const std::vector<const std::array<double, 4>*>& boxes);
    /// Appends the shapes stored on the level in every leaf the box (ordered as above) overlaps.
    void queryShapes(int level, const std::array<double, 4>& box, std::vector<int>& found);

    void registerDebugGrid(const DeclutterDebugGrid& grid, const std::string& name);
    void setDebugGridEnabled(const std::string& name, bool enabled);

    double getDegreesPerPixel() const { return mDegreesPerPixel; }
    const Quadtree& getQuadtree() const { return mQuadtree; }
    const std::map<std::string, int>& getLabelMemory() const { return mLabelMemory; }

    /// Appends a box outline as four (longitude, latitude) segments.
    static void appendOutline(std::vector<float>& vertices, const GenericBox& box);
    /// The outlines of the tree's nodes, the same for every index.
    static const std::vector<float>& nodeOutlines();
    static const std::vector<float>& shapeOutlines(int level);

    static constexpr double VIEW_MARGIN_PX = 60.0;

private:
    /// The grid of that kind when registered and enabled.
    DeclutterDebugGrid* activeGrid(int kind);
    void placeClient(const DeclutterClient& client);
    /// The geographic symbol box when it fits.
    bool fitSymbol(const DeclutterClient& client, int item, GeoBoxParts& symbolBox) const;
    bool placeLabel(const DeclutterClient& client, int item, GeoBoxParts& symbolBox, bool& detailOff,
                    std::pair<double, double>& offset, GeoBoxParts& labelBox);
    void addOccupied(const GeoBoxParts& box);

    double mDegreesPerPixel = 0.0;
    GenericBox mViewBox;
    Quadtree mQuadtree;
    std::vector<DeclutterClient> mClients;
    std::map<std::string, int> mLabelMemory;
    std::vector<DeclutterTextClient> mTextClients;
    std::map<int, DeclutterDebugGrid> mDebugGrids;
};
