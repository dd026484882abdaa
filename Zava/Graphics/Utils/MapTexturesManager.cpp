/*
 * Moves terrain tiles between three states: unloaded, pixels in system memory and texture in video
 * memory. bind makes a tile's texture current, or queues its file and returns false, and the
 * caller tries again on a later frame; update reads the queued file and ages out unused tiles. A
 * tile's storageState names the list it is in, and listPosition is valid for that list alone, so
 * state and list must change together. Both lists and the queue hold plain pointers into tiles,
 * which loses entries nowhere but in clear. Creating, binding and deleting textures need a current
 * OpenGL context.
 */
#include "Zava/Graphics/Utils/MapTexturesManager.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Utils/ImageLoader.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <GL/gl.h>

#include <new>

namespace {
using zuz::modules::DRAW;
}

MapTexturesManager::MapTexturesManager() {
    // The array has no initial values of its own, and zeros would read as LoadBusy, a state from
    // which requestLoad queues nothing.
    loadStates.fill(LoadIdle);
}

MapTexturesManager::~MapTexturesManager() {
    // Deletes textures, so the context must still be current here; inside a destructor the virtual
    // call runs this class's clear.
    clear();
}

MapTileTexture* MapTexturesManager::findTile(int column, int row) const {
    // The range is checked before the key is built, because a row past the limit can share another
    // tile's key: (0, 36) and (1, 0) both give 36.
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS) {
        return nullptr;
    }
    const auto found = tiles.find(tileKey(column, row));
    return found == tiles.end() ? nullptr : found->second.get();
}

const MapTileTexture* MapTexturesManager::tile(int column, int row) const {
    return findTile(column, row);
}

int MapTexturesManager::loadState(int column, int row) const {
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS) {
        return LoadIdle;
    }
    return loadStates[loadIndex(column, row)];
}

std::size_t MapTexturesManager::pixelBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, t] : tiles) {
        if (t->image.pixels) {
            // Three bytes per pixel holds because dataLoading stores nothing but GL_RGB.
            bytes += static_cast<std::size_t>(t->image.width) * t->image.height * 3;
        }
    }
    return bytes;
}

// Registers a path without reading it; the file is read after a bind has queued the tile. The same
// path again changes nothing, so a LoadFailed tile stays failed, while a new path gives it another
// try. A tile outside the grid is ignored.
void MapTexturesManager::load(int column, int row, const std::string& path) {
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS) {
        return;
    }
    if (MapTileTexture* existing = findTile(column, row)) {
        if (existing->path == path) {
            return;
        }
        existing->path = path;
        // A tile that changes its file must leave every list, or the lists would point at pixels it no longer has.
        if (existing->storageState == StorageVideo) {
            FrameRecorder::noteTextureContent();
            glDeleteTextures(1, &existing->texture);
            if (existing->texture == mBoundTexture) {
                mBoundTexture = 0;
            }
            existing->texture = 0;
            videoList.erase(existing->listPosition);
        } else if (existing->storageState == StorageSystem) {
            systemList.erase(existing->listPosition);
        }
        existing->image.setPixels(nullptr);
        existing->storageState = StorageUnloaded;
        // A queued tile is still in loadQueue and will be read from its new path, so its state
        // must stay LoadQueued. LoadIdle would let bind queue it twice, and the second read would
        // find it already loaded and throw.
        loadStates[loadIndex(column, row)] = loadStates[loadIndex(column, row)] == LoadQueued ? LoadQueued : LoadIdle;
        return;
    }
    try {
        auto created = std::make_unique<MapTileTexture>();
        created->path = path;
        created->column = column;
        created->row = row;
        tiles.emplace(tileKey(column, row), std::move(created));
    } catch (const std::bad_alloc& error) {
        ZUZ_LOG(zuz::LOG_CRITICAL, DRAW,
                "MapTexturesManager::load: Can not allocate memory. " << error.what() << " Re-throwing.");
        throw std::bad_alloc();
    }
}

bool MapTexturesManager::bind(int column, int row, int, int) {
    MapTileTexture* t = findTile(column, row);
    // Lower states are nearer to drawing. The default limit of 2 refuses nothing, 1 keeps unloaded
    // tiles from being queued, and 0 binds just the tiles already in video memory.
    if (t == nullptr || t->storageState > maxStorageState) {
        return false;
    }
    // Taken before the upload, so lastStorageState tells where the tile was found, not where it
    // ends up.
    mLastStorageState = t->storageState;
    t->column = column;
    t->row = row;
    switch (t->storageState) {
        case StorageVideo:
            break;
        case StorageSystem:
            uploadToVideoMemory(*t);
            break;
        default:
            requestLoad(*t);
            return false;
    }
    moveToBeginOfVideoList(*t);
    mBoundTexture = t->texture;
    glBindTexture(GL_TEXTURE_2D, t->texture);
    t->lastUse = mClock;
    return true;
}

bool MapTexturesManager::requestLoad(MapTileTexture& t) {
    if (t.storageState == StorageSystem) {
        return true;
    }
    std::int32_t& state = loadStates[loadIndex(t.column, t.row)];
    // LoadQueued keeps a tile that is bound on several frames from entering the queue twice, and
    // LoadFailed keeps an unreadable file from being tried again at the next bind.
    if (state == LoadIdle) {
        state = LoadQueued;
        loadQueue.push_back(&t);
    }
    return false;
}

// Leaves the texture filled and bound, but storageState still StorageSystem and listPosition no
// longer valid. bind must call moveToBeginOfVideoList next, which sees that state, skips its erase
// and enters the tile in the video list.
void MapTexturesManager::uploadToVideoMemory(MapTileTexture& t) {
    if (t.storageState == StorageSystem) {
        systemList.erase(t.listPosition);
    }
    // bind moves tiles to the front, so the back is the one unused for longest. At clock 10.0 a
    // donor last used at 9.4 (0.6 s) is taken over; one used at 9.7 (0.3 s) keeps its texture and
    // a new one is made.
    const MapTileTexture* donor = videoList.empty() ? nullptr : videoList.back();
    // Only a texture of the same size and format can be refilled in place.
    if (donor != nullptr && mClock - donor->lastUse > TAKE_OVER_AFTER && donor->image.width == t.image.width &&
        donor->image.height == t.image.height && donor->image.format == t.image.format) {
        t.texture = swapVideoMemory();
        glBindTexture(GL_TEXTURE_2D, t.texture);
        // With alignment 1 a row of 5 RGB pixels is read as 15 bytes; the OpenGL default of 4
        // would step 16 and shear the image.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        FrameRecorder::noteTextureContent();
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.image.width, t.image.height, t.image.format, GL_UNSIGNED_BYTE,
                        t.image.pixels.get());
    } else {
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // One level is supplied and the default minifying filter expects mipmaps, so without this
        // the texture would be incomplete. Filters and wrapping stay with the texture object, so
        // the take-over branch need not set them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        FrameRecorder::noteTextureContent();
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(t.image.format), t.image.width, t.image.height, 0,
                     t.image.format, GL_UNSIGNED_BYTE, t.image.pixels.get());
    }
    t.lastUse = mClock;
    mBoundTexture = t.texture;
}

// Takes the texture name from the tail of the video list for another tile. The donor keeps its
// pixels and drops to system memory, so binding it again soon needs an upload but no file read.
// The list must not be empty, which uploadToVideoMemory checks.
unsigned int MapTexturesManager::swapVideoMemory() {
    MapTileTexture* last = videoList.back();
    if (last->storageState != StorageVideo) {
        ZUZ_LOG(zuz::LOG_WARN, DRAW, "Storage type was: " << last->storageState);
        throw LoggedException("MapTexturesManager::swapVideoMemory: caching to texture which is not bound.", DRAW);
    }
    const unsigned int texture = last->texture;
    videoList.pop_back();
    // Two tiles must not hold one name, or evicting one would delete the other's texture.
    last->texture = 0;
    moveToBeginOfMemoryList(*last);
    return texture;
}

// The caller must already have taken the tile out of its former list, since listPosition is
// overwritten here. lastUse is left alone, so time spent unused in video memory counts towards
// SYSTEM_KEEP.
void MapTexturesManager::moveToBeginOfMemoryList(MapTileTexture& t) {
    if (t.storageState == StorageSystem) {
        throw LoggedException("MapTexturesManager::moveToBeginOfMemoryList: Texture object already in the system list",
                              DRAW);
    }
    systemList.push_front(&t);
    t.listPosition = systemList.begin();
    t.storageState = StorageSystem;
}

void MapTexturesManager::moveToBeginOfVideoList(MapTileTexture& t) {
    if (t.storageState == StorageVideo) {
        videoList.erase(t.listPosition);
    }
    videoList.push_front(&t);
    t.listPosition = videoList.begin();
    t.storageState = StorageVideo;
}

void MapTexturesManager::dataLoading(MapTileTexture& queued) {
    int width = 0;
    int height = 0;
    unsigned char* raw = nullptr;
    loadBmpRgb(queued.path, width, height, raw);
    // Owns the array from here on, so the throws below release it too.
    std::shared_ptr<unsigned char[]> pixels(raw);
    std::int32_t& state = loadStates[loadIndex(queued.column, queued.row)];
    if (!pixels) {
        state = LoadFailed;
        return;
    }
    state = LoadBusy;
    MapTileTexture* t = findTile(queued.column, queued.row);
    if (t == nullptr) {
        throw LoggedException("MapTexturesManager::dataLoading: Can't find texture object to write image into.", DRAW);
    }
    if (t->storageState != StorageUnloaded) {
        throw LoggedException("MapTexturesManager::dataLoading: Wrong texture storage type.", DRAW);
    }
    t->image.width = width;
    t->image.height = height;
    t->image.format = GL_RGB;
    t->image.setPixels(std::move(pixels));
    // Loading counts as a use. A first load still has lastUse -1.0; at clock 10.0 its age of 11 s
    // would exceed SYSTEM_KEEP, and the sweep later in the same update could drop the new pixels.
    t->lastUse = mClock;
    // Idle is also the state of a loaded tile, so that bind can queue it again once its pixels
    // have been dropped.
    state = LoadIdle;
    moveToBeginOfMemoryList(*t);
}

// The timer is tested before it grows, so the first call does no housekeeping, and it restarts
// from zero, so a long step still gives one round. The clock moves last: loads and ages here use
// the time that earlier binds saw.
void MapTexturesManager::update(double seconds) {
    if (housekeepingTimer > HOUSEKEEPING_PERIOD) {
        if (!loadQueue.empty()) {
            MapTileTexture* first = loadQueue.front();
            loadQueue.pop_front();
            dataLoading(*first);
        }
        while (!videoList.empty() && mClock - videoList.back()->lastUse > VIDEO_KEEP) {
            evictVideoTail();
        }
        // Ages run from the last use, not from arrival in this list: a tile last bound at 10.0
        // leaves video memory after 12.0 and loses its pixels after 15.0, once it is the tail.
        while (!systemList.empty() && mClock - systemList.back()->lastUse > SYSTEM_KEEP) {
            MapTileTexture* last = systemList.back();
            systemList.pop_back();
            last->image.setPixels(nullptr);
            last->storageState = StorageUnloaded;
        }
        housekeepingTimer = 0.0;
    }
    housekeepingTimer += seconds;
    mClock += seconds;
}

void MapTexturesManager::evictVideoTail() {
    MapTileTexture* last = videoList.back();
    FrameRecorder::noteTextureContent();
    glDeleteTextures(1, &last->texture);
    // Deleting the bound texture makes OpenGL fall back to texture 0, and the record must follow.
    if (last->texture == mBoundTexture) {
        mBoundTexture = 0;
    }
    videoList.pop_back();
    last->texture = 0;
    moveToBeginOfMemoryList(*last);
}

void MapTexturesManager::clear() {
    // Tiles outside this list hold texture 0, so they have nothing to delete.
    for (MapTileTexture* t : videoList) {
        FrameRecorder::noteTextureContent();
        glDeleteTextures(1, &t->texture);
    }
    // The lists and the queue point into the tiles: they go with them, and every tile may be loaded again.
    videoList.clear();
    systemList.clear();
    loadQueue.clear();
    tiles.clear();
    loadStates.fill(LoadIdle);
    mBoundTexture = 0;
}
