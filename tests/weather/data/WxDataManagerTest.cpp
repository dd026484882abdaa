/*
 * Drives a weather data manager through its life: fill the slots, activate, Init with parameters,
 * update by hand or from a background thread, then deactivate or destroy. Product makers and the
 * descriptor manager are set before activate, which creates the products; Init follows and starts
 * the thread if the period is positive. Counting products plugged into chosen slots show which
 * products an update reaches and when updates stop. The tile data factory is a shared instance, so
 * the fixture destroys it after each test.
 */
#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/weather/products/FakeDescriptorManager.h"
#include "weather/data/IWxPeriodicProduct.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/Grid2D_01.h"
#include "weather/products/Grid3D.h"
#include "weather/products/Grid3DFletch.h"
#include "weather/products/Radar_01.h"
#include "weather/tiledata/TileData2d.h"
#include "weather/tiledata/TileData3d.h"
#include "weather/tiledata/TileData3dFletch.h"
#include "weather/tiledata/TileDataConRad.h"
#include "weather/tiledata/TileDataText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using wxproducttest::FakeDescriptorManager;

/// A product that ages its content by the clock; counts its updates.
class AgingProduct final : public CBasicData, public IWxPeriodicProduct, public IWxKeepExpired {
public:
    explicit AgingProduct(Zava::IWxDescriptorManager* manager) : CBasicData(manager, 6) {}
    void periodicUpdate() override { ++updates; }
    void SetKeepExpired(bool keep) override { keepExpired = keep; }
    // Atomic because the manager's thread raises it while the test thread reads it.
    std::atomic<int> updates{0};
    bool keepExpired = false;
};

class WxDataManagerTest : public ::testing::Test {
protected:
    // The factory is a singleton, so what one test leaves in it would be there for the next. A
    // manager declared in a test body is already gone when this runs.
    ~WxDataManagerTest() override { Zava::TileDataFactory::DestroyInstance(); }

    /// Plugs a counting product into a slot and returns where it will be.
    void plugAgingProduct(WxDataManager& manager, std::size_t slot) {
        // Has to be called before activate(), which is when the slots receive their products;
        // until then a lookup gives null.
        manager.setProductMaker(slot, [](Zava::IWxDescriptorManager* descriptors) {
            return std::make_unique<AgingProduct>(descriptors);
        });
    }
    static DataManagerParam paramWithPeriod(std::int32_t period) {
        DataManagerParam param;
        // The folder only has to be named: Init accepts this path, while parameters left at their
        // defaults make it throw.
        param.dataFolder = "/nonexistent/wx/";
        param.updatePeriod = period;
        return param;
    }

    kivtest::FakeTime clock;
    FakeDescriptorManager descriptors;
};

TEST_F(WxDataManagerTest, FactoryMakesTheTileDataOfEachDownloadName) {
    WxDataManager manager;
    auto& factory = Zava::TileDataFactory::Instance();
    // The factory is asked with a manager that was constructed but not activated, so the names
    // must be known by then. Each result is a temporary that lives to the end of its statement:
    // the cast pointer may be compared there but not kept.
    const auto kindOf = [&](const char* name) { return factory.Create(name); };
    EXPECT_NE(dynamic_cast<Zava::TileData2d<unsigned char>*>(kindOf("MetRadar").get()), nullptr);
    EXPECT_NE(dynamic_cast<Zava::TileData2d<unsigned char>*>(kindOf("Convection").get()), nullptr);
    EXPECT_NE(dynamic_cast<Zava::TileDataText*>(kindOf("CbNowcasting").get()), nullptr);
    EXPECT_NE(dynamic_cast<Zava::TileDataText*>(kindOf("Metarsi").get()), nullptr);
    EXPECT_NE(dynamic_cast<Zava::TileData3d<unsigned char>*>(kindOf("Icing").get()), nullptr);
    EXPECT_NE(dynamic_cast<Zava::TileData3d<short>*>(kindOf("TempHR").get()), nullptr);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_NE((dynamic_cast<Zava::TileData3dFletch<unsigned char, signed char>*>(kindOf("Winds").get())), nullptr);
    EXPECT_NE((dynamic_cast<Zava::TileData3dFletch<short, short>*>(kindOf("WindsHR").get())), nullptr);
    EXPECT_NE(dynamic_cast<Zava::TileDataConRad<unsigned char>*>(kindOf("MrgRad").get()), nullptr);
    // An unknown name gives null, with no fallback to a similar one such as MetRadar.
    EXPECT_EQ(kindOf("Radar"), nullptr);
}

TEST_F(WxDataManagerTest, ProductTableByProductId) {
    WxDataManager manager;
    manager.setDescriptorManager(&descriptors);
    // Before activation a valid id gives null; the exception checked at the end is for ids outside
    // the table.
    EXPECT_EQ(manager.GetWxProduct(0), nullptr);
    manager.activate();
    EXPECT_NE(dynamic_cast<CRadar_01*>(manager.GetWxProduct(0)), nullptr);
    EXPECT_EQ(manager.GetWxProduct(1)->getSourceType(), 5);
    EXPECT_EQ(manager.GetWxProduct(2)->getSourceType(), 4);
    EXPECT_EQ(manager.GetWxProduct(7)->getSourceType(), 0);
    EXPECT_NE(dynamic_cast<CGrid3DFletch_01*>(manager.GetWxProduct(6)), nullptr);
    EXPECT_EQ(manager.GetWxProduct(8)->getDownloadName(), "Turb");
    EXPECT_EQ(manager.GetWxProduct(9)->getDownloadName(), "Icing");
    EXPECT_NE(dynamic_cast<CGrid3D_07*>(manager.GetWxProduct(12)), nullptr);
    EXPECT_NE(dynamic_cast<CGrid3DFletch_07*>(manager.GetWxProduct(13)), nullptr);
    EXPECT_EQ(manager.productAt(WxDataManager::kConRadGrid)->getDownloadName(), "MrgRad");
    for (const std::int32_t id : {0, 1, 2, 6, 7, 8, 9, 12, 13}) {
        EXPECT_EQ(manager.GetWxProduct(id)->getProductId(), id) << id;
    }
    // These lie just outside the accepted ends, 0 and 13. The message is compared in full, which
    // is why the exception is caught by hand, and ADD_FAILURE covers the case that nothing is
    // thrown.
    for (const std::int32_t id : {14, -1}) {
        try {
            manager.GetWxProduct(id);
            ADD_FAILURE() << id;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "WxDataManager::GetWxProduct: Invalid wpdType: " + std::to_string(id));
        }
    }
}

TEST_F(WxDataManagerTest, ConRadGridTellsTheHelperProducts) {
    WxDataManager manager;
    manager.setDescriptorManager(&descriptors);
    // Both helpers must be in their slots before activate(), which links the grid to them. The
    // links form even with counting products there, so they go by slot and not by the helper's
    // usual class.
    plugAgingProduct(manager, WxDataManager::kConRadIcons);
    plugAgingProduct(manager, WxDataManager::kRadarAirports);
    manager.activate();
    auto* grid = dynamic_cast<CGrid2D<unsigned char>*>(manager.productAt(WxDataManager::kConRadGrid));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getDescriptorObserver(), manager.productAt(WxDataManager::kRadarAirports));
    EXPECT_EQ(grid->getLoadObserver(), manager.productAt(WxDataManager::kConRadIcons));
}

TEST_F(WxDataManagerTest, InitNeedsADataFolder) {
    WxDataManager manager;
    manager.activate();
    DataManagerParam param;
    EXPECT_THROW(manager.Init(param), std::runtime_error);
    EXPECT_FALSE(manager.isPeriodicThreadRunning());
}

TEST_F(WxDataManagerTest, WithoutPeriodNoThreadAndNoManualUpdate) {
    // A period of 0 or less switches updating off altogether: no thread starts, and a manual
    // trigger leaves the count at 0 as well.
    for (const std::int32_t period : {0, -1}) {
        WxDataManager manager;
        manager.setDescriptorManager(&descriptors);
        plugAgingProduct(manager, WxDataManager::kSigmets);
        manager.activate();
        manager.Init(paramWithPeriod(period));
        EXPECT_FALSE(manager.isPeriodicThreadRunning());
        manager.triggerPeriodicUpdate();
        EXPECT_EQ(dynamic_cast<AgingProduct*>(manager.GetWxProduct(WxDataManager::kSigmets))->updates, 0);
        manager.deactivate();
    }
}

TEST_F(WxDataManagerTest, ManualUpdateReachesEveryAgingProduct) {
    WxDataManager manager;
    manager.setDescriptorManager(&descriptors);
    for (const std::size_t slot : {WxDataManager::kSigmets, WxDataManager::kPireps, WxDataManager::kAirportWx,
                                   WxDataManager::kConRadIcons, WxDataManager::kNowcast}) {
        plugAgingProduct(manager, slot);
    }
    manager.activate();
    // The period is long so that the thread adds no update of its own while the test runs; the
    // exact counts of 2 below depend on that.
    DataManagerParam param = paramWithPeriod(3600);
    param.keepExpiredSigmets = 1;
    manager.Init(param);
    EXPECT_TRUE(manager.isPeriodicThreadRunning());
    manager.triggerPeriodicUpdate();
    manager.triggerPeriodicUpdate();
    EXPECT_EQ(manager.periodicCounter(), 0);
    const auto updatesOf = [&](std::size_t slot) { return dynamic_cast<AgingProduct*>(manager.productAt(slot))->updates.load(); };
    EXPECT_EQ(updatesOf(WxDataManager::kSigmets), 2);
    EXPECT_EQ(updatesOf(WxDataManager::kPireps), 2);
    EXPECT_EQ(updatesOf(WxDataManager::kAirportWx), 2);
    EXPECT_EQ(updatesOf(WxDataManager::kConRadIcons), 2);
    // The product in this slot offers the same update interface but is not called, so the manager
    // updates chosen slots rather than whatever implements the interface.
    EXPECT_EQ(updatesOf(WxDataManager::kNowcast), 0);
    EXPECT_TRUE(dynamic_cast<AgingProduct*>(manager.productAt(WxDataManager::kSigmets))->keepExpired);
    EXPECT_EQ(manager.getAirportWxProduct(), manager.productAt(WxDataManager::kAirportWx));
    manager.deactivate();
    EXPECT_FALSE(manager.isPeriodicThreadRunning());
}

TEST_F(WxDataManagerTest, PeriodicThreadKeepsUpdatingUntilDeactivated) {
    WxDataManager manager;
    manager.setDescriptorManager(&descriptors);
    plugAgingProduct(manager, WxDataManager::kPireps);
    manager.activate();
    // Set before Init starts the thread, so that the thread runs with the short tick from the
    // beginning and the wait for three updates stays brief.
    manager.setTickInterval(std::chrono::milliseconds(1));
    manager.Init(paramWithPeriod(2));
    auto* pireps = dynamic_cast<AgingProduct*>(manager.productAt(WxDataManager::kPireps));
    EXPECT_TRUE(kivtest::eventually([&] { return pireps->updates >= 3; }));
    manager.deactivate();
    // Read after deactivate() has returned, when no update may follow. The 20 ms pause spans
    // twenty ticks of 1 ms, time for a thread still running to show itself. The product pointer is
    // used here, so products have to survive deactivation.
    const int after = pireps->updates;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(pireps->updates, after);
    EXPECT_EQ(manager.periodicCounter(), 0);
}

TEST_F(WxDataManagerTest, DestructionStopsARunningThread) {
    auto manager = std::make_unique<WxDataManager>();
    manager->setDescriptorManager(&descriptors);
    manager->activate();
    manager->setTickInterval(std::chrono::milliseconds(1));
    manager->Init(paramWithPeriod(1));
    // Destroys the manager without deactivate(), so the destructor has to end the thread itself.
    // The descriptor manager belongs to the fixture and lives on; a callback left in it would lead
    // to a destroyed product.
    manager.reset();
    EXPECT_FALSE(descriptors.hasCallback("Satellite07"));
}

}  // namespace
