#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "Zava/Map/FullStack.h"
#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/Layers/LayerFavoriteAirports.h"
#include "Zava/Map/Layers/LayerMetars.h"
#include "Zava/Map/Layers/LayerPatches.h"
#include "Zava/Map/Layers/LayerSymbolUniformZoomChanging.h"
#include "Zava/Map/Layers/LayerTerrain.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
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
#include "weather/convective/ConvectiveProductMakers.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/store/WxDescriptorManager.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 800;
constexpr int WIDE_WIDTH = 1920;
constexpr int WIDE_HEIGHT = 1080;

/// A radar tile (radar or ConRad cell codes) with diagonal bands where the radar sees nothing, as
/// over the sea: the coverage layers draw those. Between them a smooth field of echoes (radar 0-3,
/// ConRad codes 1-7, whose hazard plane the ConRad icons draw).
std::string radarTileWithGaps(const std::string& product, int column, int row, std::int64_t issue, std::uint16_t size) {
    const bool conRad = product == "MrgRad";
    // No coverage: radar's "no coverage" sample, a ConRad code outside 1-7.
    const std::uint8_t gap = conRad ? 0 : 63;
    const int top = conRad ? 6 : 3;
    const double calm = conRad ? 0.45 : 0.55;
    const double phase = column * 0.7 + row * 1.3;
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(size) * size);
    for (std::size_t r = 0; r < size; ++r) {
        for (std::size_t c = 0; c < size; ++c) {
            const double wave = 0.5 + 0.5 * std::sin(phase + r * 0.15) * std::cos(phase + c * 0.11);
            const int level =
                wave < calm ? 0 : std::min(top, 1 + static_cast<int>(std::floor((wave - calm) / (1.0 - calm) * top)));
            samples[r * size + c] = (r + c) / 16 % 4 == 0 ? gap : static_cast<std::uint8_t>(conRad ? level + 1 : level);
        }
    }
    return wxtiles::tile2d(wxtiles::TileHeader::forTile(column, row, size, size, issue), samples);
}

/// The full map stack over central Europe at 1280 x 800 (or another size, at the same pixels per
/// inch): every gridded product from generated tiles, 2,000 navigation points and airports per
/// level, a route, and every layer group switched on.
class MapScene {
public:
    MapScene(int width, int height)
        : mWidth(width),
          mHeight(height),
          mTarget(width, height),
          mDisplay(width, height, width * 338 / WIDTH, height * 211 / HEIGHT, WIDTH * 25.4 / 338) {
        if (!mTarget.ok()) {
            return;
        }
        setResourceFolder(kivtest::binaryDir());
        mDrawing = std::make_unique<GlState>();
        glState = mDrawing.get();
        DisplayScale::getInstance().setDisplayDevice(&mDisplay);
        loadWeather();
        makeNavData();
        mScreen.setMapWindow(0, 0, width, height);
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
        showFullStack(*manager);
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
        settle();
    }

    /// Draws until a frame needs no layer: tiles still loading make their frames count as changed.
    void settle() {
        const Map& map = manager->getMap();
        const auto layerDraws = [&map] {
            std::uint64_t sum = 0;
            for (std::size_t i = 0; i < map.getLayers().size(); ++i) {
                sum += map.getDrawCount(i);
            }
            return sum;
        };
        for (int i = 0; i < 100; ++i) {
            const std::uint64_t before = layerDraws();
            frame(false);
            if (layerDraws() == before) {
                return;
            }
        }
    }

    ~MapScene() {
        manager.reset();
        glState = nullptr;
    }

    bool ok() const { return mTarget.ok(); }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    const std::string& error() const { return mTarget.error(); }

    /// One frame; a moved frame pans the view by whole pixels first, as a drag does, back and
    /// forth so that the view stays over the data: every declutter index and moved layer rebuilds.
    void frame(bool moved) {
        if (moved) {
            mPanSign = -mPanSign;
            manager->panBy(mPanSign * PAN_STEP_X, mPanSign * PAN_STEP_Y);
        }
        manager->update(0.02);
        manager->draw();
        glFinish();
    }

    std::unique_ptr<MapManager> manager;

    /// What the full stack draws as images (terrain and patch layers) and the glyphs of its placed labels.
    struct Content {
        int imageLayers = 0;
        std::size_t labelGlyphs = 0;
    };
    Content content() {
        Content counted;
        const auto glyphs = [&counted](const LabelledPoints& points) {
            for (const int item : points.labelledItems()) {
                counted.labelGlyphs += points.labelText(item).size();
            }
        };
        for (const auto& layer : manager->getMap().getLayers()) {
            if (!layer->isVisible()) {
                continue;
            }
            if (dynamic_cast<LayerPatches*>(layer.get()) != nullptr ||
                dynamic_cast<LayerTerrain*>(layer.get()) != nullptr) {
                ++counted.imageLayers;
            }
            if (const auto* metars = dynamic_cast<const LayerMetars*>(layer.get())) {
                glyphs(metars->getReportAirports().points());
                glyphs(metars->getPlainAirports());
                glyphs(metars->getPlainReportAirports());
            } else if (const auto* favourites = dynamic_cast<const LayerFavoriteAirports*>(layer.get())) {
                glyphs(favourites->getReportAirports().points());
                glyphs(favourites->getAirports());
            } else if (const auto* points = dynamic_cast<const LayerSymbolUniformZoomChanging*>(layer.get())) {
                glyphs(points->getPoints());
            }
        }
        return counted;
    }

private:
    void loadWeather() {
        mData.setDescriptorManager(&mDescriptors);
        // The "Cb Hazards" product over its parts, as the program builds it.
        installConvectiveProductMakers(mData);
        mData.activate();
        DataManagerParam param;
        param.dataFolder = (mFolders.root() / "wx").string() + "/";
        mData.Init(param);
        const std::int64_t issue = currentTime() / 3600 * 3600;
        kivtest::WxPackageBuilder package;
        package.storeOnly();
        for (const char* product :
             {"MetRadar", "MrgRad", "Satellite07", "Lightning", "Convection", "Turb", "Icing", "Winds"}) {
            for (int column = 5; column <= 7; ++column) {
                for (int row = 5; row <= 6; ++row) {
                    const std::string name = product;
                    const bool radar = name == "MetRadar" || name == "MrgRad";
                    package.tile(product, issue, issue, issue + 21600,
                                 {"2" + std::to_string(row) + "-" + std::to_string(column),
                                  radar ? radarTileWithGaps(name, column, row, issue, 128)
                                        : wxtiles::sampleTileFile(product, column, row, issue, 128),
                                  false, "", "", ""});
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

    static constexpr double PAN_STEP_X = 24.0;
    static constexpr double PAN_STEP_Y = 12.0;
    double mPanSign = 1.0;
    int mWidth;
    int mHeight;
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

std::unique_ptr<MapScene>& madeScene() {
    static std::unique_ptr<MapScene> made;
    return made;
}

/// One scene at a time, on a context of its own: asking for another size replaces it, so the
/// cases of one size are registered together.
MapScene* scene(benchmark::State& state, int width = WIDTH, int height = HEIGHT) {
    std::unique_ptr<MapScene>& made = madeScene();
    if (!made || made->width() != width || made->height() != height) {
        made.reset();
        made = std::make_unique<MapScene>(width, height);
        // Gone before the statics its making started: at exit they go in the reverse order of their start.
        std::atexit([] { madeScene().reset(); });
    }
    if (!made->ok()) {
        state.SkipWithError(made->error().c_str());
        return nullptr;
    }
    state.SetLabel(kivtest::GlTarget::renderer());
    return made.get();
}

/// Argument 0: a frame where nothing changed; 1: the frame after a move.
void fullStackFrames(benchmark::State& state, int width, int height) {
    MapScene* map = scene(state, width, height);
    if (map == nullptr) {
        return;
    }
    if (state.range(0) == 0) {
        map->settle();
    }
    const std::clock_t cpuBefore = std::clock();
    std::vector<double> millis;
    millis.reserve(1024);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        map->frame(state.range(0) != 0);
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // All threads, the renderer's too: the work of a frame, which the load does not stretch.
    state.counters["process_cpu_ms"] =
        benchmark::Counter(1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC,
                           benchmark::Counter::kAvgIterations);
    // The time column is the mean; the program's pan is given as mean, median and 90th percentile of
    // its frames, so these are given beside it.
    if (!millis.empty()) {
        std::sort(millis.begin(), millis.end());
        state.counters["median_ms"] = millis[millis.size() / 2];
        state.counters["p90_ms"] = millis[std::min(millis.size() - 1, millis.size() * 9 / 10)];
    }
}

void BM_MapFrameFullStack(benchmark::State& state) {
    fullStackFrames(state, WIDTH, HEIGHT);
}
BENCHMARK(BM_MapFrameFullStack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The renderer's floor on the map's context and size: a full-screen texture of the
/// view's size drawn as quads with the "Texture" program, and glyph-sized quads from
/// it streamed in one buffer and drawn with one call.
class RendererFloor {
public:
    RendererFloor(int width, int height) : mWidth(width), mHeight(height) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        std::mt19937 random(5);
        for (auto& value : pixels) {
            value = static_cast<std::uint8_t>(random());
        }
        glGenTextures(1, &mTexture);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    ~RendererFloor() { glDeleteTextures(1, &mTexture); }
    RendererFloor(const RendererFloor&) = delete;
    RendererFloor& operator=(const RendererFloor&) = delete;

    /// Clear, then the full-screen quad `quads` times (blended after the first), then the glyphs.
    void frame(int quads, std::size_t glyphs) {
        const auto right = static_cast<float>(mWidth);
        const auto top = static_cast<float>(mHeight);
        glViewport(0, 0, mWidth, mHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glState->pushProjectionMatrix(Matrix4::ortho(0.0f, right, 0.0f, top, -1.0f, 1.0f));
        glState->pushModelViewMatrix(Matrix4());
        PlainTextureShader* shader = glState->getPlainTextureShader();
        glState->useShader(shader);
        const float positions[8] = {0.0f, 0.0f, 0.0f, top, right, top, right, 0.0f};
        const float texCoords[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f};
        const int blendMode = glState->setBlendMode(0);
        for (int quad = 0; quad < quads; ++quad) {
            glState->setBlendMode(quad == 0 ? 0 : 1);
            shader->drawTexturedQuad(positions, texCoords, mTexture, true);
        }
        if (glyphs > 0) {
            glState->setBlendMode(1);
            glyphQuads(glyphs);
            const float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            shader->drawTexturedTrianglesTinted(mGlyphPositions.data(), mGlyphTexCoords.data(),
                                                static_cast<int>(glyphs * 2), tint);
        }
        glState->setBlendMode(blendMode);
        glState->popModelViewMatrix();
        glState->popProjectionMatrix();
        glFinish();
    }

private:
    /// 8 x 14 pixel glyphs in rows of labels across the view, two triangles each.
    void glyphQuads(std::size_t glyphs) {
        if (mGlyphPositions.size() == glyphs * 12) {
            return;
        }
        mGlyphPositions.clear();
        mGlyphTexCoords.clear();
        const auto width = static_cast<std::size_t>(mWidth);
        const auto height = static_cast<std::size_t>(mHeight);
        for (std::size_t i = 0; i < glyphs; ++i) {
            const float x = static_cast<float>((i * 9) % (width - 8));
            const float y = static_cast<float>(((i * 9) / (width - 8) * 17) % (height - 14));
            const float s = x / static_cast<float>(mWidth);
            const float t = y / static_cast<float>(mHeight);
            const float ds = 8.0f / static_cast<float>(mWidth);
            const float dt = 14.0f / static_cast<float>(mHeight);
            mGlyphPositions.insert(mGlyphPositions.end(),
                                   {x, y, x, y + 14, x + 8, y + 14, x, y, x + 8, y + 14, x + 8, y});
            mGlyphTexCoords.insert(mGlyphTexCoords.end(), {s, t, s, t + dt, s + ds, t + dt, s, t, s + ds, t + dt, s + ds, t});
        }
    }

    int mWidth;
    int mHeight;
    unsigned int mTexture = 0;
    std::vector<float> mGlyphPositions;
    std::vector<float> mGlyphTexCoords;
};

/// Clear and one full-screen textured quad: the least a frame of the map can cost.
void floorOneQuad(benchmark::State& state, int width, int height) {
    if (scene(state, width, height) == nullptr) {
        return;
    }
    RendererFloor floor(width, height);
    for (auto _ : state) {
        floor.frame(1, 0);
    }
}

void BM_RendererFloorOneQuad(benchmark::State& state) {
    floorOneQuad(state, WIDTH, HEIGHT);
}
BENCHMARK(BM_RendererFloorOneQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Clear, a blended full-screen quad for each image layer of the full stack and
/// every label glyph of it in one draw: drawing every layer over the whole view.
void floorEveryLayer(benchmark::State& state, int width, int height) {
    MapScene* map = scene(state, width, height);
    if (map == nullptr) {
        return;
    }
    const MapScene::Content content = map->content();
    RendererFloor floor(width, height);
    for (auto _ : state) {
        floor.frame(content.imageLayers, content.labelGlyphs);
    }
    state.counters["image_layers"] = content.imageLayers;
    state.counters["glyphs"] = static_cast<double>(content.labelGlyphs);
}

void BM_RendererFloorEveryLayer(benchmark::State& state) {
    floorEveryLayer(state, WIDTH, HEIGHT);
}
BENCHMARK(BM_RendererFloorEveryLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The frame with only the layer of that stack position visible and drawn by it on a still view,
/// without the map's kept pictures: what each layer costs. A patch layer is told of a move before
/// each frame, so that it draws its tiles, as the ground of a moving view does, and not its own
/// kept picture of the still view (one quad); the case fails unless it drew tiles every time.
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
    // Put back, the whole map's kept picture would stand in for the layer at every frame.
    map->manager->getMap().setPictureKept(false);
    const std::uint64_t drawsBefore = map->manager->getMap().getDrawCount(index);
    auto* patches = dynamic_cast<LayerPatches*>(layers[index].get());
    const int tileDrawsBefore = patches != nullptr ? patches->getTileDraws() : 0;
    const int tilesDrawnBefore = patches != nullptr ? patches->getTilesDrawn() : 0;
    std::uint64_t framesWithoutTiles = 0;
    for (auto _ : state) {
        const int tilesDrawn = patches != nullptr ? patches->getTilesDrawn() : 0;
        if (patches != nullptr) {
            patches->onMoveStart();
        }
        map->frame(false);
        // A pass over tiles without data costs little and would pass for the layer's cost.
        if (patches != nullptr && patches->getTilesDrawn() == tilesDrawn) {
            ++framesWithoutTiles;
        }
    }
    const auto frames = static_cast<std::uint64_t>(state.iterations());
    if (map->manager->getMap().getDrawCount(index) - drawsBefore != frames) {
        state.SkipWithError("the layer was not drawn in every frame");
    } else if (patches != nullptr && static_cast<std::uint64_t>(patches->getTileDraws() - tileDrawsBefore) != frames) {
        state.SkipWithError("the patch layer did not draw its tiles in every frame");
    } else if (framesWithoutTiles > 0) {
        state.SkipWithError("the patch layer drew no tile in some frames: the scene has no data for it in view");
    }
    if (patches != nullptr && frames > 0) {
        state.counters["tiles"] =
            static_cast<double>(patches->getTilesDrawn() - tilesDrawnBefore) / static_cast<double>(frames);
    }
    map->manager->getMap().setPictureKept(true);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        layers[i]->setVisible(visible[i]);
    }
}
BENCHMARK(BM_MapFrameOneLayer)->DenseRange(0, 45)->Unit(benchmark::kMillisecond)->UseRealTime();

// The wide screen last: its scene replaces the one above once.
void BM_MapFrameFullStack1920x1080(benchmark::State& state) {
    fullStackFrames(state, WIDE_WIDTH, WIDE_HEIGHT);
}
BENCHMARK(BM_MapFrameFullStack1920x1080)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RendererFloorOneQuad1920x1080(benchmark::State& state) {
    floorOneQuad(state, WIDE_WIDTH, WIDE_HEIGHT);
}
BENCHMARK(BM_RendererFloorOneQuad1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RendererFloorEveryLayer1920x1080(benchmark::State& state) {
    floorEveryLayer(state, WIDE_WIDTH, WIDE_HEIGHT);
}
BENCHMARK(BM_RendererFloorEveryLayer1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
