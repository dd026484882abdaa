#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/display/DisplayScale.h"
#include "framework/time/CurrentTime.h"
#include "tests/Zava/Map/support/FakeMapServices.h"
#include "tests/Zava/Map/support/FakeNavData.h"
#include "tests/Zava/Map/support/RecordingMapScreen.h"
#include "tests/support/FakeDisplayDevice.h"
#include "tests/support/GlTarget.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WxPackageBuilder.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/store/WxDescriptorManager.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 800;

/// The full map stack over central Europe at 1280 x 800: every gridded product
/// from generated tiles, 2,000 navigation points and airports per level, a
/// route, and every layer group switched on. Made once per process.
class MapScene {
public:
    MapScene() : mTarget(WIDTH, HEIGHT), mDisplay(WIDTH, HEIGHT, 338, 211, WIDTH * 25.4 / 338) {
        if (!mTarget.ok()) {
            return;
        }
        setResourceFolder(kivtest::binaryDir());
        mDrawing = std::make_unique<GlState>();
        glState = mDrawing.get();
        DisplayScale::getInstance().setDisplayDevice(&mDisplay);
        loadWeather();
        makeNavData();
        mScreen.setMapWindow(0, 0, WIDTH, HEIGHT);
        MapCollaborators collaborators;
        collaborators.screen = &mScreen;
        collaborators.weather = &mData;
        collaborators.airac = &mAirac;
        collaborators.mainView = &mMainView;
        collaborators.airportLists = &mAirportLists;
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
        manager->setZoom(4.0);
        manager->setCenter(46.0, 10.0);
        for (unsigned id = 0; id <= PRODUCT_NOWCAST; ++id) {
            manager->setProductState(id, true);
        }
        for (const unsigned command : {0u, 2u, 4u, 6u, 12u, 14u, 16u}) {
            manager->setLayerState(command);
        }
        TFlightPlanElements plan;
        for (int i = 0; i < 6; ++i) {
            FlightPlanWaypoint waypoint;
            waypoint.identifier = "R" + std::to_string(i);
            waypoint.geometry.position = LatLon(42.0 + i * 1.5, 0.0 + i * 4.0);
            waypoint.geometry.positionValid = true;
            plan.waypoints.push_back(waypoint);
        }
        manager->setFlightPlan(plan);
        // The point layers load on a list change, as when the navigation data arrives.
        manager->setAirportWxListProducts(3);
        // Initialise, then serve every reload flag, so the frames measured draw loaded layers.
        for (int i = 0; i < 3; ++i) {
            manager->update(0.02);
            manager->draw();
        }
    }

    ~MapScene() {
        manager.reset();
        glState = nullptr;
    }

    bool ok() const { return mTarget.ok(); }
    const std::string& error() const { return mTarget.error(); }

    /// One frame of every visible layer; after a move every layer and declutter index rebuilds first.
    void frame(bool moved) {
        if (moved) {
            manager->getMap().invalidate();
        }
        manager->update(0.02);
        manager->draw();
        glFinish();
    }

    std::unique_ptr<MapManager> manager;

private:
    void loadWeather() {
        mData.setDescriptorManager(&mDescriptors);
        mData.activate();
        DataManagerParam param;
        param.dataFolder = (mFolders.root() / "wx").string() + "/";
        mData.Init(param);
        const std::int64_t issue = currentTime() / 3600 * 3600;
        kivtest::WxPackageBuilder package;
        package.storeOnly();
        for (const char* product : {"MetRadar", "Satellite07", "Lightning", "Convection", "Turb", "Icing", "Winds"}) {
            for (int column = 5; column <= 7; ++column) {
                for (int row = 5; row <= 6; ++row) {
                    package.tile(product, issue, issue, issue + 21600,
                                 {"2" + std::to_string(row) + "-" + std::to_string(column),
                                  wxtiles::sampleTileFile(product, column, row, issue, 128), false, "", "", ""});
                }
            }
        }
        const std::string bytes = package.bytes();
        mDescriptors.storeReceivedData(bytes.data(), bytes.size());
        for (int id = 0; id <= 11; ++id) {
            if (CBasicData* product = mData.GetWxProduct(id)) {
                product->setTime(issue + 60);
            }
        }
    }

    void makeNavData() {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> latitude(36.0, 56.0);
        std::uniform_real_distribution<double> longitude(-10.0, 30.0);
        int serial = 0;
        for (int level = 1; level <= 3; ++level) {
            for (const int kind : {nav::kNavaid, nav::kWaypoint}) {
                auto& points = mAirac.points[{level, kind}];
                for (int i = 0; i < 2000; ++i) {
                    nav::NavPointInfo point;
                    point.category = kind;
                    point.ident = "P" + std::to_string(serial++);
                    point.label = "LX";
                    point.position = LatLon(latitude(random), longitude(random));
                    points.push_back(point);
                }
            }
        }
        for (int level = 1; level <= 5; ++level) {
            auto& airports = mMainView.airportsByLevel[level];
            for (int i = 0; i < 400; ++i) {
                nav::NavPointInfo airport;
                airport.category = nav::kAirport;
                airport.ident = "A" + std::to_string(serial++);
                airport.position = LatLon(latitude(random), longitude(random));
                airports.emplace_back(airport, MetarInfo{});
            }
        }
    }

    kivtest::GlTarget mTarget;
    kivtest::FakeDisplayDevice mDisplay;
    std::unique_ptr<GlState> mDrawing;
    kivtest::TempPlatformFolders mFolders;
    Zava::WxDescriptorManager mDescriptors;
    WxDataManager mData;
    kivtest::FakeNavData mAirac;
    kivtest::FakeMainView mMainView;
    kivtest::RecordingAirportLists mAirportLists;
    kivtest::RecordingMapScreen mScreen;
};

MapScene* scene(benchmark::State& state) {
    static MapScene made;
    if (!made.ok()) {
        state.SkipWithError(made.error().c_str());
        return nullptr;
    }
    state.SetLabel(kivtest::GlTarget::renderer());
    return &made;
}

/// Argument 0: a steady frame; 1: the frame after a move.
void BM_MapFrameFullStack(benchmark::State& state) {
    MapScene* map = scene(state);
    if (map == nullptr) {
        return;
    }
    for (auto _ : state) {
        map->frame(state.range(0) != 0);
    }
}
BENCHMARK(BM_MapFrameFullStack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The frame with only the layer of that stack position visible: what each layer costs.
void BM_MapFrameOneLayer(benchmark::State& state) {
    MapScene* map = scene(state);
    if (map == nullptr) {
        return;
    }
    auto& layers = map->manager->getMap().getLayers();
    const auto index = static_cast<std::size_t>(state.range(0));
    if (index >= layers.size()) {
        state.SkipWithError("no such layer");
        return;
    }
    std::vector<bool> visible;
    for (const auto& layer : layers) {
        visible.push_back(layer->isVisible());
        layer->setVisible(false);
    }
    layers[index]->setVisible(true);
    state.SetLabel(layers[index]->getName());
    for (auto _ : state) {
        map->frame(false);
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        layers[i]->setVisible(visible[i]);
    }
}
BENCHMARK(BM_MapFrameOneLayer)->DenseRange(0, 45)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
