/*
 * Supplies the texture of a weather tile on demand and keeps the number of live texture objects
 * low. A bind fetches the tile's samples once, converts them in place once, and then either
 * rebinds the tile's texture, takes over one from an idle tile of equal size, or creates a new
 * one. Entries that own a texture sit in one list per size, ordered by last use, which both the
 * takeover and the expiry in nextFrame rely on. Ages are counted in nextFrame calls. Subclasses
 * change how samples are fetched or converted, not how textures are handled.
 */
#include "Zava/Graphics/Utils/LayerTextureManager.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "framework/exceptions/LoggedException.h"
#include "Zava/Graphics/Utils/TileBorderStitcher.h"
#include "framework/logger/ILoggerService.h"
#include "framework/logger/LogModules.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {
using zuz::modules::DRAW;

// Distinct for each size only while heights stay below 10000: 200 x 100 gives 2000100. Textures
// sharing a key are exchanged without another size check.
int sizeKey(int width, int height) {
    return width * 10000 + height;
}

// Results are cut to a byte: 8 becomes 240, but 9 becomes 270 - 256 = 14. A second pass over the
// same pixels would scale them again, which the prepared flag of the record prevents.
void multiplyBy30(std::size_t count, unsigned char* pixels) {
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i] = static_cast<unsigned char>(pixels[i] * 30);
    }
}
}  // namespace

LayerTextureManager::LayerTextureManager(TileTextureProvider provider) : TextureManager(std::move(provider)) {}

LayerTextureManager::LayerTextureManager(LevelTileTextureProvider provider) : TextureManager(std::move(provider)) {}

LayerTextureManager::~LayerTextureManager() {
    clear();
}

// Success is remembered, whereas a failure is tried again on the next call.
bool LayerTextureManager::isInitialised() {
    if (!initialised) {
        initialised = GlExtensions::init() && GlExtensions::isGl20Available();
    }
    return initialised;
}

// A tile has one frame or none, so bind accepts only frame 0. Asking may call the provider, since
// the record is fetched on first need.
int LayerTextureManager::frameCount(int column, int row, int level) {
    const auto data = getTileData(column, row, level);
    return data && data->hasPixels() ? 1 : 0;
}

LatLonBox LayerTextureManager::getTileBox(int column, int row, int level, int /*frame*/) {
    const auto data = getTileData(column, row, level);
    return data ? data->box : LatLonBox();
}

const LayerTileTexture* LayerTextureManager::entry(int column, int row, int frame) const {
    const auto found = textures.find(textureKey(column, row, frame));
    return found == textures.end() ? nullptr : found->second.get();
}

bool LayerTextureManager::bind(int column, int row, int level, int frame) {
    // The cast turns a negative column or row into a huge value, so one comparison checks both
    // ends. This comes before any fetch, because column 12 of row 0 would share its index with
    // column 0 of row 1.
    if (static_cast<unsigned>(column) >= COLUMNS || static_cast<unsigned>(row) >= ROWS || frame < 0) {
        return false;
    }
    if (frame >= frameCount(column, row, level)) {
        return false;
    }
    // Checked only after the data, so a tile without pixels returns false even where OpenGL is
    // unavailable.
    if (!isInitialised()) {
        throw LoggedException("Can't use LayerTextureManager::bind(...) - not initialized.", DRAW);
    }
    const int key = textureKey(column, row, frame);
    const auto data = getTileData(column, row, level);
    auto found = textures.find(key);
    if (found == textures.end()) {
        if (!ensurePrepared(key, *data)) {
            return false;
        }
        // A new entry starts in the released state, which sends it through the upload in
        // bindEntry. Its size must be set first because it selects the size list.
        auto created = std::make_unique<LayerTileTexture>();
        created->image.width = data->width;
        created->image.height = data->height;
        created->column = column;
        created->row = row;
        created->frame = frame;
        found = textures.emplace(key, std::move(created)).first;
    } else if (found->second->state == TileTextureReleased) {
        if (!ensurePrepared(key, *data)) {
            return false;
        }
        found->second->image.width = data->width;
        found->second->image.height = data->height;
    }
    LayerTileTexture& tile = *found->second;
    // An entry answers only for its own tile and frame; anything else would draw another tile's picture.
    if (tile.column != column || tile.row != row || tile.frame != frame) {
        return false;
    }
    mBoundWidth = tile.image.width;
    mBoundHeight = tile.image.height;
    return bindEntry(tile, *data);
}

// Dropping the mark first makes isBlank reflect the latest attempt. Samples that preparePixels
// rejects stay unprepared and are converted again on the next bind; for coverage that second pass
// meets only zeros and rejects them again.
bool LayerTextureManager::ensurePrepared(int key, TextureDataInfoUni& data) {
    mBlank.erase(key);
    if (data.prepared && data.hasPixels()) {
        return true;
    }
    if (data.hasPixels() && data.width > 0 && data.height > 0) {
        if (preparePixels(data.width, data.height, data.pixels.get())) {
            data.prepared = true;
            return true;
        }
        mBlank.insert(key);
    }
    return false;
}

bool LayerTextureManager::bindEntry(LayerTileTexture& tile, const TextureDataInfoUni& data) {
    switch (tile.state) {
        case TileTextureReady: {
            mBoundTexture = static_cast<unsigned int>(tile.texture);
            tile.lastUse = mFrameCounter;
            glBindTexture(GL_TEXTURE_2D, mBoundTexture);
            // Moving the entry to the end keeps the list ordered by last use. Splicing leaves
            // listPosition valid.
            auto& list = sizeList(tile);
            list.splice(list.end(), list, tile.listPosition);
            return true;
        }
        // A lent entry lost only its texture and still holds its image, so it can be uploaded
        // again as it is. A released one has dropped its pixels and takes them from the record
        // first.
        case TileTextureLent:
            return uploadTexture(tile);
        default:
            tile.image.setPixels(data.pixels);
            return uploadTexture(tile);
    }
}

std::list<LayerTileTexture*>& LayerTextureManager::sizeList(const LayerTileTexture& tile) {
    return sizeLists[sizeKey(tile.image.width, tile.image.height)];
}

bool LayerTextureManager::uploadTexture(LayerTileTexture& tile) {
    auto& list = sizeList(tile);
    // The front is the least recently used entry. In frame 10 a texture last used in frame 7 may
    // be taken, one from frame 8 may not. The tile itself is never the donor, since only ready
    // entries are listed.
    if (!list.empty() && list.front()->lastUse < mFrameCounter - 2) {
        LayerTileTexture* donor = list.front();
        list.pop_front();
        donor->listed = false;
        // The donor's listPosition is invalid from here on; this state keeps bindEntry from using
        // it.
        donor->state = TileTextureLent;
        tile.texture = donor->texture;
        donor->texture = 0;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tile.texture));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        FrameRecorder::noteTextureContent();
        // Overwrites the existing storage without reallocating it, which requires the equal size
        // that sharing a list stands for.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tile.image.width, tile.image.height, GL_RED, GL_UNSIGNED_BYTE,
                        tile.image.pixels.get());
    } else {
        createTexture(tile);
    }
    tile.listPosition = list.insert(list.end(), &tile);
    tile.listed = true;
    tile.state = TileTextureReady;
    tile.lastUse = mFrameCounter;
    mBoundTexture = static_cast<unsigned int>(tile.texture);
    return true;
}

void LayerTextureManager::createTexture(LayerTileTexture& tile) {
    GLuint name = 0;
    glGenTextures(1, &name);
    tile.texture = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Samples are one byte each with no row padding, so a row of 5 must advance by 5 bytes, not 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    FrameRecorder::noteTextureContent();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, tile.image.width, tile.image.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 tile.image.pixels.get());
}

void LayerTextureManager::nextFrame() {
    ++mFrameCounter;
    for (auto& [key, list] : sizeLists) {
        // In frame 20 an entry last used in frame 9 is released and one from frame 10 stays. The
        // first recent entry ends the loop, as those behind it are at least as recent.
        while (!list.empty() && list.front()->lastUse < mFrameCounter - 10) {
            LayerTileTexture* stale = list.front();
            list.pop_front();
            const GLuint name = static_cast<GLuint>(stale->texture);
            // OpenGL may hand out a deleted name again, so boundTexture must not go on reporting
            // it.
            if (name == mBoundTexture) {
                mBoundTexture = 0;
            }
            FrameRecorder::noteTextureContent();
            glDeleteTextures(1, &name);
            stale->texture = 0;
            stale->listed = false;
            // The entry stays in the map and the converted samples stay in tileData, so a later
            // bind uploads again without a fetch or a second conversion.
            stale->state = TileTextureReleased;
            stale->image.setPixels(nullptr);
        }
    }
}

// With neither provider set, the record stays empty and the tile counts as having no frames.
void LayerTextureManager::fetchTileData(int column, int row, int level, TextureDataInfoUni& info) const {
    if (tileProvider) {
        tileProvider(column, row, info);
    } else if (levelTileProvider) {
        levelTileProvider(column, row, level, info);
    }
}

// Keeps one record per tile, whatever the level: later calls get the level fetched first until
// clear() is called. A record the provider left empty is kept too, so it is not requested again.
std::shared_ptr<TextureDataInfoUni> LayerTextureManager::getTileData(int column, int row, int level) {
    const int index = column + COLUMNS * row;
    const auto found = tileData.find(index);
    if (found != tileData.end()) {
        return found->second;
    }
    auto data = std::make_shared<TextureDataInfoUni>();
    tileData.emplace(index, data);
    fetchTileData(column, row, level, *data);
    return data;
}

bool LayerTextureManager::preparePixels(int width, int height, unsigned char* pixels) {
    multiplyBy30(static_cast<std::size_t>(width) * height, pixels);
    return true;
}

// Only ready entries own a texture. Their states are not reset here, so the caller must drop the
// entries next, as clear() does.
void LayerTextureManager::releaseAll() {
    for (auto& [key, tile] : textures) {
        if (tile->state == TileTextureReady) {
            const GLuint name = static_cast<GLuint>(tile->texture);
            FrameRecorder::noteTextureContent();
            glDeleteTextures(1, &name);
        }
    }
    for (auto& [key, list] : sizeLists) {
        list.clear();
    }
    tileData.clear();
    mBoundTexture = 0;
}

void LayerTextureManager::clear() {
    // Without OpenGL there is nothing to delete, because bind throws before it creates an entry.
    if (!initialised && !isInitialised()) {
        return;
    }
    releaseAll();
    textures.clear();
    mBlank.clear();
}

bool LayerTextureManagerCoverage::preparePixels(int width, int height, unsigned char* pixels) {
    bool covered = false;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < count; ++i) {
        // Must look at the cell before the next line overwrites it. Cells 63, 5 become 255, 0 and
        // the tile is drawn; 0, 5 become 0, 0 and the tile is reported as blank.
        covered = covered || pixels[i] == 63;
        pixels[i] = pixels[i] == 63 ? 255 : 0;
    }
    return covered;
}

std::shared_ptr<TextureDataInfoUni> LayerTextureManagerInterpolation::getTileData(int column, int row, int level) {
    const int index = column + COLUMNS * row;
    const auto found = tileData.find(index);
    if (found != tileData.end()) {
        return found->second;
    }
    auto data = std::make_shared<TextureDataInfoUni>();
    fetchTileData(column, row, level, *data);
    // Only a box 30 degrees wide, one twelfth of the globe, is given a border; one spanning 31
    // degrees is kept as fetched.
    if (data->hasPixels() && std::abs(data->box.east - data->box.west - 30.0) < 0.1) {
        TileBorderStitcher(tileProvider, levelTileProvider).run(column, row, level, *data);
    }
    // Stored only after stitching, so the cache never holds a record still lacking its border.
    tileData.emplace(index, data);
    return data;
}

bool LayerTextureManagerInterpolationCoverageChck::preparePixels(int width, int height, unsigned char* pixels) {
    const std::size_t count = static_cast<std::size_t>(width) * height;
    // Means are taken from this copy, so a cell filled earlier in the loop does not spread into
    // the next one.
    const std::vector<unsigned char> original(pixels, pixels + count);
    const auto at = [&](int r, int c) { return original[static_cast<std::size_t>(r) * width + c]; };
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            if (at(r, c) != 63) {
                continue;
            }
            int sum = 0;
            int n = 0;
            const int neighbours[4][2] = {{r, c - 1}, {r, c + 1}, {r - 1, c}, {r + 1, c}};
            for (const auto& [nr, nc] : neighbours) {
                // The bounds are tested before the cell is read. At a corner only two neighbours
                // remain.
                if (nr < 0 || nr >= height || nc < 0 || nc >= width || at(nr, nc) == 63) {
                    continue;
                }
                sum += at(nr, nc);
                ++n;
            }
            // Neighbours 2 and 3 give 2.5, rounded to 3 and later scaled to 90. A cell with no
            // covered neighbour becomes 0, so wide gaps are filled only along their rim.
            pixels[static_cast<std::size_t>(r) * width + c] =
                n == 0 ? 0 : static_cast<unsigned char>(std::floor(static_cast<float>(sum) / static_cast<float>(n) + 0.5f));
        }
    }
    // Scaling comes last, because 63 marks missing coverage only in the unscaled samples.
    multiplyBy30(count, pixels);
    return true;
}
