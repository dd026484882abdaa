/*
 * Times repeated declutter updates of one unchanged view, with the label positions either kept
 * between passes or not. The scene sets up the global display and map view, scatters symbols over
 * it and registers one client whose callbacks and result lists live in the scene itself. Its
 * constructor already runs one update, so the timed loop starts on a filled index. The destructor
 * puts the global state back, so scenes must follow one another and not overlap.
 */
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/DrawManager.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/MapViewState.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "framework/display/DisplayScale.h"
#include "tests/support/FakeDisplayDevice.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 800;
constexpr int SYMBOLS = 5000;

/// A 1280 x 800 map view and 5,000 symbols with labels spread over it, half of
/// them crowded into a tenth of the area so that they overlap.
class DeclutterScene {
public:
    // The device and view come first because the screen-to-map conversions below depend on them.
    // The flag is copied into the keepLabelPositions callback and is all that differs between the
    // two cases.
    explicit DeclutterScene(bool rememberLabels) {
        DisplayScale::getInstance().setDisplayDevice(&mDevice);
        DrawManager::refreshDisplaySize();
        MapViewState& state = MapViewState::instance();
        state.setCenter(LatLon(45, 10));
        state.setSize(WIDTH, HEIGHT);
        state.setScale(state.scaleAt(state.getZoom()));
        state.dropDegreesPerPixel();

        // The fixed seed gives both cases, and every repetition, the same symbols.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> wide(0.0, 1.0);
        for (int i = 0; i < SYMBOLS; ++i) {
            // Even items spread over the whole view. Odd ones are scaled to a tenth in each
            // direction, so 2,500 of them share 128 x 80 pixels at the screen's origin.
            const double spread = i % 2 == 0 ? 1.0 : 0.1;
            double latitude = 0.0;
            double longitude = 0.0;
            MapManager::screenToLatLon(wide(random) * WIDTH * spread, wide(random) * HEIGHT * spread, latitude,
                                       longitude);
            mPositions.emplace_back(latitude, longitude);
            mNames.push_back("P" + std::to_string(i));
        }
        DeclutterClient client;
        // Positions are stored as coordinates and turned back into pixels at each call. The box
        // reaches 8 pixels each way: a symbol at x = 100 covers 92 to 108.
        client.getSymbolBox = [this](int item, GenericBox& box) {
            double x = 0.0;
            double y = 0.0;
            const auto& [lat, lon] = mPositions[static_cast<std::size_t>(item)];
            MapManager::latLonToScreen(lat, lon, x, y);
            box = GenericBox{x - 8, x + 8, y - 8, y + 8};
        };
        client.labelsEnabled = [] { return true; };
        client.getLabelMetrics = [](int, double& w, double& h, double& s, double& gA, double& gB) {
            w = 36;
            h = 12;
            s = 16;
            gA = 0;
            gB = 0;
        };
        client.getItemName = [this](int item) { return mNames[static_cast<std::size_t>(item)]; };
        client.keepLabelPositions = [rememberLabels] { return rememberLabels; };
        client.rememberLabelPositions = true;
        // The client refers to the scene's own vectors, and its callbacks capture this, so a scene
        // must not be moved once it is built.
        client.itemPositions = &mPositions;
        client.visibleItems = &mVisible;
        client.labelledItems = &mLabelled;
        client.labelOffsets = &mOffsets;
        mIndex.setClientEnabled(mIndex.addClient(client), true);
        double south = 0.0;
        double west = 0.0;
        double north = 0.0;
        double east = 0.0;
        // Screen point (0, 0) is taken as the south-west corner and (1280, 800) as the north-east
        // one.
        MapManager::screenToLatLon(0, 0, south, west);
        MapManager::screenToLatLon(WIDTH, HEIGHT, north, east);
        mView = LatLonBox(south, west, north, east);
        // The first pass fills the label memory the kept positions read.
        mIndex.update(mView);
    }

    ~DeclutterScene() {
        // Unhooked here because the device is a member and is destroyed right after this body.
        DisplayScale::getInstance().setDisplayDevice(nullptr);
        MapViewState::reset();
        DrawManager::resetDisplaySize();
    }

    void pass() { mIndex.update(mView); }
    std::size_t visible() const { return mVisible.size(); }

private:
    kivtest::FakeDisplayDevice mDevice{WIDTH, HEIGHT};
    std::vector<std::pair<double, double>> mPositions;
    std::vector<std::string> mNames;
    std::vector<int> mVisible;
    std::vector<int> mLabelled;
    std::vector<std::pair<double, double>> mOffsets;
    // Declared after the vectors its client points to, so it is destroyed before them.
    DeclutterIndex mIndex;
    LatLonBox mView;
};

void runPasses(benchmark::State& state, bool rememberLabels) {
    // Built outside the loop, so neither the set-up nor the constructor's first pass is timed.
    DeclutterScene scene(rememberLabels);
    for (auto _ : state) {
        scene.pass();
    }
    state.counters["visible"] = static_cast<double>(scene.visible());
}

void BM_DeclutterUpdateCold(benchmark::State& state) {
    runPasses(state, false);
}

void BM_DeclutterUpdateKeptLabels(benchmark::State& state) {
    runPasses(state, true);
}

}  // namespace

// Runs the case five times, each with a scene of its own, and prints only the aggregates, such as
// mean and median.
BENCHMARK(BM_DeclutterUpdateCold)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DeclutterUpdateKeptLabels)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
