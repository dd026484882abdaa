/*
 * Times a vertical profile rebuild over weather tiles generated in memory. Setup packs tiles for
 * three products into one package, hands its bytes to the descriptor manager, then picks a time
 * and sets a flag for each product. The timed loop only sets the plan and rebuilds; result sizes
 * are counted afterwards.
 */
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "framework/time/CurrentTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/tiledata/BaseTileData.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

/// A 3,000 NM plan along 45 N: 600 samples of CB tops, turbulence and icing,
/// each from generated tiles, rebuilt as after every plan change.
void BM_VerticalProfileRebuild3000Nm(benchmark::State& state) {
    kivtest::TempPlatformFolders folders;
    // Declared before the data manager that gets its address, so it is destroyed after it.
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
    data.setDescriptorManager(&descriptors);
    data.activate();
    DataManagerParam param;
    param.dataFolder = (folders.root() / "wx").string() + "/";
    data.Init(param);

    // Integer division rounds down to the whole hour: 7300 / 3600 * 3600 gives 7200.
    const std::int64_t issue = currentTime() / 3600 * 3600;
    kivtest::WxPackageBuilder package;
    package.storeOnly();
    for (const char* product : {"Convection", "Turb", "Icing"}) {
        // Six columns by three rows make 18 tiles a product, 54 in all; row 5, column 3 is named
        // "25-3".
        for (int column = 3; column <= 8; ++column) {
            for (int row = 5; row <= 7; ++row) {
                package.tile(product, issue, issue, issue + 21600,
                             {"2" + std::to_string(row) + "-" + std::to_string(column),
                              wxtiles::sampleTileFile(product, column, row, issue, 128), false, "", "", ""});
            }
        }
    }
    const std::string bytes = package.bytes();
    descriptors.storeReceivedData(bytes.data(), bytes.size());
    for (const int id : {7, 8, 9}) {
        CBasicData* product = data.GetWxProduct(id);
        if (product == nullptr) {
            state.SkipWithError("product missing");
            return;
        }
        // One minute past issue falls inside the tiles' span of issue to issue + 21600.
        product->setTime(issue + 60);
        ProductFlags::set(static_cast<unsigned>(id), true);
    }

    // 3,000 NM along 45 N is 70.7 degrees of longitude: eight legs of 8.84 degrees.
    TFlightPlanElements plan;
    for (int i = 0; i <= 8; ++i) {
        FlightPlanWaypoint waypoint;
        waypoint.identifier = "W" + std::to_string(i);
        // A degree of longitude here is 60 * cos 45 = 42.4 NM, and 3000 / 42.4 = 70.7. The nine
        // points run from -50 to 20.7.
        waypoint.geometry.position = LatLon(45.0, -50.0 + i * 70.7 / 8.0);
        waypoint.geometry.positionValid = true;
        waypoint.geometry.altitude = 350.0;
        plan.waypoints.push_back(waypoint);
    }
    VerticalProfileManager profile(&data);
    for (auto _ : state) {
        profile.setFlightPlan(plan);
        profile.rebuildIfDirty();
        benchmark::DoNotOptimize(profile.getIcingRows().data());
    }
    state.counters["samples"] = static_cast<double>(profile.getSamplePositions().size());
    std::size_t runs = 0;
    for (const auto* rows : {&profile.getCbTopsRows(), &profile.getTurbulenceRows(), &profile.getIcingRows()}) {
        for (const auto& row : *rows) {
            runs += row.size();
        }
    }
    state.counters["runs"] = static_cast<double>(runs);
    // The flags are static state that would otherwise carry over into the next repetition.
    ProductFlags::reset();
    data.deactivate();
    descriptors.joinPurgeThread();
    Zava::TileDataFactory::DestroyInstance();
}
BENCHMARK(BM_VerticalProfileRebuild3000Nm)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
