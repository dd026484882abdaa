#pragma once

#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/Terrain/ShapefileOutline.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class DeclutterIndex;

/// Country borders from eight shapefiles of rising detail, "Shapefile_01" to
/// "Shapefile_08". The level follows the nautical miles across the screen;
/// only the outlines whose boxes the index finds near the view become line
/// segments, and only after a move or a zoom change.
class LayerShapeFiles : public Layer {
public:
    static constexpr int LEVELS = 8;
    static constexpr const char* FOLDER = "Data/Map/Shapefiles/";

    /// Reads "Shapefile_01" and every further level that the display reaches
    /// at the closest zoom, and stores their boxes in the index, which must
    /// outlive the layer. folder is relative to the resource folder, or absolute.
    LayerShapeFiles(std::string name, double zoom, DeclutterIndex& index, const std::string& folder = FOLDER);

    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    bool reportsChanges() const override { return true; }
    /// Chooses the level; the zoom itself is not kept.
    void setZoom(double zoom) override;
    void onMoveStart() override;

    /// The level for the miles across the screen: a threshold itself takes the coarser level.
    static int levelForMiles(double miles);
    static std::string fileName(int level);

    int getLevel() const { return mLevel; }
    bool isLevelLoaded(int level) const { return mLoaded[static_cast<std::size_t>(level)]; }
    const std::vector<std::unique_ptr<ShapefileOutline>>& getOutlines(int level) const {
        return mOutlines[static_cast<std::size_t>(level)];
    }
    const std::vector<int>& getVisibleShapes(int level) const { return mVisibleShapes[static_cast<std::size_t>(level)]; }
    /// The line segments of the last rebuild, four floats each.
    const std::vector<float>& getSegments() const { return mSegments; }
    int getRebuildCount() const { return mRebuilds; }

private:
    void loadLevel(int level, const std::string& folder);
    void rebuild(const LatLonBox& visible);
    void drawSegments(float longitudeShift);

    DeclutterIndex& mIndex;
    // Set at start so that the first frame builds its segments without waiting for a move.
    bool mDirty = true;
    int mLevel = 0;
    int mRebuilds = 0;
    std::array<bool, LEVELS> mLoaded{};
    std::array<std::vector<int>, LEVELS> mVisibleShapes;
    std::array<std::vector<std::unique_ptr<ShapefileOutline>>, LEVELS> mOutlines;
    std::vector<float> mSegments;
};
