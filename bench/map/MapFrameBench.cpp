// The occlusion queries of the pan frame's tally are called directly (libGL exports them).
#define GL_GLEXT_PROTOTYPES

#include "Zava/Graphics/Drawer/DrawWatch.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Drawer/TextRenderer.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "Zava/Map/FullStack.h"
#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/Layers/LayerPatches.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapLayerWatch.h"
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
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 800;
constexpr int WIDE_WIDTH = 1920;
constexpr int WIDE_HEIGHT = 1080;

/// What one frame drew into the frame's framebuffer, for each layer that drew there and for the
/// map's own kept pictures: draw calls, primitives (triangles and line segments) and the fragments
/// that reached the frame (occlusion queries, one per draw call). Draws into textures (a patch
/// layer's off-screen pass, the copies of the kept pictures) are left out: the floor draws only
/// what ends up in the frame.
class FrameTally final : public DrawWatch::Watcher, public MapLayerWatch {
public:
    struct Part {
        /// A layer's list position, or NO_LAYER for the map's kept pictures.
        std::size_t layer = 0;
        int draws = 0;
        std::uint64_t primitives = 0;
        std::uint64_t fragments = 0;
    };
    static constexpr std::size_t NO_LAYER = static_cast<std::size_t>(-1);

    /// Counts the draws into the framebuffer bound now.
    FrameTally() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &mFrame);
        DrawWatch::set(this);
    }
    ~FrameTally() override {
        DrawWatch::set(nullptr);
        endQuery();
        for (const Query& query : mQueries) {
            glDeleteQueries(1, &query.name);
        }
    }
    FrameTally(const FrameTally&) = delete;
    FrameTally& operator=(const FrameTally&) = delete;

    void beforeDraw(unsigned int mode, int vertexCount, int framebuffer) override {
        endQuery();
        if (framebuffer != mFrame) {
            return;
        }
        Part& part = partOf(mLayer);
        ++part.draws;
        part.primitives += primitives(mode, vertexCount);
        Query query{0, mLayer};
        glGenQueries(1, &query.name);
        glBeginQuery(GL_SAMPLES_PASSED, query.name);
        mQueries.push_back(query);
        mCounting = true;
    }
    void layerStarts(std::size_t index) override {
        endQuery();
        mLayer = index;
    }
    void layerEnded(std::size_t) override {
        endQuery();
        mLayer = NO_LAYER;
    }

    /// The parts in the order they first drew, after the frame finished.
    std::vector<Part> parts() {
        endQuery();
        glFinish();
        for (const Query& query : mQueries) {
            GLuint samples = 0;
            glGetQueryObjectuiv(query.name, GL_QUERY_RESULT, &samples);
            partOf(query.layer).fragments += samples;
        }
        std::vector<Part> ordered;
        for (const std::size_t layer : mOrder) {
            ordered.push_back(mParts[layer]);
        }
        return ordered;
    }

private:
    struct Query {
        GLuint name;
        std::size_t layer;
    };

    static std::uint64_t primitives(unsigned int mode, int vertexCount) {
        const auto n = static_cast<std::uint64_t>(std::max(vertexCount, 0));
        switch (mode) {
        case GL_TRIANGLES:
            return n / 3;
        case GL_TRIANGLE_FAN:
        case GL_TRIANGLE_STRIP:
            return n >= 3 ? n - 2 : 0;
        case GL_LINES:
            return n / 2;
        case GL_LINE_STRIP:
            return n >= 2 ? n - 1 : 0;
        case GL_LINE_LOOP:
            return n >= 2 ? n : 0;
        default:
            return n;
        }
    }

    Part& partOf(std::size_t layer) {
        const auto [place, added] = mParts.try_emplace(layer);
        if (added) {
            place->second.layer = layer;
            mOrder.push_back(layer);
        }
        return place->second;
    }

    void endQuery() {
        if (mCounting) {
            glEndQuery(GL_SAMPLES_PASSED);
            mCounting = false;
        }
    }

    GLint mFrame = 0;
    std::size_t mLayer = NO_LAYER;
    bool mCounting = false;
    std::vector<Query> mQueries;
    std::map<std::size_t, Part> mParts;
    std::vector<std::size_t> mOrder;
};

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

    /// The window made 1280 x 800 and, once that stands, the scene's size again, as a user makes a window larger.
    void makeLarger() {
        mScreen.setMapWindow(0, 0, WIDTH, HEIGHT);
        manager->resize();
        settle();
        mScreen.setMapWindow(0, 0, mWidth, mHeight);
        manager->resize();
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
        // The text renderer keeps the shaders of the drawing state it was made under, which goes with the scene.
        TextRenderer::destroyInstance();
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

    /// What one pan frame draws into the frame, after two moves (so that the ground's picture is
    /// kept and moved, as in every pan frame but the first); empty when that frame drew the ground
    /// afresh instead.
    std::vector<FrameTally::Part> panFrameTally() {
        frame(true);
        frame(true);
        Map& map = manager->getMap();
        const std::uint64_t shiftsBefore = map.getGroundShiftCount();
        FrameTally tally;
        map.setLayerWatch(&tally);
        frame(true);
        map.setLayerWatch(nullptr);
        std::vector<FrameTally::Part> parts = tally.parts();
        if (map.getGroundShiftCount() == shiftsBefore) {
            parts.clear();
        }
        return parts;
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
void fullStackFrames(benchmark::State& state, int width, int height, bool madeLarger = false) {
    MapScene* map = scene(state, width, height);
    if (map == nullptr) {
        return;
    }
    if (madeLarger) {
        map->makeLarger();
    }
    if (state.range(0) == 0) {
        map->settle();
    }
    const std::uint64_t shiftsBefore = map->manager->getMap().getGroundShiftCount();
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
    // A pan that draws its ground afresh costs several times one that moves it: such a row measures the wrong frame.
    const auto frames = static_cast<std::uint64_t>(state.iterations());
    const std::uint64_t shifts = map->manager->getMap().getGroundShiftCount() - shiftsBefore;
    state.counters["ground_moved"] = benchmark::Counter(static_cast<double>(shifts), benchmark::Counter::kAvgIterations);
    if (state.range(0) != 0 && shifts != frames) {
        state.SkipWithError("the ground's kept picture was not moved in every frame after a move");
    }
}

void BM_MapFrameFullStack(benchmark::State& state) {
    fullStackFrames(state, WIDTH, HEIGHT);
}
BENCHMARK(BM_MapFrameFullStack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The renderer's floor on the map's context and size, drawn as the map draws its kept picture:
/// the "Texture" program, a texture of the view's size sampled nearest, no clear.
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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    ~RendererFloor() { glDeleteTextures(1, &mTexture); }
    RendererFloor(const RendererFloor&) = delete;
    RendererFloor& operator=(const RendererFloor&) = delete;

    /// Quads for each part of a frame's tally: as many as its primitives over two (at least one),
    /// together as large as its fragments, in one draw call; the first part opaque, the rest blended.
    void plan(const std::vector<FrameTally::Part>& parts) {
        mDraws.clear();
        for (const FrameTally::Part& part : parts) {
            if (part.fragments == 0) {
                continue;
            }
            Draw draw;
            const std::uint64_t quads = std::max<std::uint64_t>(1, (part.primitives + 1) / 2);
            addQuads(draw, quads, part.fragments);
            mDraws.push_back(std::move(draw));
        }
    }
    std::size_t draws() const { return mDraws.size(); }

    /// One opaque quad over the view (the still map frame), then the planned draws.
    void frame(bool picture) {
        const auto right = static_cast<float>(mWidth);
        const auto top = static_cast<float>(mHeight);
        glViewport(0, 0, mWidth, mHeight);
        glState->pushProjectionMatrix(Matrix4::ortho(0.0f, right, 0.0f, top, -1.0f, 1.0f));
        glState->pushModelViewMatrix(Matrix4());
        PlainTextureShader* shader = glState->getPlainTextureShader();
        glState->useShader(shader);
        const int blendMode = glState->setBlendMode(0);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        if (picture) {
            const float positions[8] = {0.0f, 0.0f, 0.0f, top, right, top, right, 0.0f};
            const float texCoords[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f};
            shader->drawTexturedQuad(positions, texCoords, mTexture, true);
        }
        for (std::size_t i = 0; i < mDraws.size(); ++i) {
            glState->setBlendMode(i == 0 && !picture ? 0 : 1);
            shader->drawTexturedTriangles(mDraws[i].positions, mDraws[i].texCoords);
        }
        glState->setBlendMode(blendMode);
        glState->popModelViewMatrix();
        glState->popProjectionMatrix();
        glFinish();
    }

private:
    struct Draw {
        std::vector<float> positions;
        std::vector<float> texCoords;
    };

    /// Equal quads, row after row across the view (starting over at its top), each texel on its pixel.
    void addQuads(Draw& draw, std::uint64_t quads, std::uint64_t fragments) {
        const double area = static_cast<double>(fragments) / static_cast<double>(quads);
        const int quadWidth = std::clamp(static_cast<int>(std::lround(std::sqrt(area))), 1, mWidth);
        const int quadHeight = std::clamp(static_cast<int>(std::lround(area / quadWidth)), 1, mHeight);
        const int perRow = std::max(1, mWidth / quadWidth);
        const int rows = std::max(1, mHeight / quadHeight);
        for (std::uint64_t i = 0; i < quads; ++i) {
            const auto x = static_cast<float>(static_cast<int>(i % perRow) * quadWidth);
            const auto y = static_cast<float>(static_cast<int>(i / perRow % rows) * quadHeight);
            const float x1 = x + static_cast<float>(quadWidth);
            const float y1 = y + static_cast<float>(quadHeight);
            draw.positions.insert(draw.positions.end(), {x, y, x, y1, x1, y1, x, y, x1, y1, x1, y});
            const float s0 = x / static_cast<float>(mWidth);
            const float t0 = y / static_cast<float>(mHeight);
            const float s1 = x1 / static_cast<float>(mWidth);
            const float t1 = y1 / static_cast<float>(mHeight);
            draw.texCoords.insert(draw.texCoords.end(), {s0, t0, s0, t1, s1, t1, s0, t0, s1, t1, s1, t0});
        }
    }

    int mWidth;
    int mHeight;
    unsigned int mTexture = 0;
    std::vector<Draw> mDraws;
};

/// One opaque full-screen quad sampled nearest, without a clear: the still map frame's kept picture
/// put back, the least a frame of the map can cost.
void floorOneQuad(benchmark::State& state, int width, int height) {
    if (scene(state, width, height) == nullptr) {
        return;
    }
    RendererFloor floor(width, height);
    for (auto _ : state) {
        floor.frame(true);
    }
}

void BM_RendererFloorOneQuad(benchmark::State& state) {
    floorOneQuad(state, WIDTH, HEIGHT);
}
BENCHMARK(BM_RendererFloorOneQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

/// What the pan frame (`BM_MapFrameFullStack/1`) drew into the frame, taken from one such frame,
/// drawn the cheapest way: for the kept ground picture and for each layer that drew, as many
/// textured quads as it drew primitives over two, covering as many pixels as it drew fragments, in
/// one draw call, opaque first and blended after.
void floorEveryLayer(benchmark::State& state, int width, int height) {
    MapScene* map = scene(state, width, height);
    if (map == nullptr) {
        return;
    }
    const std::vector<FrameTally::Part> parts = map->panFrameTally();
    if (parts.empty()) {
        state.SkipWithError("the recorded pan frame drew nothing into the frame or drew the ground afresh");
        return;
    }
    RendererFloor floor(width, height);
    floor.plan(parts);
    for (auto _ : state) {
        floor.frame(false);
    }
    int draws = 0;
    std::uint64_t primitives = 0;
    std::uint64_t fragments = 0;
    for (const FrameTally::Part& part : parts) {
        draws += part.draws;
        primitives += part.primitives;
        fragments += part.fragments;
    }
    state.counters["parts"] = static_cast<double>(floor.draws());
    state.counters["frame_draws"] = draws;
    state.counters["primitives"] = static_cast<double>(primitives);
    state.counters["kfragments"] = static_cast<double>(fragments) / 1000.0;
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

// The wide scene's window made 1280 x 800, then 1920 x 1080 again, as a user makes a window larger: it
// pans and stands as one started at that size. Before the floors, as the scene's other rows.
void BM_MapFrameFullStackMadeLarger1920x1080(benchmark::State& state) {
    fullStackFrames(state, WIDE_WIDTH, WIDE_HEIGHT, true);
}
BENCHMARK(BM_MapFrameFullStackMadeLarger1920x1080)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RendererFloorOneQuad1920x1080(benchmark::State& state) {
    floorOneQuad(state, WIDE_WIDTH, WIDE_HEIGHT);
}
BENCHMARK(BM_RendererFloorOneQuad1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RendererFloorEveryLayer1920x1080(benchmark::State& state) {
    floorEveryLayer(state, WIDE_WIDTH, WIDE_HEIGHT);
}
BENCHMARK(BM_RendererFloorEveryLayer1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
