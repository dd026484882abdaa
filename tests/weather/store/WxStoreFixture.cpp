/*
 * Supplies the shared ground for the weather store tests: fakes that record what the store does,
 * and helpers that build its input and flatten its output. Packages go in through store(), and the
 * results come back as text lines, as frame times or as the recorded file content of a tile. The
 * tile data factory is a process-wide singleton that each fixture fills on construction and
 * destroys at its end, so no registration leaks into the next test.
 */
#include "tests/weather/store/WxStoreFixture.h"

#include "tests/support/TempDir.h"

namespace wxstoretest {

std::atomic<int> RecordingTileData::created{0};
std::atomic<int> RecordingTileData::destroyed{0};

bool RecordingTileData::LoadFromWdp(const std::string& path, std::int64_t frameTime, CBasicData*) {
    content = kivtest::readFile(path);
    loadedFrameTime = frameTime;
    // rfind with position 0 can match only at the very start, so "BAD x" gives 0 and fails, while
    // "radar" or an empty file gives npos and loads. The content is kept in both cases.
    return content.rfind("BAD", 0) != 0;
}

bool RecordingTileData::ForwardDescriptorFile(const std::string& path, std::int64_t, CBasicData*) {
    descriptor = kivtest::readFile(path);
    return true;
}

bool RecordingNotifications::notify(const std::string& type, const std::string& content) {
    const std::lock_guard guard(mMutex);
    mTaken.emplace_back(type, content);
    return true;
}

std::vector<std::pair<std::string, std::string>> RecordingNotifications::taken() const {
    // The copy is made under the lock, so a caller can walk it while another thread goes on
    // notifying.
    const std::lock_guard guard(mMutex);
    return mTaken;
}

// dataFolder is derived from folders, which must therefore stay declared before it in the class.
WxStoreTest::WxStoreTest() : dataFolder((folders.root() / "wx").string()) {
    for (const char* product : {"MetRadar", "Winds", "Metarsi", "Satellite07"}) {
        Zava::TileDataFactory::Instance().Register(
            product, std::make_unique<Zava::DerivedCreator<RecordingTileData, Zava::BaseTileData>>());
    }
}

WxStoreTest::~WxStoreTest() { Zava::TileDataFactory::DestroyInstance(); }

std::unique_ptr<Zava::WxDescriptorManager> WxStoreTest::makeManager(std::int64_t maxAge, std::int64_t idle,
                                                                    const Zava::ArchiveLimits& limits) {
    auto manager = std::make_unique<Zava::WxDescriptorManager>();
    // Set before Init so that what the manager announces while it rebuilds its store is recorded
    // too; the restart tests count on that. The manager gets a bare pointer, so it must be gone
    // before the fixture is.
    manager->setNotificationManager(&notifications);
    Zava::WxDescriptorManagerParam param;
    param.dataFolder = dataFolder + "/";
    param.defaultMaxAge = maxAge;
    param.idleTime = idle;
    param.packageLimits = limits;
    manager->Init(param);
    return manager;
}

void WxStoreTest::store(Zava::WxDescriptorManager& manager, const kivtest::WxPackageBuilder& package) {
    const std::string bytes = package.bytes();
    manager.storeReceivedData(bytes.data(), bytes.size());
}

std::vector<std::string> WxStoreTest::describeStore(Zava::WxDescriptorManager& manager) {
    std::vector<std::string> lines;
    EXPECT_EQ(manager.lock(), 0);
    for (const auto& [product, issues] : manager.getStore()) {
        for (const auto& [key, issue] : issues) {
            for (const auto& [validity, frame] : issue) {
                // The issue contributes only its start, the validity both ends: a frame issued at
                // 100 and valid 100 to 400 gives "MetRadar 100 100-400 ".
                const std::string prefix = product + " " + std::to_string(key.start) +
                                           " " + std::to_string(validity.start) + "-" +
                                           std::to_string(validity.end) + " ";
                for (const auto& [id, entry] : frame.tiles) {
                    lines.push_back(prefix + "tile:" + id + "=" + entry.file + "|" + entry.descFile);
                }
                for (const auto& [id, entry] : frame.fragments) {
                    lines.push_back(prefix + "fragment:" + id + "=" + entry.file + "|" + entry.descFile);
                }
            }
        }
    }
    manager.unlock();
    return lines;
}

kivtest::WxPackageBuilder WxStoreTest::samplePackage() const {
    // The winds are issued six hours before their validity begins. Both text fragments share one
    // issue and one window, so they differ only in their id.
    kivtest::WxPackageBuilder package;
    package.tile("MetRadar", T, T, T + 300, {"24-3", "radar 24-3", false, "{\"Aircraft\":1}", "", ""})
        .tile("MetRadar", T, T, T + 300, {"25-1", "radar 25-1", true, "", "", ""})
        .tile("Winds", T - 21600, T, T + 10800, {"21-4", "winds 21-4", true, "", "", ""})
        .fragment("Metarsi", T - 600, T - 7200, T, {"F1", "metars one", false, "", "", ""})
        .fragment("Metarsi", T - 600, T - 7200, T, {"F2", "metars two", true, "", "", ""});
    return package;
}

WxDescriptorSet WxStoreTest::framesRequest(const std::string& product, const std::vector<std::int64_t>& times,
                                           const std::string& tile) {
    WxFrame frame;
    frame.tiles[tile] = WxTileEntry();
    WxProductIssues issues;
    for (const std::int64_t time : times) {
        WxIssue issue;
        // Each time becomes a range of zero length, so two times give two issues of one frame
        // each.
        issue[WxTimeRange(time, time)] = frame;
        issues.mergeIssue(WxTimeRange(time, time), issue, std::string());
    }
    WxDescriptorSet request;
    request.mergeProduct(product, issues);
    return request;
}

std::vector<std::int64_t> WxStoreTest::askedFrames(const WxDescriptorSet& missing, const std::string& product) {
    std::vector<std::int64_t> times;
    // A product with nothing missing has no key here, and at() must not be reached for it.
    if (missing.count(product) == 0) {
        return times;
    }
    for (const auto& [key, issue] : missing.at(product)) {
        for (const auto& [validity, frame] : issue) {
            times.push_back(validity.start);
        }
    }
    return times;
}

RecordingTileData* WxStoreTest::tileOf(Zava::WxDescriptorManager& manager, const std::string& product,
                                       std::int64_t time, const std::string& tileId) {
    // Null comes back both when the manager has no tile data and when the data is of another type.
    return dynamic_cast<RecordingTileData*>(manager.getTileData(product, time, time, tileId));
}

}  // namespace wxstoretest
