/*
 * Follows map tiles through their storage states, from a registered file to pixels in system
 * memory and on to a texture in video memory, and back again as they fall idle. Three calls drive
 * this: load() registers a path, bind() queues a file or uploads pixels already read, and update()
 * advances map time and does the housekeeping that reads files and drops idle data. A first bind
 * therefore fails, and a tile can be drawn only after housekeeping and another bind. Ages are
 * measured in the time passed to update(), so the tests set them exactly and never sleep.
 */
#include "Zava/Graphics/Utils/MapTexturesManager.h"

#include "tests/support/BmpFile.h"
#include "tests/support/GlTarget.h"
#include "tests/support/TempDir.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class MapTexturesManagerGlTest : public kivtest::GlTest {
protected:
    /// Registers tile (column, row) with a 4 x 4 file of one grey level.
    std::string addTile(int column, int row, unsigned char level, int size = 4) {
        const std::string path = (dir / ("tile" + std::to_string(column) + "_" + std::to_string(row) + ".bmp")).string();
        // All three channels are equal and every pixel is the same, so one byte read back
        // identifies the tile whatever the row or channel order.
        kivtest::writeSolidBmp(path, size, size, level, level, level);
        // This only registers the path; the file is opened later, during housekeeping.
        manager.load(column, row, path);
        return path;
    }

    /// Lets enough map time pass for one housekeeping step.
    void housekeep(double seconds = 0.02) {
        manager.update(seconds);
        // This call adds no time, so the ages worked out in the tests are the plain sums of the
        // seconds passed in.
        manager.update(0.0);
    }

    /// Binds a registered tile through its whole first load.
    void bindLoaded(int column, int row) {
        // The tile must be registered and not yet read, or this bind would succeed. A failed
        // ASSERT leaves just this helper, not the calling test.
        ASSERT_FALSE(manager.bind(column, row, 0, 0));
        housekeep();
        ASSERT_TRUE(manager.bind(column, row, 0, 0));
    }

    // Fits 4 x 4 textures only: the buffer holds 16 texels of 4 bytes, and glGetTexImage writes
    // the whole level.
    static unsigned char boundLevel(unsigned int texture) {
        std::vector<unsigned char> rgb(4 * 4 * 4);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgb.data());
        return rgb[0];
    }

    // Declared before the manager and so destroyed after it, which keeps the tile files in place
    // for the manager's whole life.
    kivtest::TempDir dir;
    MapTexturesManager manager;
};

TEST_F(MapTexturesManagerGlTest, UnregisteredTileDoesNotBind) {
    EXPECT_FALSE(manager.bind(3, 3, 0, 0));
    EXPECT_FALSE(manager.bind(36, 0, 0, 0));
    EXPECT_FALSE(manager.bind(-1, 0, 0, 0));
    EXPECT_EQ(manager.queuedCount(), 0u);
    EXPECT_EQ(manager.boundTexture(), 0u);
}

TEST_F(MapTexturesManagerGlTest, FirstBindQueuesHousekeepingReadsAndTheNextBindUploads) {
    addTile(5, 7, 200);
    EXPECT_FALSE(manager.bind(5, 7, 0, 0));
    EXPECT_EQ(manager.loadState(5, 7), LoadQueued);
    EXPECT_FALSE(manager.bind(5, 7, 0, 0));
    EXPECT_EQ(manager.queuedCount(), 1u);  // queued once only

    housekeep();
    EXPECT_EQ(manager.tile(5, 7)->storageState, StorageSystem);
    EXPECT_EQ(manager.loadState(5, 7), LoadIdle);

    ASSERT_TRUE(manager.bind(5, 7, 0, 0));
    // Reports the state in which bind() found the tile, before the upload; the tile's own record
    // already says video on the next line.
    EXPECT_EQ(manager.lastStorageState(), StorageSystem);
    EXPECT_EQ(manager.tile(5, 7)->storageState, StorageVideo);
    EXPECT_NE(manager.boundTexture(), 0u);
    EXPECT_EQ(boundLevel(manager.boundTexture()), 200);
}

TEST_F(MapTexturesManagerGlTest, HousekeepingWaitsForMoreThanTenMilliseconds) {
    addTile(1, 1, 10);
    manager.bind(1, 1, 0, 0);
    // Exactly 0.01 s is not enough. The time is kept, though, so another 0.001 s brings the sum to
    // 0.011 s and the file is read.
    manager.update(0.01);
    manager.update(0.0);
    EXPECT_EQ(manager.tile(1, 1)->storageState, StorageUnloaded);
    manager.update(0.001);
    manager.update(0.0);
    EXPECT_EQ(manager.tile(1, 1)->storageState, StorageSystem);
}

TEST_F(MapTexturesManagerGlTest, MissingFileFailsOnceAndIsNeverQueuedAgain) {
    manager.load(2, 2, (dir / "absent.bmp").string());
    EXPECT_FALSE(manager.bind(2, 2, 0, 0));
    housekeep();
    EXPECT_EQ(manager.loadState(2, 2), LoadFailed);
    // A failed tile keeps its state, so binding it again must not put it back in the queue.
    EXPECT_FALSE(manager.bind(2, 2, 0, 0));
    EXPECT_EQ(manager.queuedCount(), 0u);
    EXPECT_EQ(manager.tile(2, 2)->storageState, StorageUnloaded);
}

TEST_F(MapTexturesManagerGlTest, MaxStorageStateZeroDrawsOnlyTilesInVideoMemory) {
    addTile(0, 0, 50);
    addTile(0, 1, 60);
    bindLoaded(0, 0);
    manager.bind(0, 1, 0, 0);
    housekeep();  // (0, 1) now in system memory
    // From here on bind() neither uploads nor queues: the tile in system memory stays there, and
    // the one registered below is not even scheduled for reading.
    manager.setMaxStorageState(StorageVideo);
    EXPECT_TRUE(manager.bind(0, 0, 0, 0));
    EXPECT_FALSE(manager.bind(0, 1, 0, 0));
    EXPECT_EQ(manager.tile(0, 1)->storageState, StorageSystem);
    addTile(0, 2, 70);
    EXPECT_FALSE(manager.bind(0, 2, 0, 0));
    EXPECT_EQ(manager.queuedCount(), 0u);
}

TEST_F(MapTexturesManagerGlTest, UnusedTexturesLeaveVideoAfterTwoSecondsAndPixelsAfterFive) {
    const std::string path = addTile(4, 4, 90);
    bindLoaded(4, 4);
    // Three seconds lie between the two limits, so the texture goes and the pixels stay.
    housekeep(3.0);
    EXPECT_EQ(manager.tile(4, 4)->storageState, StorageSystem);
    EXPECT_EQ(manager.tile(4, 4)->texture, 0u);
    // Back without reading the file again.
    std::filesystem::remove(path);
    ASSERT_TRUE(manager.bind(4, 4, 0, 0));
    EXPECT_EQ(manager.lastStorageState(), StorageSystem);
    EXPECT_EQ(boundLevel(manager.boundTexture()), 90);

    kivtest::writeSolidBmp(path, 4, 4, 90, 90, 90);
    // The bind above restarted the idle time. Six seconds exceed both limits at once, taking the
    // tile from video to unloaded in one go.
    housekeep(6.0);
    EXPECT_EQ(manager.tile(4, 4)->storageState, StorageUnloaded);
    EXPECT_FALSE(manager.tile(4, 4)->image.pixels);
    EXPECT_FALSE(manager.bind(4, 4, 0, 0));
    EXPECT_EQ(manager.loadState(4, 4), LoadQueued);
}

TEST_F(MapTexturesManagerGlTest, EvictsTheLeastRecentlyUsedTilesFirst) {
    for (int column = 0; column < 3; ++column) {
        addTile(column, 0, static_cast<unsigned char>(10 * column));
        manager.bind(column, 0, 0, 0);
    }
    // One housekeeping step for each of the three queued tiles, so that all their pixels are in
    // memory before the timed binds.
    housekeep();
    housekeep();
    housekeep();
    // Gaps below half a second, so that no upload takes over another tile's texture.
    manager.bind(0, 0, 0, 0);
    housekeep(0.4);
    manager.bind(1, 0, 0, 0);
    housekeep(0.4);
    manager.bind(2, 0, 0, 0);
    housekeep(1.4);  // (0, 0) was last used 2.2 s ago, (1, 0) 1.8 s, (2, 0) 1.4 s
    EXPECT_EQ(manager.tile(0, 0)->storageState, StorageSystem);
    EXPECT_EQ(manager.tile(1, 0)->storageState, StorageVideo);
    EXPECT_EQ(manager.tile(2, 0)->storageState, StorageVideo);
    // Adds up to 2.2 s for (1, 0), over the limit of two, and 1.8 s for (2, 0), still under it.
    housekeep(0.4);
    EXPECT_EQ(manager.tile(1, 0)->storageState, StorageSystem);
    EXPECT_EQ(manager.tile(2, 0)->storageState, StorageVideo);
    EXPECT_EQ(manager.videoCount(), 1u);
    EXPECT_EQ(manager.systemCount(), 2u);
}

TEST_F(MapTexturesManagerGlTest, UploadTakesOverATextureUnusedForMoreThanHalfASecond) {
    addTile(10, 3, 100);
    addTile(11, 3, 150);
    bindLoaded(10, 3);
    const unsigned int first = manager.boundTexture();
    manager.bind(11, 3, 0, 0);
    // Does two jobs: it reads the file of (11, 3) and makes the texture of (10, 3) 0.6 s old, past
    // the half second for a takeover but well short of the two seconds for eviction.
    housekeep(0.6);
    ASSERT_TRUE(manager.bind(11, 3, 0, 0));
    EXPECT_EQ(manager.boundTexture(), first);
    EXPECT_EQ(manager.tile(10, 3)->storageState, StorageSystem);
    // The taken-over texture now shows the new tile, and the old tile comes back with its own picture.
    EXPECT_EQ(boundLevel(first), 150);
    // Succeeds without housekeeping because the old tile lost its texture but kept its pixels in
    // system memory.
    ASSERT_TRUE(manager.bind(10, 3, 0, 0));
    EXPECT_EQ(boundLevel(manager.boundTexture()), 100);
}

TEST_F(MapTexturesManagerGlTest, RecentlyUsedOrDifferentlySizedTexturesAreNotTakenOver) {
    addTile(10, 3, 100);
    addTile(11, 3, 150);
    addTile(12, 3, 180, 8);
    bindLoaded(10, 3);
    const unsigned int first = manager.boundTexture();
    manager.bind(11, 3, 0, 0);
    // At 0.4 s the first texture still counts as in use, so the upload must create another one.
    housekeep(0.4);
    ASSERT_TRUE(manager.bind(11, 3, 0, 0));
    EXPECT_NE(manager.boundTexture(), first);

    manager.bind(12, 3, 0, 0);
    housekeep(0.1);
    housekeep(0.1);
    // By now (11, 3) has been idle for 0.8 s and (10, 3) for 1.2 s. Both are old enough to be
    // taken over, so what protects them is their size, 4 x 4 against the 8 x 8 of the new tile.
    housekeep(0.6);
    ASSERT_TRUE(manager.bind(12, 3, 0, 0));
    EXPECT_NE(manager.boundTexture(), first);
    EXPECT_EQ(manager.tile(10, 3)->storageState, StorageVideo);
}

TEST_F(MapTexturesManagerGlTest, ClearForgetsEverythingAndTheManagerCanBeUsedAgain) {
    const std::string path = addTile(7, 7, 30);
    bindLoaded(7, 7);
    manager.clear();
    EXPECT_EQ(manager.tile(7, 7), nullptr);
    EXPECT_EQ(manager.videoCount(), 0u);
    EXPECT_EQ(manager.boundTexture(), 0u);
    manager.load(7, 7, path);
    // The helper expects its first bind to fail, which also shows that no pixels survived clear().
    bindLoaded(7, 7);
    EXPECT_EQ(boundLevel(manager.boundTexture()), 30);
}

TEST_F(MapTexturesManagerGlTest, ReRegisteringAResidentTileWithAnotherFileDropsItsOldPicture) {
    addTile(3, 9, 40);
    bindLoaded(3, 9);
    const std::string other = (dir / "other.bmp").string();
    kivtest::writeSolidBmp(other, 4, 4, 220, 220, 220);
    // A different path for a loaded tile discards its texture and pixels at once, without waiting
    // for a bind or an update.
    manager.load(3, 9, other);
    EXPECT_EQ(manager.tile(3, 9)->storageState, StorageUnloaded);
    EXPECT_EQ(manager.videoCount(), 0u);
    bindLoaded(3, 9);
    EXPECT_EQ(boundLevel(manager.boundTexture()), 220);
}

}  // namespace
