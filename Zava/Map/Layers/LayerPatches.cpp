/*
 * Draws gridded tiles as textured quads and reuses a kept picture of them while nothing changes. A
 * draw either shows that picture, draws the tiles straight for a moving view, or draws them into a
 * new picture once the view has held still. Layer events drop the picture or mark the view as
 * moving, while the stored view and change generation catch the remaining changes. Per-tile flags,
 * set by a reload, decide which tiles are still worth trying.
 */
#include "Zava/Map/Layers/LayerPatches.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/InterpolationShader.h"
#include "Zava/Graphics/Utils/LayerTextureManager.h"
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/MapManager.h"
#include "flightplan/geodesy/LatLonBox.h"

#include <vector>

namespace {
constexpr const char* SOURCE = "Zava/Map/Layers/LayerPatches";
/// Texels kept clear of each edge so that linear filtering never samples a neighbour's border.
constexpr float TEXEL_INSET = 1.5f;

// Tiles are numbered column by column: the first row of column 1 follows the last row of column 0.
// Callers check validTile first, as the result indexes a fixed array.
std::size_t tileIndex(int column, int row) {
    return static_cast<std::size_t>(column * CoverageTileGrid::ROWS + row);
}

bool validTile(int column, int row) {
    return column >= 0 && column < CoverageTileGrid::COLUMNS && row >= 0 && row < CoverageTileGrid::ROWS;
}
}  // namespace

// A box from 170 to -170 first becomes 170 to 190. For a view from -190 to -150 its west edge lies
// beyond the view's east, so it moves to -190 to -170. One shift at most is made.
LatLonBox placeTileBox(LatLonBox box, const LatLonBox& visible) {
    if (box.west > box.east) {
        box.east += 360.0;
    }
    if (box.east < visible.west) {
        box.west += 360.0;
        box.east += 360.0;
    } else if (box.west > visible.east) {
        box.west -= 360.0;
        box.east -= 360.0;
    }
    return box;
}

LayerPatches::LayerPatches(std::string name) : Layer(std::move(name)) {}

LayerPatches::~LayerPatches() = default;

void LayerPatches::setTextureManager(std::unique_ptr<LayerTextureManager> manager) {
    mTextureManager = std::move(manager);
}

bool LayerPatches::getReloadFlag(int column, int row) const {
    return validTile(column, row) && mReloadFlags[tileIndex(column, row)];
}

void LayerPatches::update(double) {
    if (mTextureManager) {
        mTextureManager->nextFrame();
    }
}

void LayerPatches::reloadData() {
    Layer::reloadData();
    // Flags of tiles found empty earlier are set again too, since new data may fill them.
    mReloadFlags.fill(true);
    if (mTextureManager) {
        mTextureManager->clear();
    }
    mKeptValid = false;
}

void LayerPatches::clear() {
    Layer::clear();
    mKeptValid = false;
}

void LayerPatches::invalidate(int left, int right, int top, int bottom) {
    Layer::invalidate(left, right, top, bottom);
    mKeptValid = false;
}

void LayerPatches::onMoveStart() {
    Layer::onMoveStart();
    // Stays set until the next draw that reaches the tiles, which consumes it.
    mMoving = true;
}

void LayerPatches::onMapMoved() {
    Layer::onMapMoved();
    mMoving = true;
}

void LayerPatches::setZoom(double zoom) {
    Layer::setZoom(zoom);
    mKeptValid = false;
}

void LayerPatches::setVisible(bool visible) {
    Layer::setVisible(visible);
    mKeptValid = false;
}

void LayerPatches::setIntSetting(int value) {
    // Read before the base call stores the new value. Settings 350 and 355 both give level 35, so
    // that change drops the kept picture but leaves the textures cached.
    const int before = tileLevel();
    Layer::setIntSetting(value);
    mKeptValid = false;
    // The tile data is cached by tile alone: kept over a level change, the next frame would show the
    // previous level's picture at the new one, before the reload that the level change asks for comes.
    if (tileLevel() != before && mTextureManager && mTextureManager->getLevelTileProvider()) {
        mReloadFlags.fill(true);
        mTextureManager->clear();
    }
}

// Includes the palette generation, so a palette change makes the view compare unequal just as a
// pan or resize does.
LayerPatches::View LayerPatches::currentView() {
    const LatLon& centre = MapManager::getCenterRef();
    return View{centre.latitude,
                centre.longitude,
                MapManager::getScale(),
                MapManager::getScreenWidth(),
                MapManager::getScreenHeight(),
                InterpolationShader::paletteGeneration()};
}

void LayerPatches::draw(const LatLonBox& visible, const MapViewport&) {
    if (!isVisible()) {
        return;
    }
    const View view = currentView();
    const std::uint64_t generation = getChangeGeneration();
    if (mKeptValid && !mMoving && view == mKeptView && generation == mKeptGeneration) {
        mKept.draw();
        return;
    }
    // The first frame of a new view is drawn straight and only remembers the view. If the next
    // frame finds the same view it makes the picture, and the one after that can reuse it.
    if (mMoving || view != mKeptView) {
        // A moving view changes every frame: keeping each picture would only add a clear and a quad.
        mMoving = false;
        mKeptValid = false;
        mKeptView = view;
        drawStraight(visible);
        return;
    }
    // When the picture cannot be started, the tiles go straight to the map and no new picture is
    // marked valid.
    if (!mKept.begin(view.width, view.height)) {
        drawStraight(visible);
        return;
    }
    drawStraight(visible);
    mKept.end();
    mKept.draw();
    mKeptValid = true;
    // Taken before drawing: a tile still loading while it drew shows in the next frame.
    mKeptGeneration = generation;
}

void LayerPatches::drawUncovered(const LatLonBox& visible, const MapViewport&) {
    if (!isVisible()) {
        return;
    }
    forgetKeptForMove();
    drawStraight(visible);
}

void LayerPatches::drawUncoveredStrips(const LatLonBox& visible, const MapViewport& viewport,
                                       const std::vector<ScissorRect>& strips) {
    if (!drawsStripsInOnePass()) {
        Layer::drawUncoveredStrips(visible, viewport, strips);
        return;
    }
    if (!isVisible()) {
        return;
    }
    // Remembering the current view here lets the next full draw of an unmoved view make its
    // picture at once.
    forgetKeptForMove();
    checkGlError(SOURCE, __LINE__, "");
    beginDraw();
    for (const ScissorRect& strip : strips) {
        // Each strip counts as a tile draw of its own, even though they share one beginDraw and
        // endDraw.
        ++mTileDraws;
        stripStarts(strip);
        drawTiles(visible);
        checkGlError(SOURCE, __LINE__, "");
    }
    endDraw();
    checkGlError(SOURCE, __LINE__, "");
}

void LayerPatches::forgetKeptForMove() {
    mMoving = false;
    mKeptValid = false;
    mKeptView = currentView();
}

void LayerPatches::drawStraight(const LatLonBox& visible) {
    ++mTileDraws;
    checkGlError(SOURCE, __LINE__, "");
    beginDraw();
    checkGlError(SOURCE, __LINE__, "");
    drawTiles(visible);
    checkGlError(SOURCE, __LINE__, "");
    endDraw();
    checkGlError(SOURCE, __LINE__, "");
}

void LayerPatches::drawTiles(const LatLonBox& visible) {
    if (!mTextureManager) {
        return;
    }
    std::vector<CoverageTile> tiles;
    copyVisibleCoverageTiles(tiles);
    const int level = tileLevel();
    for (const auto& [column, row] : tiles) {
        // The range check comes first, because it protects the flag lookup after it.
        if (!validTile(column, row) || !mReloadFlags[tileIndex(column, row)]) {
            continue;
        }
        if (mTextureManager->frameCount(column, row, level) == 0) {
            // Clearing the flag spares the lookup in later frames; only a reload or a level change
            // sets it again.
            mReloadFlags[tileIndex(column, row)] = false;
            continue;
        }
        // A failed bind leaves the previous tile's texture bound: drawing would show it here.
        if (!mTextureManager->bind(column, row, level, 0)) {
            if (mTextureManager->isBlank(column, row, 0)) {
                // Data with nothing to draw stays so until the next reload, like a tile without data.
                mReloadFlags[tileIndex(column, row)] = false;
            } else {
                // The flag stays set and the generation moves on, so a picture made in this pass
                // no longer matches at the next draw and the tile is tried again.
                markChanged();
            }
            continue;
        }
        checkGlError(SOURCE, __LINE__, "");
        const LatLonBox box = placeTileBox(mTextureManager->getTileBox(column, row, level, 0), visible);
        drawTileBox(box, column, row);
    }
}

// Works on the texture bound last, so it must follow a successful bind of the same tile.
void LayerPatches::drawTileBox(const LatLonBox& box, int column, int row) {
    const int width = mTextureManager->boundWidth();
    const int height = mTextureManager->boundHeight();
    if (width <= 0 || height <= 0) {
        return;
    }
    // The inset is a fraction of the texture: at a width of 100 texels d is 0.015, and the quad
    // samples from 0.015 to 0.985.
    const float d = TEXEL_INSET / static_cast<float>(width);
    const float e = TEXEL_INSET / static_cast<float>(height);
    const float west = static_cast<float>(box.west);
    const float east = static_cast<float>(box.east);
    const float south = static_cast<float>(box.south);
    const float north = static_cast<float>(box.north);
    // The texture's first row is the tile's north edge.
    const std::array<float, 8> quad = {west, south, east, south, east, north, west, north};
    const std::array<float, 8> texCoords = {d, 1.0f - e, 1.0f - d, 1.0f - e, 1.0f - d, e, d, e};
    drawTile(quad.data(), texCoords.data(), column, row);
}
