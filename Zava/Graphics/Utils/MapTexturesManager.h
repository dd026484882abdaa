#pragma once

#include "Zava/Graphics/Utils/TextureImage.h"
#include "Zava/Graphics/Utils/TextureManager.h"

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>

/// Base of the managers that read their tiles from files.
class TextureManagerLoad : public TextureManager {
public:
    TextureManagerLoad() = default;
};

enum MapTileLoadState : std::int32_t {
    LoadBusy = 0,
    LoadQueued = 1,
    LoadIdle = 2,
    LoadFailed = 3,
};

enum MapTileStorageState : std::int32_t {
    StorageVideo = 0,
    StorageSystem = 1,
    StorageUnloaded = 2,
};

/// One registered terrain tile: its file, decoded pixels and texture.
struct MapTileTexture {
    std::int32_t column = 0;
    std::int32_t row = 0;
    TextureImage image;
    std::string path;
    std::list<MapTileTexture*>::iterator listPosition;
    double lastUse = -1.0;
    unsigned int texture = 0;
    std::int32_t storageState = StorageUnloaded;
};

/// The terrain tiles of one resolution (36 x 18 tiles of 10 degrees). A tile's
/// texture stays in video memory while it is drawn, its pixels in system memory
/// a while longer, and files are read one per housekeeping step so that no
/// frame reads more than one. Map time advances only through update. GUI thread only.
class MapTexturesManager : public TextureManagerLoad {
public:
    static constexpr int COLUMNS = 36;
    static constexpr int ROWS = 18;
    /// How long (map seconds) an unused texture stays before another tile may take it over.
    static constexpr double TAKE_OVER_AFTER = 0.5;
    static constexpr double VIDEO_KEEP = 2.0;
    static constexpr double SYSTEM_KEEP = 5.0;
    static constexpr double HOUSEKEEPING_PERIOD = 0.01;

    MapTexturesManager();
    ~MapTexturesManager() override;
    MapTexturesManager(const MapTexturesManager&) = delete;
    MapTexturesManager& operator=(const MapTexturesManager&) = delete;

    unsigned int boundTexture() const override { return mBoundTexture; }
    bool bind(int column, int row, int ignored1, int ignored2) override;
    void clear() override;

    virtual void load(int column, int row, const std::string& path);
    virtual void setMaxStorageState(int state) { maxStorageState = state; }
    virtual int lastStorageState() const { return mLastStorageState; }

    void update(double seconds);

    static int tileKey(int column, int row) { return row + COLUMNS * column; }
    static int loadIndex(int column, int row) { return ROWS * column + row; }

    /// Inspection for tests, diagnostics and the benchmark.
    const MapTileTexture* tile(int column, int row) const;
    int loadState(int column, int row) const;
    std::size_t videoCount() const { return videoList.size(); }
    std::size_t systemCount() const { return systemList.size(); }
    std::size_t queuedCount() const { return loadQueue.size(); }
    double clock() const { return mClock; }
    /// Bytes of decoded pixels currently held (video and system memory).
    std::size_t pixelBytes() const;

private:
    bool requestLoad(MapTileTexture& tile);
    void uploadToVideoMemory(MapTileTexture& tile);
    unsigned int swapVideoMemory();
    void moveToBeginOfMemoryList(MapTileTexture& tile);
    void moveToBeginOfVideoList(MapTileTexture& tile);
    void dataLoading(MapTileTexture& tile);
    void evictVideoTail();
    MapTileTexture* findTile(int column, int row) const;

    std::deque<MapTileTexture*> loadQueue;
    std::array<std::int32_t, COLUMNS * ROWS> loadStates;
    unsigned int mBoundTexture = 0;
    double housekeepingTimer = 0.0;
    double mClock = 0.0;
    std::int32_t maxStorageState = StorageUnloaded;
    std::int32_t mLastStorageState = StorageUnloaded;
    std::map<int, std::unique_ptr<MapTileTexture>> tiles;
    std::list<MapTileTexture*> videoList;
    std::list<MapTileTexture*> systemList;
};
