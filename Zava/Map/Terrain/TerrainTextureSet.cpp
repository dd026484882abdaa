/*
 * Draws the map's terrain: two world pictures as the base and, when the view is narrow enough,
 * 10-degree tiles over them. The constructor looks for the installed tiles, notes them in
 * mPresence and hands their paths to a fine and a coarse cache. draw picks the shader that
 * drawQuad then uses, draws the world and has drawTiles go through the visible cells with one of
 * the caches. Loading is spread over frames by a budget per call, and mComplete tells whether the
 * last draw had to leave out a tile that may still come.
 */
#include "Zava/Map/Terrain/TerrainTextureSet.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/SimpleTextureShader.h"
#include "Zava/Graphics/Utils/MapTexturesManager.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "Zava/Map/DrawManager.h"
#include "Zava/Map/Terrain/TerrainTileName.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "framework/files/FileSystemUtils.h"
#include "framework/logger/Logger.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double FINE_BELOW_MILES = 3000.0;
constexpr double TILES_BELOW_MILES = 6000.0;
constexpr int TILES_PER_AREA = 20;

}  // namespace

// Uses the default folder and two new caches; the constructor below takes all three from its
// caller.
TerrainTextureSet::TerrainTextureSet(SimpleTextureShader* terrainShader, SimpleTextureShader* plainShader)
    : TerrainTextureSet(terrainShader, plainShader, FOLDER, std::make_unique<MapTexturesManager>(),
                        std::make_unique<MapTexturesManager>()) {}

TerrainTextureSet::TerrainTextureSet(SimpleTextureShader* terrainShader, SimpleTextureShader* plainShader,
                                     const std::string& folder, std::unique_ptr<MapTexturesManager> fine,
                                     std::unique_ptr<MapTexturesManager> coarse)
    : mFolder(resourcePath(folder)),
      mFine(std::move(fine)),
      mCoarse(std::move(coarse)),
      mPlainShader(plainShader),
      mTerrainShader(terrainShader) {
    for (const char* area : terrainTileAreaNames()) {
        registerTiles(area);
    }
    loadWorldTextures();
}

// Needs a current GL context for the deletions.
TerrainTextureSet::~TerrainTextureSet() {
    for (const unsigned int texture : {mWorld.west.name, mWorld.east.name}) {
        if (texture != 0) {
            FrameRecorder::noteTextureContent();
            glDeleteTextures(1, &texture);
        }
    }
}

// An area is 4 tiles wide and 5 high, numbered row by row from its north-west corner. For
// longitude -20 and latitude 40, tile 6 lies in column (20 - 20 + 180) / 10 = 18 and row (10 - 40
// + 90) / 10 = 6.
void TerrainTextureSet::tileCell(int longitude, int latitude, int i, int& column, int& row) {
    column = ((i % 4) * 10 + longitude + 180) / 10;
    row = ((i / 4) * 10 - latitude + 90) / 10;
}

// Maps a 10-degree cell, counted from longitude 0, to a tile column and the shift that puts the
// tile back where the view is: -19 gives column 35 and -360, 18 gives column 0 and 360. Further
// out, -55 gives column -1, which drawTiles skips.
void TerrainTextureSet::cellColumn(int j, int& column, int& offset) {
    if (j < -18) {
        column = j + 54;
        offset = -360;
    } else if (j < 18) {
        column = j + 18;
        offset = 0;
    } else {
        column = j - 18;
        offset = 360;
    }
}

void TerrainTextureSet::registerTiles(const std::string& area) {
    int latitude = 0;
    int longitude = 0;
    if (!parseTerrainTileName(area, latitude, longitude)) {
        return;
    }
    const std::string prefix = area + "e_tile_d-";
    for (int i = 0; i < TILES_PER_AREA; ++i) {
        int column = 0;
        int row = 0;
        tileCell(longitude, latitude, i, column, row);
        std::string path;
        // Only installed files are registered, so a missing tile costs nothing later and logs nothing.
        if (Zava::ComposeFilePath(mFolder + FINE_FOLDER, prefix + std::to_string(i) + "@512", "bmp", path)) {
            // Both sizes set the same flag, so it says that at least one of them is installed.
            mPresence[static_cast<std::size_t>(row * COLUMNS + column)] = true;
            mFine->load(column, row, path);
        }
        if (Zava::ComposeFilePath(mFolder + COARSE_FOLDER, prefix + std::to_string(i) + "@256", "bmp", path)) {
            mPresence[static_cast<std::size_t>(row * COLUMNS + column)] = true;
            mCoarse->load(column, row, path);
        }
    }
}

void TerrainTextureSet::loadWorldTextures() {
    const auto installed = [this](const char* name) {
        std::string path;
        // An empty path stands for a picture that is not installed.
        return Zava::ComposeFilePath(mFolder + WORLD_FOLDER, name, "png", path) ? path : std::string();
    };
    mWorld = loadWorldTexturePair(installed("PA_ALL_2048_tile_d-0"), installed("PA_ALL_2048_tile_d-1"));
    // Without them the map has no land or sea at all, which looks like a fault of the display rather than of
    // the installation; one line says where the pictures were expected.
    if (mWorld.west.name == 0 || mWorld.east.name == 0) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::moduleId("MAP "),
                "Terrain world pictures missing or unreadable in " << mFolder + WORLD_FOLDER
                                                                   << ": the map is drawn without terrain");
    }
}

void TerrainTextureSet::update(double seconds) {
    mCoarse->update(seconds);
    mFine->update(seconds);
}

void TerrainTextureSet::draw(const LatLonBox& visible, double zoom) {
    mCurrentShader = mPlain ? mPlainShader : mTerrainShader;
    mComplete = true;
    if (mCurrentShader == nullptr) {
        return;
    }
    glState->useShader(mCurrentShader);
    drawWorld(visible);
    const double miles = DrawManager::getMilesPerScreenWidth(zoom);
    // At 2500 miles the fine tiles are drawn, at 4500 the coarse ones, and from 6000 up the world
    // pictures stand alone.
    if (miles < FINE_BELOW_MILES) {
        drawTiles(visible, *mFine);
    } else if (miles < TILES_BELOW_MILES) {
        drawTiles(visible, *mCoarse);
    }
}

void TerrainTextureSet::drawQuad(unsigned int texture, bool bind, float inset, double west, double south,
                                 double east, double north) {
    const float w = static_cast<float>(west);
    const float s = static_cast<float>(south);
    const float e = static_cast<float>(east);
    const float n = static_cast<float>(north);
    const float positions[8] = {w, s, e, s, e, n, w, n};
    const float left = inset;
    // The inset trims the texture at its left and right edges only: 0.01 shows 0.01 to 0.99 of the
    // width.
    const float right = 1.0f - inset;
    const float texCoords[8] = {left, 0, right, 0, right, 1, left, 1};
    mCurrentShader->drawTexturedQuad(positions, texCoords, texture, bind);
}

void TerrainTextureSet::drawWorld(const LatLonBox& visible) {
    const WorldTexture& westHalf = mWorld.west;
    const WorldTexture& eastHalf = mWorld.east;
    if (westHalf.name != 0) {
        drawQuad(westHalf.name, true, westHalf.inset, -180, -90, 0, 90);
    }
    if (eastHalf.name != 0) {
        drawQuad(eastHalf.name, true, eastHalf.inset, 0, -90, 180, 90);
    }
    // The copy beyond the antimeridian on the side the view leans to.
    const double centre = visible.centerLongitude();
    // With the centre at 170, a view that reaches 190 needs the west half again, placed from 180
    // to 360. A centre of exactly 0 gets no copy.
    if (centre > 0.0 && westHalf.name != 0) {
        drawQuad(westHalf.name, true, westHalf.inset, 180, -90, 360, 90);
    } else if (centre < 0.0 && eastHalf.name != 0) {
        drawQuad(eastHalf.name, true, eastHalf.inset, -360, -90, -180, 90);
    }
}

void TerrainTextureSet::drawTiles(const LatLonBox& visible, MapTexturesManager& cache) {
    const int firstLatitude = static_cast<int>(std::floor(visible.south / 10.0));
    // The ceiling minus one leaves out a cell that the view only touches: north 60 gives 5, while
    // 61 gives 6.
    const int lastLatitude = static_cast<int>(std::ceil(visible.north / 10.0)) - 1;
    const int firstLongitude = static_cast<int>(std::floor(visible.west / 10.0));
    const int lastLongitude = static_cast<int>(std::ceil(visible.east / 10.0)) - 1;
    cache.setMaxStorageState(StorageUnloaded);
    int diskLoads = DISK_LOADS_PER_FRAME;
    int uploads = UPLOADS_PER_FRAME;
    for (int i = firstLatitude; i <= lastLatitude; ++i) {
        // Rows count down from the north pole: cell 4, latitude 40 to 50, is row 4. Cells beyond a
        // pole are clamped to the nearest row.
        const int row = std::clamp(8 - i, 0, ROWS - 1);
        for (int j = firstLongitude; j <= lastLongitude; ++j) {
            int column = 0;
            int offset = 0;
            cellColumn(j, column, offset);
            // A tile whose file could not be read would take a disk load of every frame.
            if (column < 0 || column >= COLUMNS || !hasTile(column, row) ||
                cache.loadState(column, row) == LoadFailed) {
                continue;
            }
            const bool bound = cache.bind(column, row, 0, 0);
            // The state before the bind; a refused bind leaves the previous tile's, which must not count.
            const int state = cache.lastStorageState();
            if (bound) {
                const double west = column * 10.0 - 180.0 + offset;
                const double north = 90.0 - row * 10.0;
                drawQuad(cache.boundTexture(), false, 0.0f, west, north - 10.0, west + 10.0, north);
            }
            // Where a world picture is loaded, it shows in the gap until the tile arrives. The
            // cells skipped above leave the flag alone, or a missing tile would keep the map
            // incomplete for good.
            if (!bound) {
                mComplete = false;
            }
            // A cell that did not bind and was unloaded counts as a disk load, one that bound from
            // system memory as an upload. When a count reaches 0, the cache gets a new limit for
            // the cells left in this call, so that a view full of new tiles does not stall one
            // frame.
            if (!bound && state == StorageUnloaded) {
                if (--diskLoads == 0) {
                    cache.setMaxStorageState(StorageSystem);
                }
            } else if (bound && state == StorageSystem) {
                if (--uploads == 0) {
                    cache.setMaxStorageState(StorageVideo);
                }
            }
        }
    }
}
