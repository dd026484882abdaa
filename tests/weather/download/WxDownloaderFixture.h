#pragma once

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tests/weather/download/MemoryConfig.h"
#include "tests/weather/download/RecordingWxClient.h"
#include "weather/download/WxDownloader.h"
#include "weather/store/WxDescriptorManager.h"

#include <gtest/gtest.h>

namespace wxdltest {

constexpr std::int64_t T0 = 1796904000;  // 2026-12-10 12:00:00 UTC

inline WxProductSetting product(WPDSource::Type type, bool active, int minutes, int sample) {
    WxProductSetting s;
    s.productId = type;
    s.isActive = active;
    s.minToDownload = minutes;
    s.sampleDuration = sample;
    return s;
}

/// A downloader bound to a real descriptor manager over a temporary weather folder, a
/// recording client and in-memory settings, on a stopped clock.
class WxDownloaderTest : public ::testing::Test {
protected:
    WxDownloaderTest() {
        store.setNotificationManager(&notifications);
        Zava::WxDescriptorManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        store.Init(param);
        downloader.setClient(&client);
        downloader.setConfigManager(&config);
    }
    ~WxDownloaderTest() override {
        // The owner's order: the thread first, then the services.
        downloader.stop();
        downloader.clearClient();
        downloader.clearDescriptorManager();
    }

    /// Binding the store opens its tile databases, which takes a while: only the tests
    /// that look into the store bind it.
    void bindStore() { downloader.setDescriptorManager(&store); }

    /// The package the ground service sends for frames of five minutes from `from`.
    static std::string package(const std::string& product, std::int64_t from, const std::vector<std::string>& tiles) {
        kivtest::WxPackageBuilder builder;
        for (const std::string& tile : tiles) {
            builder.tile(product, from, from, from + 300, {tile, product + " " + tile, false, "", "", ""});
        }
        return builder.bytes();
    }
    void storePackage(const std::string& bytes) { store.storeReceivedData(bytes.data(), bytes.size()); }

    kivtest::FakeTime clock{T0};
    kivtest::TempPlatformFolders folders;
    kivtest::CapturingLogWriter log;
    kivtest::RecordingNotifications notifications;
    Zava::WxDescriptorManager store;
    RecordingWxClient client;
    MemoryConfig config;
    WxDownloader downloader;
};

}  // namespace wxdltest
