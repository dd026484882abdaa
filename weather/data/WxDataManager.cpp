/*
 * Registers a tile reader for each source type, then builds the products, links some of them and
 * updates the ageing ones from a background thread. Owners call setDescriptorManager and
 * setProductMaker first, then activate, then Init, because the makers receive the manager pointer
 * and Init configures products that must already exist. Init starts the thread last, so the thread
 * finds the product table filled. deactivate stops the thread but keeps the products, after which
 * Init may run again.
 */
#include "weather/data/WxDataManager.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"
#include "weather/data/IWxPeriodicProduct.h"
#include "weather/products/Grid2D_01.h"
#include "weather/products/Grid3D.h"
#include "weather/products/Grid3DFletch.h"
#include "weather/products/Radar_01.h"
#include "weather/store/IWxDescriptorManager.h"
#include "weather/tiledata/TileData2d.h"
#include "weather/tiledata/TileData3d.h"
#include "weather/tiledata/TileData3dFletch.h"
#include "weather/tiledata/TileDataConRad.h"
#include "weather/tiledata/TileDataText.h"

#include <stdexcept>

namespace {

using zuz::modules::WXDM;

using Base = Zava::BaseTileData;

template <typename T>
std::unique_ptr<Zava::Creator<Base>> creatorOf() {
    return std::make_unique<Zava::DerivedCreator<T, Base>>();
}

using Grid2d = Zava::TileData2d<unsigned char>;
using Text = Zava::TileDataText;

// The cell type decides which reader fits a source: types 12 and 14 are both 3D, but 12 holds
// unsigned char cells and 14 short ones. A type without a case gives null, which the constructor
// turns into an exception.
std::unique_ptr<Zava::Creator<Base>> creatorForSource(WPDSource::Type type) {
    switch (type) {
    case 0: case 2: case 4: case 5: case 10: case 11: case 18: return creatorOf<Grid2d>();
    case 1: case 3: case 6: case 7: case 13: case 16: return creatorOf<Text>();
    case 8: case 12: return creatorOf<Zava::TileData3d<unsigned char>>();
    case 9: return creatorOf<Zava::TileData3dFletch<unsigned char, signed char>>();
    case 14: return creatorOf<Zava::TileData3d<short>>();
    case 15: return creatorOf<Zava::TileData3dFletch<short, short>>();
    case 17: return creatorOf<Zava::TileDataConRad<unsigned char>>();
    default: return nullptr;
    }
}

// The arguments are captured by value because the maker runs later, in activate, long after this
// call has returned.
template <typename P, typename... Args>
WxDataManager::ProductMaker makerOf(Args... args) {
    return [=](Zava::IWxDescriptorManager* manager) -> std::unique_ptr<CBasicData> {
        return std::make_unique<P>(manager, args...);
    };
}

}  // namespace

WxDataManager::WxDataManager() {
    auto& factory = Zava::TileDataFactory::Instance();
    std::map<WPDSource::Type, std::unique_ptr<Zava::Creator<Base>>> creators;
    for (WPDSource::Type type = 0; type < static_cast<WPDSource::Type>(kSourceCount); ++type) {
        if (auto creator = creatorForSource(type)) {
            creators.emplace(type, std::move(creator));
        }
    }
    // A source type added to kSourceCount but not to creatorForSource stops construction here,
    // before anything is registered with the factory.
    if (creators.size() != kSourceCount) {
        throw std::runtime_error("WxDataManager - Bad size of WPDSource products with initialized factory ");
    }
    for (auto& [type, creator] : creators) {
        // The raw pointer has to be taken before the move on the next line. Ownership goes to the
        // factory, so mCreators only observes.
        mCreators.emplace(type, creator.get());
        factory.Register(WxProductCatalogue::getDownloadName(type), std::move(creator));
    }

    mMakers[kRadar] = [](Zava::IWxDescriptorManager* manager) { return std::make_unique<CRadar_01>(manager); };
    // The number is the source type, not the slot: satellite is slot 1 but reads source 5. Slots
    // given no maker here stay empty unless setProductMaker fills them.
    mMakers[kSatellite] = makerOf<CGrid2D_01>(5);
    mMakers[kLightning] = makerOf<CGrid2D_01>(4);
    mMakers[kCbTops] = makerOf<CGrid2D_01>(0);
    mMakers[kConRadGrid] = makerOf<CGrid2D_01>(17);
    mMakers[kWinds] = [](Zava::IWxDescriptorManager* manager) { return std::make_unique<CGrid3DFletch_01>(manager); };
    mMakers[kTurbulence] = makerOf<CGrid3D_01>(8);
    mMakers[kIcing] = makerOf<CGrid3D_01>(12);
    mMakers[kTemperature] = [](Zava::IWxDescriptorManager* manager) { return std::make_unique<CGrid3D_07>(manager); };
    mMakers[kWindsHighRes] = [](Zava::IWxDescriptorManager* manager) {
        return std::make_unique<CGrid3DFletch_07>(manager);
    };
}

WxDataManager::~WxDataManager() {
    // A thread left running would reach freed products; stop it whatever the caller forgot.
    deactivate();
    if (mProductsCreated) {
        // Slots are released in ascending order, so the grid in 14 goes before the products in 15
        // and 16 that it points to as observers. Plain array destruction would run the other way
        // round.
        for (auto& product : mProducts) {
            product.reset();
        }
        mProductsCreated = false;
    }
}

// Takes effect only before activate, which builds each slot once. A slot outside the table is
// ignored.
void WxDataManager::setProductMaker(std::size_t slot, ProductMaker maker) {
    if (slot < kProductSlots) {
        mMakers[slot] = std::move(maker);
    }
}

CBasicData* WxDataManager::productAt(std::size_t slot) const {
    return slot < kProductSlots ? mProducts[slot].get() : nullptr;
}

void WxDataManager::buildProduct(std::size_t slot) {
    if (mMakers[slot]) {
        mProducts[slot] = mMakers[slot](mDescriptorManager);
    }
}

void WxDataManager::activate() {
    ZUZ_LOG(zuz::LOG_INFO, WXDM, mName << "::activate");
    if (mProductsCreated) {
        return;
    }
    // These three come first because they are linked to each other below. A slot without a maker
    // stays null and is then passed on as a null observer, or its own linking is skipped when the
    // cast fails.
    buildProduct(kConRadGrid);
    buildProduct(kConRadIcons);
    buildProduct(kRadarAirports);
    if (auto* grid = dynamic_cast<CGrid2D<unsigned char>*>(mProducts[kConRadGrid].get())) {
        grid->setObservers(mProducts[kRadarAirports].get(), mProducts[kConRadIcons].get());
    }
    if (auto* icons = dynamic_cast<CGrid2D<unsigned char>*>(mProducts[kConRadIcons].get())) {
        icons->setObservers(mProducts[kRadarAirports].get(), nullptr);
    }
    for (const std::size_t slot : {kRadar, kSatellite, kLightning, kSigmets, kAirportWx, kWinds, kCbTops,
                                   kTurbulence, kIcing, kPireps, kNowcast, kWindsHighRes, kTemperature, kConRad}) {
        buildProduct(slot);
    }
    mProductsCreated = true;
}

void WxDataManager::Init(const DataManagerParam& param) {
    ZUZ_LOG(zuz::LOG_INFO, WXDM, mName << "::Init");
    if (param.dataFolder.empty()) {
        throw std::runtime_error("WxDataManager::Init - Invalid DataManagerParam");
    }
    // Assigning to a joinable std::thread would terminate the program, so deactivate must come
    // before a second Init.
    if (mPeriodicThread.joinable()) {
        throw std::logic_error("WxDataManager::Init - the periodic update already runs");
    }
    mParam = param;
    Zava::WxDescriptorManagerParam descriptorParam;
    descriptorParam.dataFolder = mParam.dataFolder;
    descriptorParam.defaultMaxAge = mParam.maxAge;
    descriptorParam.maxAgeByProduct = mParam.maxAgeByProduct;
    descriptorParam.idleTime = 60;
    // A received tile is read as the map would read it before it is stored: one that does
    // not decode is refused and the frame it was to replace stays.
    descriptorParam.tileCheck = [](const std::string& product, const std::string& path) {
        // A product name for which the factory returns no reader passes unchecked; only a reader
        // that fails to load the file refuses the tile.
        const std::unique_ptr<Zava::BaseTileData> probe = Zava::TileDataFactory::Instance().Create(product);
        return probe == nullptr || probe->LoadFromWdp(path, 0, nullptr);
    };
    // The cast gives null when the SIGMET slot is empty or its product lacks this interface, and
    // the setting is then skipped.
    if (auto* sigmets = dynamic_cast<IWxKeepExpired*>(mProducts[kSigmets].get())) {
        sigmets->SetKeepExpired(mParam.keepExpiredSigmets != 0);
    }
    if (mDescriptorManager != nullptr) {
        mDescriptorManager->Init(descriptorParam);
    }
    if (mParam.updatePeriod > 0) {
        // Set before the thread starts, since its loop ends at once when it finds the flag false.
        mRunning = true;
        mPeriodicThread = std::thread(&WxDataManager::periodicThreadMain, this);
    }
    ZUZ_LOG(zuz::LOG_INFO, WXDM, mName << "::Init done");
}

CBasicData* WxDataManager::GetWxProduct(std::int32_t productId) {
    if (productId < 0 || productId > static_cast<std::int32_t>(kWindsHighRes)) {
        throw std::runtime_error("WxDataManager::GetWxProduct: Invalid wpdType: " + std::to_string(productId));
    }
    return mProducts[static_cast<std::size_t>(productId)].get();
}

CBasicData* WxDataManager::getAirportWxProduct() { return mProducts[kAirportWx].get(); }

void WxDataManager::triggerPeriodicUpdate() {
    if (mParam.updatePeriod <= 0) {
        return;
    }
    runPeriodicUpdate();
    // Restarts the thread's count, so its next update comes a full period after this one. An
    // exception from a product reaches the caller here, unlike on the thread, and leaves the count
    // as it was.
    mCounter = 0;
}

void WxDataManager::runPeriodicUpdate() {
    // The thread and a caller may both arrive here; the products see one update at a time.
    const std::lock_guard guard(mUpdateMutex);
    // Empty slots and products without the interface are passed over. An exception ends the round,
    // so the slots after the failing one are not updated in it.
    for (const std::size_t slot : {kSigmets, kPireps, kAirportWx, kConRadIcons}) {
        if (auto* product = dynamic_cast<IWxPeriodicProduct*>(mProducts[slot].get())) {
            product->periodicUpdate();
        }
    }
}

void WxDataManager::periodicThreadMain() {
    ThreadUtils::setCurrentThreadName("WxDataManager - Periodic update thread");
    // Brings the first update forward to the sixth tick whatever the period. With a period of 60
    // the count starts at 55 and reaches 61 on tick six; later updates count from 0 and so come 61
    // ticks apart.
    mCounter = mParam.updatePeriod - 5;
    while (mRunning) {
        {
            // The predicate lets deactivate end the wait early instead of after a full tick.
            std::unique_lock lock(mStopMutex);
            mStopSignal.wait_for(lock, mTick, [this] { return !mRunning; });
        }
        if (!mRunning) {
            break;
        }
        try {
            // The count is reset only after a successful update, so a failed one is tried again on
            // the next tick.
            if (++mCounter > mParam.updatePeriod) {
                runPeriodicUpdate();
                mCounter = 0;
            }
        } catch (const std::exception& error) {
            ZUZ_LOG(zuz::LOG_ERROR, WXDM, mName << " periodic update failed: " << error.what());
        } catch (...) {
            ZUZ_LOG(zuz::LOG_ERROR, WXDM, mName << " periodic update failed");
        }
    }
}

void WxDataManager::deactivate() {
    ZUZ_LOG(zuz::LOG_INFO, WXDM, mName << "::deactivate");
    {
        // The flag changes under the mutex the thread waits with. Otherwise the notification could
        // fall between its check of the flag and its sleep and be lost for one tick.
        const std::lock_guard lock(mStopMutex);
        mRunning = false;
    }
    mStopSignal.notify_all();
    if (mPeriodicThread.joinable()) {
        mPeriodicThread.join();
    }
    // Reset after the join, when the thread can no longer write the counter.
    mCounter = 0;
}
