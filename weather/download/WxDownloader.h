#pragma once

#include "messaging/efb/IEfbDelegates.h"
#include "weather/download/IWxDownloader.h"
#include "weather/download/WxDownloadSelection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Zava {
class IWxDescriptorManager;
}
namespace zuz {
class IFeatureQueries;
class IZavaConfigManager;
}
namespace zuz::com {
class IEfbClient;
}

/// Decides when weather is fetched and what is asked for. One download thread
/// wakes on a download request or when the fetch interval has passed, builds the
/// request from the product settings, lets the descriptor manager strike out what
/// is stored and hands the rest to the EFB client. As the client's weather
/// delegate it passes received packages to the descriptor manager.
///
/// The owner binds the services before start or Download and unbinds them before
/// destroying them; the destructor stops and joins the thread.
class WxDownloader final : public IWxDownloader, public zuz::com::IEfbWxDelegate {
public:
    /// Default seconds between automatic downloads when the settings name none.
    static constexpr std::int64_t kDefaultFetchIntervalSecs = 300;
    /// A configured interval is held to this range.
    static constexpr std::int64_t kMinFetchIntervalSecs = 1;
    static constexpr std::int64_t kMaxFetchIntervalSecs = 86400;

    WxDownloader();
    ~WxDownloader() override;
    WxDownloader(const WxDownloader&) = delete;
    WxDownloader& operator=(const WxDownloader&) = delete;

    // IWxDownloader
    void start() override;
    void Download(bool force) override;
    void setCoverage(const std::string& tiles) override;
    void setProducts(const std::vector<WxProductSetting>& products) override;
    void setRequestedItems(const WxItemsBySource& items) override;
    void setFavouriteItems(const WxItemsBySource& items) override;
    void setSuspended(bool suspended) override;
    void setSingleMode(bool single) override;
    void getCoverage(std::vector<std::string>& tiles) override;
    void getProducts(std::vector<WxProductSetting>& products) override;
    void readSettings() override;
    std::uint32_t estimateDownloadSize(const WxSourceSpans& sources, const std::vector<std::string>& tiles) override;

    /// The application state changed; the section is not looked at.
    void settingsChanged(const std::string& section);

    /// Sources with a feature key are asked for only while the customization reports the
    /// key on; without a customization manager every source is asked for.
    void setCustomizationManager(zuz::IFeatureQueries* manager) { mCustomization = manager; }
    void setClient(zuz::com::IEfbClient* client);
    /// Opens the tile databases of every download name.
    void setDescriptorManager(Zava::IWxDescriptorManager* manager);
    void setConfigManager(zuz::IZavaConfigManager* config);
    void clearCustomizationManager() { mCustomization = nullptr; }
    void clearClient() { setClient(nullptr); }
    void clearDescriptorManager() { mDescriptorManager = nullptr; }
    void clearConfigManager() { setConfigManager(nullptr); }

    // zuz::com::IEfbWxDelegate, on the client's message-processing thread
    void weatherDataReceived(zuz::com::IEfbClient* client, const zuz::com::Message& message) override;
    void weatherRequestFinished(const WxDescriptor& request, WxDescriptor& missing, bool timedOut) override;

    /// Stops and joins the download thread; later requests are ignored.
    void stop();

    /// Time between automatic downloads; zero switches them off. Tests shorten it below
    /// what the settings allow.
    void setFetchInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds fetchInterval() const { return std::chrono::milliseconds(mFetchIntervalMs.load()); }
    bool favouriteAirports() const { return mFavouriteAirports.load(); }

    /// Passes the download thread has finished, whether or not they sent a request.
    std::size_t passesRun() const { return mPassesRun.load(); }
    /// The download thread waits with no request to serve: until a request, a new
    /// interval or the interval's end, nothing more happens.
    bool isIdle() const;
    /// A download thread exists (started and not yet joined).
    bool isRunning() const;

    /// The request a pass would send now, before the store strikes anything out.
    WxDescriptorSet buildRequest(bool force);
    /// Customization keys by source type.
    static const std::map<WPDSource::Type, std::string>& featureKeys();

private:
    enum class Pass { none, automatic, forced };

    void downloadThreadLoop();
    /// Takes the next request to serve; the wake-up lock is held.
    Pass takePass(bool& timedOut);
    void runPass(bool force);
    /// Copies the settings for one pass; with takeRequested the one-off items are handed
    /// over and emptied.
    WxDownloadInputs copyInputs(bool takeRequested, WxDownloadSelector::SourceFilter& allowed);
    bool createThread();

    std::map<WPDSource::Type, std::string> mFeatureKeys;

    // Guards the pending requests and the thread's wait.
    mutable std::mutex mWakeMutex;
    std::condition_variable mWake;
    bool mRequestPending = false;
    bool mForceRequested = false;
    bool mStopRequested = false;
    bool mWaiting = false;
    std::atomic<std::size_t> mPassesRun{0};

    std::atomic<zuz::IFeatureQueries*> mCustomization{nullptr};
    std::atomic<zuz::IZavaConfigManager*> mConfig{nullptr};
    std::atomic<Zava::IWxDescriptorManager*> mDescriptorManager{nullptr};
    std::atomic<zuz::com::IEfbClient*> mClient{nullptr};

    // Guards the thread's creation and join.
    mutable std::mutex mThreadMutex;
    std::thread mThread;
    bool mStopped = false;

    std::atomic<std::int64_t> mFetchIntervalMs{0};
    std::atomic<bool> mSuspended{false};
    std::atomic<bool> mFavouriteAirports{false};
    std::atomic<bool> mSingleMode{false};

    // Guards the settings below.
    std::mutex mSettingsMutex;
    WxItemsBySource mRequestedItems;
    WxItemsBySource mFavouriteItems;
    std::vector<std::string> mCoverageTiles;
    std::map<WPDSource::Type, WxProductSetting> mProducts;
};
