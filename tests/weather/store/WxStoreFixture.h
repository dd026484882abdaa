#pragma once

#include "framework/notifications/INotificationManager.h"
#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/tiledata/BaseTileData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace wxstoretest {

/// Tile data that keeps the bytes of its file; a file starting with "BAD" fails to load.
class RecordingTileData final : public Zava::BaseTileData {
public:
    RecordingTileData() { ++created; }
    ~RecordingTileData() override { ++destroyed; }

    bool LoadFromWdp(const std::string& path, std::int64_t frameTime, CBasicData* /*observer*/) override;
    bool ForwardDescriptorFile(const std::string& path, std::int64_t frameTime, CBasicData* observer) override;

    std::string content;
    std::string descriptor;
    std::int64_t loadedFrameTime = 0;

    static std::atomic<int> created;
    static std::atomic<int> destroyed;
};

/// Keeps every notification it takes.
class RecordingNotifications final : public zuz::INotificationManager {
public:
    int registerListener(const std::string&, const Callback&) override { return 1; }
    void unregister(const std::string&, int) override {}
    bool notify(const std::string& type, const std::string& content) override;

    std::vector<std::pair<std::string, std::string>> taken() const;

private:
    mutable std::mutex mMutex;
    std::vector<std::pair<std::string, std::string>> mTaken;
};

/// A manager over a weather data folder in a temporary tree, a stopped clock and tile
/// data creators for the products the tests store.
class WxStoreTest : public ::testing::Test {
protected:
    WxStoreTest();
    ~WxStoreTest() override;

    static std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

    std::unique_ptr<Zava::WxDescriptorManager> makeManager(std::int64_t maxAge = 259200, std::int64_t idle = 60,
                                                           const Zava::ArchiveLimits& limits = Zava::weatherPackageLimits());
    void store(Zava::WxDescriptorManager& manager, const kivtest::WxPackageBuilder& package);
    /// product -> issue time -> validity -> "tile:<id>=<file>" / "fragment:<id>=<file>", for comparing stores.
    std::vector<std::string> describeStore(Zava::WxDescriptorManager& manager);
    /// A package with an observation product (raw and ".z" tiles, one with a tile
    /// descriptor), a forecast product and a text product with two fragments.
    kivtest::WxPackageBuilder samplePackage() const;
    /// A request for the product's frames at the times, each under its own issue, as the downloader builds one.
    static WxDescriptorSet framesRequest(const std::string& product, const std::vector<std::int64_t>& times,
                                         const std::string& tile);
    /// The frame times of a product that a missing part asks for.
    static std::vector<std::int64_t> askedFrames(const WxDescriptorSet& missing, const std::string& product);
    RecordingTileData* tileOf(Zava::WxDescriptorManager& manager, const std::string& product, std::int64_t time,
                              const std::string& tileId);

    const std::int64_t T = at("20261210T120000");
    kivtest::TempPlatformFolders folders;
    std::string dataFolder;
    kivtest::FakeTime clock{at("20261210T121000")};
    kivtest::CapturingLogWriter log;
    RecordingNotifications notifications;
};

}  // namespace wxstoretest
