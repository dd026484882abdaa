/*
 * Runs weather downloads on one background thread, woken by a request or by the fetch interval. A
 * pass copies the settings, selects sources, builds a request, drops what the store already holds
 * and sends the rest to the client; the replies come back through the delegate methods at the end.
 * mThreadMutex guards the creation and stopping of the thread, mWakeMutex the request flags, and
 * mSettingsMutex the lists, so setters may be called while a pass runs. Stopping is final: no
 * later call creates a new thread.
 */
#include "weather/download/WxDownloader.h"

#include "framework/config/IZavaConfigManager.h"
#include "framework/customization/IFeatureQueries.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/message/Message.h"
#include "weather/download/WxRequestBuilder.h"
#include "weather/store/IWxDescriptorManager.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>

namespace {

const zuz::ModuleId kWxdw = zuz::moduleId("WXDW");
const char* const kInternet = "Internet";

/// "a,b" and "a,b," are the same two tiles; empty pieces stay in the list.
std::vector<std::string> splitTiles(const std::string& text) {
    std::vector<std::string> tiles;
    std::string::size_type begin = 0;
    while (begin < text.size()) {
        std::string::size_type end = text.find(',', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        tiles.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return tiles;
}

}  // namespace

// A source without an entry has no switch and is always allowed; these are 0, 3, 6, 7, 8, 12, 14
// and 15.
const std::map<WPDSource::Type, std::string>& WxDownloader::featureKeys() {
    static const std::map<WPDSource::Type, std::string> keys{
        {2, "weather.observations.products.nex_rad.enabled"},
        {10, "weather.observations.products.europe.enabled"},
        {11, "weather.observations.products.australia.enabled"},
        {18, "weather.observations.products.japan.enabled"},
        {5, "weather.observations.products.sat.enabled"},
        {4, "weather.observations.products.lightning.enabled"},
        {1, "weather.observations.products.atis.enabled"},
        {13, "weather.observations.products.pireps.enabled"},
        {9, "weather.forecasts.products.winds.enabled"},
        {16, "weather.observations.products.cb_nowcast.enabled"},
        {17, "weather.observations.products.conrad.enabled"},
    };
    return keys;
}

WxDownloader::WxDownloader() : mFeatureKeys(featureKeys()) {}

WxDownloader::~WxDownloader() {
    // The thread uses the members, so it must have ended before they are destroyed.
    stop();
}

// ---- requests and the download thread ----

void WxDownloader::start() {
    if (mSuspended.load()) {
        return;
    }
    // Held through the check and the creation, so two callers cannot both create a thread and none
    // can appear once stop has run.
    const std::lock_guard threadGuard(mThreadMutex);
    if (mStopped) {
        return;
    }
    if (!mThread.joinable()) {
        createThread();
        return;
    }
    // No request: the thread only picks up a changed fetch interval.
    mWake.notify_one();
}

void WxDownloader::Download(bool force) {
    if (mSuspended.load()) {
        return;
    }
    const std::lock_guard threadGuard(mThreadMutex);
    if (mStopped) {
        return;
    }
    {
        // Recorded under the lock, so the thread serves it on its next pass even when it
        // is busy with another download right now.
        const std::lock_guard wakeGuard(mWakeMutex);
        (force ? mForceRequested : mRequestPending) = true;
    }
    // The request is already recorded, so a new thread finds it on its first look. If creation
    // fails the flag stays set, and the next thread that does start serves it. Several calls made
    // before the thread gets to them result in one pass of each kind.
    if (!mThread.joinable()) {
        if (createThread()) {
            ZUZ_LOG(zuz::LOG_INFO, kWxdw, "WxDownloader::Download - downloading thread start.");
        }
        return;
    }
    mWake.notify_one();
    ZUZ_LOG(zuz::LOG_INFO, kWxdw, "WxDownloader::Download - force download.");
}

// Call with mThreadMutex held. std::thread throws when the system cannot provide a thread; that is
// logged and leaves mThread empty, so a later call can try again.
bool WxDownloader::createThread() {
    try {
        mThread = std::thread(&WxDownloader::downloadThreadLoop, this);
        return true;
    } catch (const std::exception& e) {
        ZUZ_LOG(zuz::LOG_ERROR, kWxdw, "WxDownloader::CreateThread failed: " << e.what());
        return false;
    }
}

void WxDownloader::stop() {
    const std::lock_guard threadGuard(mThreadMutex);
    mStopped = true;
    {
        // Set under the mutex the thread waits with, so the wake-up cannot slip in between its
        // check and its sleep.
        const std::lock_guard wakeGuard(mWakeMutex);
        mStopRequested = true;
    }
    mWake.notify_all();
    if (mThread.joinable()) {
        // Waits for a pass in progress, because the loop looks at the stop flag only between
        // passes. mThreadMutex stays locked meanwhile, so the loop must not take it.
        mThread.join();
    }
}

// Waiting alone is not enough: after a request the thread may still be marked as waiting until it
// wakes, so the flags are checked too.
bool WxDownloader::isIdle() const {
    const std::lock_guard wakeGuard(mWakeMutex);
    return mWaiting && !mRequestPending && !mForceRequested && !mStopRequested;
}

bool WxDownloader::isRunning() const {
    const std::lock_guard threadGuard(mThreadMutex);
    return mThread.joinable();
}

// Call with mWakeMutex held. A request and an elapsed interval merge into one automatic pass. With
// both flags set, the first call gives forced, the second automatic and the third none.
WxDownloader::Pass WxDownloader::takePass(bool& timedOut) {
    // A forced download first; an automatic one that was due as well follows on the next pass.
    if (mForceRequested) {
        mForceRequested = false;
        return Pass::forced;
    }
    if (mRequestPending || timedOut) {
        mRequestPending = false;
        timedOut = false;
        return Pass::automatic;
    }
    return Pass::none;
}

void WxDownloader::downloadThreadLoop() {
    ZUZ_LOG(zuz::LOG_DEBG, kWxdw, "WxDownloader::CreateThread started.");
    ThreadUtils::setCurrentThreadName("WxDownloader - Download thread");
    using Clock = std::chrono::steady_clock;

    // The lock is held for the whole loop except while a pass runs and while waiting, so no flag
    // can change unseen between the check and the wait.
    std::unique_lock lock(mWakeMutex);
    bool timedOut = false;
    std::chrono::milliseconds interval = fetchInterval();
    Clock::time_point deadline = Clock::now() + interval;
    while (!mStopRequested) {
        const Pass pass = takePass(timedOut);
        if (pass != Pass::none) {
            // Released for the pass, so Download and isIdle do not block while the request is
            // built and sent.
            lock.unlock();
            try {
                runPass(pass == Pass::forced);
            } catch (const std::exception& e) {
                ZUZ_LOG(zuz::LOG_ERROR, kWxdw, "WxDownloader::downloadThreadLoop - " << e.what());
            } catch (...) {
                ZUZ_LOG(zuz::LOG_ERROR, kWxdw, "WxDownloader::downloadThreadLoop - unknown exception");
            }
            ++mPassesRun;
            lock.lock();
            interval = fetchInterval();
            // The interval counts from the end of a pass, so a requested download also postpones
            // the next automatic one.
            deadline = Clock::now() + interval;
            continue;
        }
        // A changed interval starts counting from now. When it is unchanged the old deadline
        // stays, so being woken without a request does not delay the automatic download.
        if (fetchInterval() != interval) {
            interval = fetchInterval();
            deadline = Clock::now() + interval;
        }
        mWaiting = true;
        // Zero means no automatic downloads; the thread then sleeps until it is notified.
        if (interval.count() <= 0) {
            mWake.wait(lock);
        } else if (mWake.wait_until(lock, deadline) == std::cv_status::timeout) {
            // Switched off meanwhile: no automatic download.
            timedOut = fetchInterval().count() > 0;
        }
        mWaiting = false;
    }
}

void WxDownloader::runPass(bool force) {
    WxDownloadSelector::SourceFilter allowed;
    // Takes the one-off items out of the settings even if the pass then selects nothing, so they
    // are not tried again.
    const WxDownloadInputs inputs = copyInputs(true, allowed);
    const WxDownloadSelection selection = WxDownloadSelector::select(inputs, force, allowed);
    if (selection.products.empty()) {
        ZUZ_LOG(zuz::LOG_DEBG, kWxdw, "WxDownloader::downloadThreadLoop - nothing selected" << (force ? " (forced)" : ""));
        return;
    }
    const WxDescriptorSet built = WxRequestBuilder().build(selection);
    WxDescriptorSet request;
    // Reduces the request to what the store lacks. Without a store everything selected is asked
    // for.
    if (Zava::IWxDescriptorManager* manager = mDescriptorManager.load()) {
        const int error = manager->selectMissing(built, request, 0);
        if (error != 0) {
            ZUZ_LOG(zuz::LOG_ERROR, kWxdw, "WxDownloader::downloadThreadLoop - selectMissing failed: " << error);
        }
    } else {
        request = built;
    }
    zuz::com::IEfbClient* client = mClient.load();
    if (client == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, kWxdw, "WxDownloader::downloadThreadLoop - no EFB client bound, request dropped.");
        return;
    }
    client->RequestWeatherData(request, mSingleMode.load() ? "single" : "frame");
}

// Copies under the lock and works on the copy afterwards, so building a request never holds up the
// setters. With takeRequested false the one-off items stay in place for the next download.
WxDownloadInputs WxDownloader::copyInputs(bool takeRequested, WxDownloadSelector::SourceFilter& allowed) {
    WxDownloadInputs inputs;
    {
        const std::lock_guard guard(mSettingsMutex);
        inputs.products = mProducts;
        inputs.favouriteItems = mFavouriteItems;
        inputs.coverageTiles = mCoverageTiles;
        if (takeRequested) {
            // A one-off request is served once, whatever the pass selects.
            inputs.requestedItems.swap(mRequestedItems);
        } else {
            inputs.requestedItems = mRequestedItems;
        }
    }
    inputs.favouriteAirports = mFavouriteAirports.load();
    // Keeps the customization pointer read at this moment, so one pass uses the same one
    // throughout. With none bound every source is allowed. The filter refers to this object and
    // must not outlive it.
    allowed = [this, customization = mCustomization.load()](WPDSource::Type type) {
        const auto key = mFeatureKeys.find(type);
        return customization == nullptr || key == mFeatureKeys.end() || customization->QueryBool(key->second);
    };
    return inputs;
}

// Shows what a pass would ask for before the store is consulted. It runs on the caller's thread,
// sends nothing and leaves the one-off items alone.
WxDescriptorSet WxDownloader::buildRequest(bool force) {
    WxDownloadSelector::SourceFilter allowed;
    const WxDownloadInputs inputs = copyInputs(false, allowed);
    return WxRequestBuilder().build(WxDownloadSelector::select(inputs, force, allowed));
}

// ---- settings ----

void WxDownloader::setCoverage(const std::string& tiles) {
    std::vector<std::string> list = splitTiles(tiles);
    const std::lock_guard guard(mSettingsMutex);
    mCoverageTiles = std::move(list);
}

// Replaces the whole list; of two entries for one source the later wins.
void WxDownloader::setProducts(const std::vector<WxProductSetting>& products) {
    const std::lock_guard guard(mSettingsMutex);
    mProducts.clear();
    for (const WxProductSetting& product : products) {
        mProducts[product.productId] = product;
    }
}

// Only stores the items; Download has to follow to have them fetched promptly. A list not yet
// served is replaced, not extended.
void WxDownloader::setRequestedItems(const WxItemsBySource& items) {
    const std::lock_guard guard(mSettingsMutex);
    mRequestedItems = items;
}

void WxDownloader::setFavouriteItems(const WxItemsBySource& items) {
    const std::lock_guard guard(mSettingsMutex);
    mFavouriteItems = items;
}

void WxDownloader::setSuspended(bool suspended) {
    mSuspended = suspended;
}

void WxDownloader::setSingleMode(bool single) {
    mSingleMode = single;
}

void WxDownloader::getCoverage(std::vector<std::string>& tiles) {
    const std::lock_guard guard(mSettingsMutex);
    tiles = mCoverageTiles;
}

void WxDownloader::getProducts(std::vector<WxProductSetting>& products) {
    const std::lock_guard guard(mSettingsMutex);
    products.clear();
    for (const auto& [type, product] : mProducts) {
        products.push_back(product);
    }
}

// Negative values become zero, which switches automatic downloads off. The thread is not woken
// here, so one already waiting sees the change when start notifies it or its old deadline passes.
void WxDownloader::setFetchInterval(std::chrono::milliseconds interval) {
    mFetchIntervalMs = std::max<std::int64_t>(interval.count(), 0);
}

void WxDownloader::readSettings() {
    zuz::IZavaConfigManager* config = mConfig.load();
    if (config == nullptr) {
        return;
    }
    std::string coverage;
    // A value that cannot be read leaves the present coverage in force; products and favourite
    // airports follow the same rule.
    if (config->getString("Coverage", coverage, kInternet)) {
        setCoverage(coverage);
    }
    std::vector<WxProductSetting> products;
    if (config->readWxProducts(products)) {
        setProducts(products);
    }
    bool autoUpdate = false;
    // Stays zero when automatic update is off or cannot be read, so unlike the other settings the
    // interval is not kept from before.
    std::int64_t seconds = 0;
    if (config->getBool("AutoUpdate", autoUpdate, kInternet) && autoUpdate) {
        int configured = static_cast<int>(kDefaultFetchIntervalSecs);
        config->getInt("FetchIntervalSecs", configured, kInternet);
        seconds = std::clamp<std::int64_t>(configured, kMinFetchIntervalSecs, kMaxFetchIntervalSecs);
        if (seconds != configured) {
            ZUZ_LOG(zuz::LOG_WARN, kWxdw, "WxDownloader::readSettings - FetchIntervalSecs " << configured
                                              << " is out of range, " << seconds << " is used.");
        }
    }
    setFetchInterval(std::chrono::seconds(seconds));
    bool favourites = false;
    if (config->getBool("FavoriteAirports", favourites, kInternet)) {
        mFavouriteAirports = favourites;
    }
}

void WxDownloader::settingsChanged(const std::string& /*section*/) {
    readSettings();
}

std::uint32_t WxDownloader::estimateDownloadSize(const WxSourceSpans& sources, const std::vector<std::string>& tiles) {
    std::map<WPDSource::Type, WxProductSetting> products;
    {
        const std::lock_guard guard(mSettingsMutex);
        // A copy, so the lock is not held while the descriptor manager works out tile sizes.
        products = mProducts;
    }
    if (products.empty()) {
        return 0;
    }
    Zava::IWxDescriptorManager* manager = mDescriptorManager.load();
    std::uint64_t total = 0;
    for (const auto& [type, minutes] : sources) {
        const auto product = products.find(type);
        if (product == products.end()) {
            ZUZ_LOG(zuz::LOG_ERROR, kWxdw,
                    "WxDownloader::getProductSampleDuration(...): product with enum value "
                        << type << " is not in the Wx product map.");
            continue;
        }
        // Spans reach back or ahead, so the sign is dropped. Widening first keeps even the lowest
        // 32-bit value in range.
        const std::int64_t span = std::llabs(static_cast<std::int64_t>(minutes));
        const std::int64_t sample = product->second.sampleDuration;
        std::int64_t frames = 1;
        if (WxProductCatalogue::isTextProduct(type)) {
            // Text counts one frame per minute, or 120 when no span is given. Other sources count
            // both ends of the span: 180 minutes at a sample duration of 5 make 180 / 5 + 1 = 37
            // frames, and without a duration a single frame is assumed.
            frames = span == 0 ? 120 : span;
        } else if (sample > 0) {
            frames = span / sample + 1;
        }
        const std::int64_t tileSize =
            manager != nullptr ? manager->getTileSize(WxProductCatalogue::getDownloadName(type), tiles) : 0;
        // A negative tile size counts as zero; cast to unsigned it would become enormous. With 37
        // frames of 10000 bytes the total is 370000, and the estimate below about 373900.
        total += static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(std::max<std::int64_t>(tileSize, 0));
    }
    // Returns before the fixed 200 bytes are added, so an unknown size stays 0.
    if (total == 0) {
        return 0;
    }
    // Sizes past the 32-bit range are reported as its end rather than wrapped.
    const double estimate = static_cast<double>(total) * 1.01 + 200.0;
    constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
    return estimate >= kMax ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(estimate);
}

// ---- services ----

void WxDownloader::setClient(zuz::com::IEfbClient* client) {
    mClient = client;
}

void WxDownloader::setDescriptorManager(Zava::IWxDescriptorManager* manager) {
    mDescriptorManager = manager;
    // Null only unbinds the manager; passes then send their requests unreduced.
    if (manager == nullptr) {
        return;
    }
    std::vector<std::string> names;
    // Covers every row of the catalogue, not just the active products, so switching a product on
    // later needs no further opening.
    for (WPDSource::Type type = 0; type < WxProductCatalogue::rowCount; ++type) {
        names.push_back(WxProductCatalogue::getDownloadName(type));
    }
    manager->openTileDatabases(names);
}

void WxDownloader::setConfigManager(zuz::IZavaConfigManager* config) {
    mConfig = config;
}

// ---- the EFB client's weather delegate ----

void WxDownloader::weatherDataReceived(zuz::com::IEfbClient* /*client*/, const zuz::com::Message& message) {
    Zava::IWxDescriptorManager* manager = mDescriptorManager.load();
    if (manager == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, kWxdw, "WxDownloader::weatherDataReceived - no descriptor manager bound.");
        return;
    }
    // Hands on the payload bytes as received; unpacking is left to the manager.
    manager->storeReceivedData(message.mPayload.data(), message.mPayload.size());
}

void WxDownloader::weatherRequestFinished(const WxDescriptor& request, WxDescriptor& missing, bool /*timedOut*/) {
    if (Zava::IWxDescriptorManager* manager = mDescriptorManager.load()) {
        // Compares the finished request with the store again, so missing receives what is still
        // lacking. Without a manager it is left as the caller passed it.
        manager->selectMissing(request, missing, 0);
    }
}
