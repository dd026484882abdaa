#pragma once

#include "weather/data/IWxDataManager.h"
#include "weather/records/WxProductCatalogue.h"
#include "weather/tiledata/BaseTileData.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zuz {
class IZavaConfigManager;
}
namespace Zava {
class IWxDescriptorManager;
}

/// Owns one product object per weather product, hands them out by product id, starts
/// the descriptor manager and runs the periodic update of the products that age their
/// content by the clock. Its construction fills the tile-data factory.
class WxDataManager final : public IWxDataManager {
public:
    static constexpr std::size_t kProductSlots = 17;
    static constexpr std::size_t kSourceCount = 19;

    // Slots of the product table; 0-13 are the product ids.
    enum Slot : std::size_t {
        kRadar = 0,
        kSatellite = 1,
        kLightning = 2,
        kConRad = 3,
        kSigmets = 4,
        kAirportWx = 5,
        kWinds = 6,
        kCbTops = 7,
        kTurbulence = 8,
        kIcing = 9,
        kPireps = 10,
        kNowcast = 11,
        kTemperature = 12,
        kWindsHighRes = 13,
        kConRadGrid = 14,
        kConRadIcons = 15,
        kRadarAirports = 16,
    };

    using ProductMaker = std::function<std::unique_ptr<CBasicData>(Zava::IWxDescriptorManager*)>;

    WxDataManager();
    ~WxDataManager() override;
    WxDataManager(const WxDataManager&) = delete;
    WxDataManager& operator=(const WxDataManager&) = delete;

    void Init(const DataManagerParam& param) override;
    CBasicData* GetWxProduct(std::int32_t productId) override;
    CBasicData* getAirportWxProduct() override;
    void triggerPeriodicUpdate() override;

    void activate();
    void deactivate();
    void setDescriptorManager(Zava::IWxDescriptorManager* manager) { mDescriptorManager = manager; }
    void setConfigManager(zuz::IZavaConfigManager* manager) { mConfigManager = manager; }
    void clearDescriptorManager() { mDescriptorManager = nullptr; }
    void clearConfigManager() { mConfigManager = nullptr; }

    /// Replaces how activate builds the product of a slot (products of other parts of the
    /// program plug in here; the grid products have makers from the start).
    void setProductMaker(std::size_t slot, ProductMaker maker);
    /// Any slot of the table, the helper products 14-16 included; null when empty.
    CBasicData* productAt(std::size_t slot) const;
    const DataManagerParam& getParam() const { return mParam; }
    /// One tick of the periodic thread (1 s); tests shorten it.
    void setTickInterval(std::chrono::milliseconds interval) { mTick = interval; }
    bool isPeriodicThreadRunning() const { return mPeriodicThread.joinable(); }
    std::int32_t periodicCounter() const { return mCounter; }

private:
    void runPeriodicUpdate();
    void periodicThreadMain();
    void buildProduct(std::size_t slot);

    DataManagerParam mParam;
    zuz::IZavaConfigManager* mConfigManager = nullptr;
    std::array<std::unique_ptr<CBasicData>, kProductSlots> mProducts;
    std::atomic<std::int32_t> mCounter{0};
    std::atomic<bool> mRunning{false};
    std::thread mPeriodicThread;
    Zava::IWxDescriptorManager* mDescriptorManager = nullptr;
    std::map<WPDSource::Type, const Zava::Creator<Zava::BaseTileData>*> mCreators;
    bool mProductsCreated = false;
    const std::string mName = "WxDataManager";

    std::array<ProductMaker, kProductSlots> mMakers;
    std::chrono::milliseconds mTick{1000};
    std::mutex mStopMutex;
    std::condition_variable mStopSignal;
    std::mutex mUpdateMutex;
};
