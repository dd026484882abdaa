/*
 * Draws border lines from outlines stored at several levels of detail. The constructor reads the
 * levels the display can reach and gives their boxes to the index; zoom and move events then
 * merely choose a level and set mDirty. The next visible draw does the work: rebuild queries the
 * index for the current level and flattens the outlines it finds into mSegments, which later
 * frames reuse until the next event. Shape numbers are positions in that level's outline list, so
 * the list must keep its order after loading.
 */
#include "Zava/Map/Layers/LayerShapeFiles.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/DrawManager.h"
#include "flightplan/geodesy/LatLonBox.h"

#include <GL/gl.h>

#include <algorithm>
#include <limits>

namespace {

/// The level k is used below THRESHOLDS[k] nautical miles across the screen.
constexpr std::array<double, LayerShapeFiles::LEVELS> THRESHOLDS = {
    std::numeric_limits<double>::infinity(), 6000, 3000, 2000, 1500, 750, 300, 150};

}  // namespace

LayerShapeFiles::LayerShapeFiles(std::string name, double zoom, DeclutterIndex& index, const std::string& folder)
    : Layer(std::move(name)), mIndex(index) {
    // The last zoom level gives the fewest miles across the screen. If that were 200, levels 0 to
    // 6 would be read, as 200 is below 300 but not below 150.
    const double closest = DrawManager::getMilesPerScreenWidth(DrawManager::getZoomLevelCount() - 1);
    const std::string resolved = resourcePath(folder);
    for (int level = 0; level < LEVELS; ++level) {
        // A level the display never reaches is not read at all.
        if (level == 0 || closest < THRESHOLDS[static_cast<std::size_t>(level)]) {
            loadLevel(level, resolved);
        }
    }
    mLevel = levelForMiles(DrawManager::getMilesPerScreenWidth(zoom));
}

// Works because the thresholds fall from level to level, so the first one not passed ends the
// search. 1800 miles is below 6000, 3000 and 2000 but not 1500, which gives level 3; exactly 2000
// stops at level 2.
int LayerShapeFiles::levelForMiles(double miles) {
    int level = 0;
    while (level + 1 < LEVELS && miles < THRESHOLDS[static_cast<std::size_t>(level + 1)]) {
        ++level;
    }
    return level;
}

std::string LayerShapeFiles::fileName(int level) {
    return "Shapefile_0" + std::to_string(level + 1);  // levels 0..7: "Shapefile_01".."Shapefile_08"
}

void LayerShapeFiles::loadLevel(int level, const std::string& folder) {
    auto& outlines = mOutlines[static_cast<std::size_t>(level)];
    readShapefileOutlines(folder, fileName(level), "shp", outlines);
    std::vector<std::array<double, 4>> boxes;
    boxes.reserve(outlines.size());
    // The boxes keep the order of the outlines, so a shape number from the index also finds its
    // outline. The south, west, north, east order is the one rebuild uses for its query.
    for (const auto& outline : outlines) {
        boxes.push_back({outline->box.south, outline->box.west, outline->box.north, outline->box.east});
    }
    // The pointers are taken once boxes is complete, so no later growth can move their targets.
    // They are valid only until this function returns.
    std::vector<const std::array<double, 4>*> pointers;
    pointers.reserve(boxes.size());
    for (const auto& box : boxes) {
        pointers.push_back(&box);
    }
    mIndex.addShapeBoxes(level, pointers);
    mLoaded[static_cast<std::size_t>(level)] = true;
}

void LayerShapeFiles::setZoom(double zoom) {
    mLevel = levelForMiles(DrawManager::getMilesPerScreenWidth(zoom));
    mDirty = true;
}

void LayerShapeFiles::onMoveStart() {
    mDirty = true;
}

void LayerShapeFiles::rebuild(const LatLonBox& visible) {
    auto& shapes = mVisibleShapes[static_cast<std::size_t>(mLevel)];
    shapes.clear();
    mIndex.queryShapes(mLevel, {visible.south, visible.west, visible.north, visible.east}, shapes);
    // unique removes only neighbouring duplicates, so the numbers are sorted first: 7, 3, 7
    // becomes 3, 7. A shape left in twice would have its segments stored and drawn twice.
    std::sort(shapes.begin(), shapes.end());
    shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());

    const auto& outlines = mOutlines[static_cast<std::size_t>(mLevel)];
    std::size_t needed = 0;
    for (const int shape : shapes) {
        // Three points are six floats and make two segments of four floats, 2 * (6 - 2) = 8. The
        // max keeps an empty outline from giving a negative count.
        needed += 2 * static_cast<std::size_t>(std::max(0, outlines[static_cast<std::size_t>(shape)]->floatCount() - 2));
    }
    // Reused unless too small or more than twice too large.
    if (mSegments.capacity() < needed || mSegments.capacity() > 2 * needed) {
        // clear would keep the capacity; swapping with an empty temporary frees the old buffer
        // before the new one is reserved.
        std::vector<float>().swap(mSegments);
        mSegments.reserve(needed);
    }
    mSegments.clear();
    for (const int shape : shapes) {
        const std::vector<float>& v = outlines[static_cast<std::size_t>(shape)]->vertices;
        // Segments are independent, so each inner point is stored twice, as an end and as the next
        // start. No closing segment is added: a ring closes only if its last point repeats the
        // first.
        for (std::size_t k = 0; k + 3 < v.size(); k += 2) {
            mSegments.insert(mSegments.end(), {v[k], v[k + 1], v[k + 2], v[k + 3]});
        }
    }
    ++mRebuilds;
}

void LayerShapeFiles::draw(const LatLonBox& visible, const MapViewport&) {
    if (!isVisible()) {
        return;
    }
    // A hidden layer returns before this and stays dirty, so it rebuilds when it is next shown.
    if (mDirty) {
        rebuild(visible);
        mDirty = false;
    }
    if (mSegments.empty()) {
        return;
    }
    glState->setBlendMode(0);
    glLineWidth(1.0f);
    glState->usePlainColorShader();
    drawSegments(0.0f);
    // The world copy on the side the view leans to fills the area beyond the antimeridian.
    const double centre = visible.centerLongitude();
    if (centre < 0.0) {
        drawSegments(-360.0f);
    } else if (centre > 0.0) {
        // With the view centred on 170, a border at longitude -175 is drawn again at 185, just
        // past the antimeridian.
        drawSegments(360.0f);
    }
}

void LayerShapeFiles::drawSegments(float longitudeShift) {
    PlainColorShader& shader = *glState->getPlainColorShader();
    const bool shifted = longitudeShift != 0.0f;
    if (shifted) {
        // The shift is applied to a copy of the matrix, so the same segments serve both world
        // copies unchanged.
        Matrix4 matrix = glState->getModelViewMatrix();
        matrix.translate(longitudeShift, 0.0f, 0.0f);
        glState->pushModelViewMatrix(matrix);
    }
    shader.drawLines(mSegments.data(), static_cast<int>(mSegments.size()), MapColors::countryBorders.data());
    if (shifted) {
        glState->popModelViewMatrix();
    }
}
