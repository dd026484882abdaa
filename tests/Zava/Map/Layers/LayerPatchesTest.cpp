/*
 * Draws patch layers through a real map into a 256 x 256 GL surface and checks either what the
 * common drawing passes to a subclass or the pixels read back. The drawing tests share one path:
 * build a layer, give it a texture manager whose provider lambda makes the tile data, show it,
 * call reloadData, then draw a frame. The map owns a layer once it is added, so tests keep a
 * reference, and those that draw layers in turn hide or remove the earlier one. The other tests
 * call the placement, band, fade, sampling, coverage and colour functions directly.
 */
#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/InterpolationShader.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/RadarShader.h"
#include "Zava/Graphics/Drawer/RenderBuffer.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Utils/LayerTextureManager.h"
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/Layers/LayerLightning.h"
#include "Zava/Map/Layers/LayerPatches.h"
#include "Zava/Map/Layers/LayerPatchesCoverage.h"
#include "Zava/Map/Layers/LayerPatchesInterpolation.h"
#include "Zava/Map/Layers/LayerRadar.h"
#include "Zava/Map/Layers/LayerSatellite.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapViewState.h"
#include "framework/display/DisplayScale.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/support/TempDir.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/products/BasicData.h"
#include "weather/tiledata/TileData2d.h"
#include "weather/tiledata/TileData3d.h"
#include "weather/tiledata/TileDataConRad.h"
#include "weather/tiledata/TileTexture.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

/// A tile of 8 x 8 samples of one value on the coverage tile's box.
bool uniformTile(int column, int row, unsigned char value, TextureDataInfoUni& info) {
    // With eight samples a side, an inset of one and a half texels is 1.5 / 8 = 0.1875, which a
    // float holds exactly, so tests can compare texture coordinates with equality.
    info.width = 8;
    info.height = 8;
    // Tiles are 30 degrees wide and 20 high: column 6 starts at 6 W and row 5 at 20 N.
    info.box = coverageTileBox(column, row);
    info.pixels = std::shared_ptr<unsigned char[]>(new unsigned char[64]);
    // The 64 here and in the allocation is width times height and has to change together with
    // them.
    std::fill(info.pixels.get(), info.pixels.get() + 64, value);
    // The constant true means "this tile has data". It lets a provider write a tile condition
    // followed by && uniformTile(...), which leaves info untouched for the tiles it refuses.
    return true;
}

/// Records what the common drawing hands to the subclass.
class ProbePatches : public LayerPatches {
public:
    // One drawTile call. The quad holds longitude, latitude pairs in the order south-west,
    // south-east, north-east, north-west, and the texture coordinates follow the same corners.
    struct Drawn {
        int column;
        int row;
        std::array<float, 8> quad;
        std::array<float, 8> texCoords;
    };
    using LayerPatches::LayerPatches;

    // Grows over successive frames, so a test that looks at a second frame clears it first.
    std::vector<Drawn> drawn;
    // Together with ends, tells a layer that was visited but had no tile to draw (1 and 1) from
    // one that was passed over entirely (0).
    int begins = 0;
    int ends = 0;

protected:
    void beginDraw() override { ++begins; }
    void endDraw() override { ++ends; }
    void drawTile(const float* quad, const float* texCoords, int column, int row) override {
        // The eight floats of both arrays are copied, so a record does not depend on how long the
        // caller keeps its own.
        Drawn d{column, row, {}, {}};
        std::copy(quad, quad + 8, d.quad.begin());
        std::copy(texCoords, texCoords + 8, d.texCoords.begin());
        drawn.push_back(d);
    }
};

/// A texture set whose tiles in `unpreparable` cannot become textures, so that binding them fails.
class FailingTextureManager : public LayerTextureManagerInterpolation {
public:
    FailingTextureManager(TileTextureProvider provider, std::set<std::pair<int, int>> unpreparable)
        : LayerTextureManagerInterpolation(std::move(provider)), mUnpreparable(std::move(unpreparable)) {}

    // Notes which tile is being fetched, because preparePixels receives a size and pixels but no
    // column or row.
    std::shared_ptr<TextureDataInfoUni> getTileData(int column, int row, int level) override {
        mLast = {column, row};
        return LayerTextureManagerInterpolation::getTileData(column, row, level);
    }
    // Relies on the base class fetching a tile's data before preparing its pixels, with no other
    // fetch between. For a listed tile the && stops before the base version runs, so the pixels
    // stay as they were and the preparation reports failure.
    bool preparePixels(int width, int height, unsigned char* pixels) override {
        return mUnpreparable.count(mLast) == 0 && LayerTextureManagerInterpolation::preparePixels(width, height, pixels);
    }

private:
    // Pairs of column and row, in the same order as mLast.
    std::set<std::pair<int, int>> mUnpreparable;
    // Is (0, 0) until the first fetch.
    std::pair<int, int> mLast;
};

/// A 256 x 256 map window, 60 degrees across, centred on (40 N, 24 E): the tiles
/// (6, 5), (7, 5), (6, 6) and (7, 6) fill its middle.
class LayerPatchesTest : public kivtest::MapFixture {
protected:
    LayerPatchesTest() : MapFixture(256, 256) {}

    void SetUp() override {
        MapFixture::SetUp();
        // A skip raised in the base set-up returns from that function alone, so this one has to
        // stop itself before it uses the map or GL.
        if (IsSkipped()) {
            return;
        }
        makeMap(256, 256);
        manager->setZoom(3.3);  // 270 NM per inch over the 13.35 inch display: 60 degrees
        // At 60 degrees over 256 pixels, about 4.27 pixels a degree, this centre makes the view
        // run from 6 W to 54 E and from 10 N to 70 N. The tile corners and sample points in the
        // tests depend on it.
        MapViewState::instance().setCenter(LatLon(40.0, 24.0));
        manager->update(0.05);
        glViewport(0, 0, 256, 256);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->draw();  // places the view and finds the visible tiles
    }

    template <typename T>
    T& add(std::unique_ptr<T> layer) {
        // Taken before the move: the object stays where it is and only its ownership passes to the
        // map, so the reference holds for as long as the map keeps the layer.
        T& added = *layer;
        manager->getMap().addLayer(std::move(layer));
        return added;
    }

    // Clears to transparent black, so an alpha of 0 in a pixel read afterwards means that nothing
    // was drawn there.
    void drawFrame() {
        glClearColor(0, 0, 0, 0);  // the render target's clear leaves its own colour set
        glClear(GL_COLOR_BUFFER_BIT);
        manager->draw();
    }

    // Reads the RGBA pixel under a position, cutting the screen coordinates down to whole pixels.
    // The usual points are tile centres, well away from edges: (30, 9) for tile (6, 5), (30, 39)
    // for (7, 5), (50, 9) for (6, 6) and (50, 39) for (7, 6).
    std::array<std::uint8_t, 4> at(double latitude, double longitude) const {
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(latitude, longitude, x, y);
        return pixel(static_cast<int>(x), static_cast<int>(y));
    }
};

TEST_F(LayerPatchesTest, TileBoxesAreMovedNextToTheViewAcrossTheAntimeridian) {
    // Boxes are given as south, west, north, east. An east smaller than the west, such as 170 to
    // -160, means that the box crosses the antimeridian.
    struct Case {
        LatLonBox box;
        LatLonBox visible;
        double west;
        double east;
    };
    // In the third case the box from 170 W to 140 W is compared with a view from 150 to 210:
    // adding 360 gives 190 to 220, which overlaps it. The result may leave the range of -180 to
    // 180, as long as east stays above west.
    const std::vector<Case> cases = {
        {LatLonBox(0, 170, 20, -160), LatLonBox(-30, 150, 30, 210), 170, 200},     // crossing: east unwrapped
        {LatLonBox(0, 10, 20, 40), LatLonBox(-30, -200, 30, -150), -350, -320},    // wholly east: 360 west
        {LatLonBox(0, -170, 20, -140), LatLonBox(-30, 150, 30, 210), 190, 220},   // wholly west: 360 east
        {LatLonBox(0, 10, 20, 40), LatLonBox(-30, 0, 30, 60), 10, 40},            // in view: as it is
    };
    for (const Case& c : cases) {
        const LatLonBox placed = placeTileBox(c.box, c.visible);
        EXPECT_DOUBLE_EQ(placed.west, c.west);
        EXPECT_DOUBLE_EQ(placed.east, c.east);
        // Latitudes take no part in the shift.
        EXPECT_DOUBLE_EQ(placed.south, c.box.south);
    }
}

TEST_F(LayerPatchesTest, AHiddenLayerDrawsNothingAndKeepsItsReloadFlags) {
    auto& layer = add(std::make_unique<ProbePatches>("P"));
    layer.setTextureManager(std::make_unique<LayerTextureManagerInterpolation>(
        [](int column, int row, TextureDataInfoUni& info) { return uniformTile(column, row, 1, info); }));
    // Sets the flags while the layer is still visible, so the checks below show that drawing a
    // hidden layer does not use them up.
    layer.reloadData();
    layer.setVisible(false);
    // Taken after the set-up has drawn its own frame, so the difference covers just the frame
    // below.
    const auto before = state->getStatistics().drawCalls;
    drawFrame();
    EXPECT_EQ(layer.begins, 0);
    EXPECT_TRUE(layer.drawn.empty());
    EXPECT_TRUE(layer.getReloadFlag(6, 5));
    EXPECT_TRUE(layer.getReloadFlag(0, 0));  // not even the tiles out of view are touched
    EXPECT_EQ(state->getStatistics().drawCalls, before);
}

TEST_F(LayerPatchesTest, ALayerNeverReloadedDrawsNothingEvenWithData) {
    auto& layer = add(std::make_unique<ProbePatches>("P"));
    layer.setTextureManager(std::make_unique<LayerTextureManagerInterpolation>(
        [](int column, int row, TextureDataInfoUni& info) { return uniformTile(column, row, 1, info); }));
    // There is deliberately no reloadData before this: the provider has data for any tile, yet
    // without a raised flag no tile is drawn.
    layer.setVisible(true);
    drawFrame();
    // The begin and end calls are made as a pair even when no tile comes between them, so a
    // subclass has to cope with an empty pass.
    EXPECT_EQ(layer.begins, 1);
    EXPECT_EQ(layer.ends, 1);
    EXPECT_TRUE(layer.drawn.empty());
}

TEST_F(LayerPatchesTest, AReloadDrawsTheVisibleTilesWithDataInsetByOneAndAHalfTexels) {
    auto& layer = add(std::make_unique<ProbePatches>("P"));
    int fetches = 0;
    layer.setTextureManager(std::make_unique<LayerTextureManager>(
        [&fetches](int column, int row, TextureDataInfoUni& info) {
            // Counted before the tile is tested, so refused requests count as well. The checks on
            // repeated frames need that.
            ++fetches;
            return column == 6 && row == 5 && uniformTile(column, row, 1, info);
        }));
    layer.setVisible(true);
    // Raises the flags of the tiles. The frame that follows fetches the visible ones and lowers
    // the flag of those that turn out to have no data.
    layer.reloadData();
    drawFrame();
    ASSERT_EQ(layer.drawn.size(), 1u);
    const ProbePatches::Drawn& tile = layer.drawn.front();
    EXPECT_EQ(tile.column, 6);
    EXPECT_EQ(tile.row, 5);
    EXPECT_EQ(tile.quad, (std::array<float, 8>{-6, 20, 24, 20, 24, 40, -6, 40}));
    // The inset gives 0.1875 and 0.8125. The second coordinate runs from north to south, so the
    // southern corners, which come first, have 1 - d and the northern ones d.
    const float d = 1.5f / 8.0f;
    EXPECT_EQ(tile.texCoords, (std::array<float, 8>{d, 1 - d, 1 - d, 1 - d, 1 - d, d, d, d}));
    EXPECT_TRUE(layer.getReloadFlag(6, 5));
    EXPECT_FALSE(layer.getReloadFlag(7, 5));  // no data: skipped until the next reload

    const int fetchesAfterFirst = fetches;
    // Without this the second frame would add to the first and the size would be 2.
    layer.drawn.clear();
    drawFrame();
    EXPECT_EQ(layer.drawn.size(), 1u);
    // The count also stands still for tile (6, 5), whose texture is kept from the first frame.
    EXPECT_EQ(fetches, fetchesAfterFirst);  // the tiles without data are not asked again
    // Raises the flags again, including those lowered for missing data, so the provider is asked
    // once more.
    layer.reloadData();
    drawFrame();
    EXPECT_GT(fetches, fetchesAfterFirst);
}

TEST_F(LayerPatchesTest, ATileWhoseBindFailsIsSkippedInsteadOfShowingTheLastBoundTexture) {
    auto& probe = add(std::make_unique<ProbePatches>("P"));
    const auto provider = [](int column, int row, TextureDataInfoUni& info) {
        return uniformTile(column, row, 1, info);
    };
    // The provider has data for (7, 5), so the tile passes the data check and fails later, when
    // its texture is made. That is a different path from a tile without data.
    probe.setTextureManager(std::make_unique<FailingTextureManager>(provider, std::set<std::pair<int, int>>{{7, 5}}));
    probe.setVisible(true);
    probe.reloadData();
    drawFrame();
    bool drewFailed = false;
    bool drewGood = false;
    // Looks for both tiles without assuming an order or a count, since the neighbouring tiles in
    // view are drawn too.
    for (const auto& tile : probe.drawn) {
        drewFailed = drewFailed || (tile.column == 7 && tile.row == 5);
        drewGood = drewGood || (tile.column == 6 && tile.row == 5);
    }
    EXPECT_FALSE(drewFailed);
    EXPECT_TRUE(drewGood);
    // Hides the probe, so the frame below tests the real layer alone.
    probe.setVisible(false);

    // On screen: the tile drawn just before keeps its texture bound, yet the failed tile shows the background.
    auto& patches = add(std::make_unique<LayerPatchesInterpolation>("I", 0, false, state->getEdgeShader(),
                                                                   state->getInterpolationShader(), nullptr));
    patches.setTextureManager(
        std::make_unique<FailingTextureManager>(provider, std::set<std::pair<int, int>>{{7, 5}}));
    patches.setVisible(true);
    patches.reloadData();
    drawFrame();
    EXPECT_NE(at(30.0, 9.0)[3], 0);                              // (6, 5) drawn
    EXPECT_TRUE(kivtest::nearColor(at(30.0, 39.0), {0, 0, 0, 0}));  // (7, 5) background
}

TEST_F(LayerPatchesTest, AnOutlinedLayerWithoutATileInViewLeavesTheSharedTargetAndTheMapAlone) {
    // The map lends this one target to its outlined layers, so a layer must not assume that it is
    // empty when its turn comes.
    const std::shared_ptr<RenderBuffer> target = manager->getMap().getRenderBuffer();
    ASSERT_NE(target, nullptr);
    // What the previous user of the shared target left in it.
    target->begin(256, 256);
    // Green serves as a marker: a clear or a draw into the target by the layer below would replace
    // it.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    target->end();
    auto& patches = add(std::make_unique<LayerPatchesInterpolation>("I", 4, true, state->getEdgeShader(),
                                                                   state->getInterpolationShader(), target));
    // This provider also takes a level and refuses every tile, so the layer is visible and
    // reloaded but ends up with nothing to draw.
    patches.setTextureManager(
        std::make_unique<LayerTextureManagerInterpolation>([](int, int, int, TextureDataInfoUni&) { return false; }));
    patches.setVisible(true);
    patches.reloadData();
    drawFrame();
    float u = 0.0f;
    float v = 0.0f;
    glBindTexture(GL_TEXTURE_2D, target->getTexture(u, v));
    // Sized from the texture and not from the 256 x 256 view, because glGetTexImage writes the
    // whole texture level, four bytes a texel, and the texture may be larger than the view.
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(target->getTextureWidth()) *
                                     static_cast<std::size_t>(target->getTextureHeight()) * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // The first texel stands for the target as a whole.
    EXPECT_TRUE(kivtest::nearColor({texels[0], texels[1], texels[2], texels[3]}, {0, 255, 0, 255}));
    // The centre of the view would turn green if the old content of the target were copied onto
    // the map.
    EXPECT_TRUE(kivtest::nearColor(at(40.0, 24.0), {0, 0, 0, 0}));
}

TEST_F(LayerPatchesTest, AnOutlinedLayersOutlinePassCoversItsTilesNotTheWholeView) {
    // The query functions are looked up at run time, and the assertion below ends the test before
    // a null pointer could be called.
    const auto beginQuery = reinterpret_cast<PFNGLBEGINQUERYPROC>(eglGetProcAddress("glBeginQuery"));
    const auto endQuery = reinterpret_cast<PFNGLENDQUERYPROC>(eglGetProcAddress("glEndQuery"));
    const auto genQueries = reinterpret_cast<PFNGLGENQUERIESPROC>(eglGetProcAddress("glGenQueries"));
    const auto deleteQueries = reinterpret_cast<PFNGLDELETEQUERIESPROC>(eglGetProcAddress("glDeleteQueries"));
    const auto queryResult = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(eglGetProcAddress("glGetQueryObjectuiv"));
    ASSERT_TRUE(beginQuery && endQuery && genQueries && deleteQueries && queryResult);
    auto& patches = add(std::make_unique<LayerPatchesInterpolation>("I", 4, true, state->getEdgeShader(),
                                                                   state->getInterpolationShader(),
                                                                   manager->getMap().getRenderBuffer()));
    patches.setTextureManager(
        std::make_unique<LayerTextureManagerInterpolation>([](int column, int row, int, TextureDataInfoUni& info) {
            return column == 6 && row == 5 && uniformTile(column, row, 1, info);
        }));
    patches.setVisible(true);
    patches.reloadData();
    GLuint query = 0;
    genQueries(1, &query);
    // Counts the samples that pass the depth and stencil tests in all draw calls until endQuery,
    // in whichever target they land. Clears are not draws and add nothing.
    beginQuery(GL_SAMPLES_PASSED, query);
    drawFrame();
    endQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    // Asking for GL_QUERY_RESULT waits until the GPU has finished, so no polling is needed.
    queryResult(query, GL_QUERY_RESULT, &samples);
    deleteQueries(1, &query);
    // One tile of the four in the middle: drawn once into the target and once outlined onto the map.
    EXPECT_GT(samples, 0u);
    // A tile of 128 x 85.3 pixels is about 10,900 samples, or some 21,800 for two passes, which
    // stays below the limit of 32,768. A single pass over the whole view would take 65,536 and
    // fail.
    EXPECT_LT(samples, 256u * 256u / 2u);
    // The outline still surrounds the tile on the map.
    EXPECT_NE(at(30.0, 9.0)[3], 0);
    EXPECT_TRUE(kivtest::nearColor(at(50.0, 39.0), {0, 0, 0, 0}));
}

TEST_F(LayerPatchesTest, RadarTestsCoverageOnlyAgainstATileMaskNotAgainstTheWhiteStandIn) {
    struct Case {
        const char* label;
        unsigned char coverageSample;
        int expected;
    };
    // A coverage tile without the no-coverage value has no mask texture.
    const Case cases[] = {{"no mask", 5, 0}, {"mask", 63, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LayerTextureManagerCoverage coverage([c](int column, int row, TextureDataInfoUni& info) {
            return column == 6 && row == 6 && uniformTile(column, row, c.coverageSample, info);
        });
        auto radar = std::make_unique<LayerRadar>("R", state->getRadarShader(), nullptr);
        // The radar gets the address of a coverage manager that lives for one turn of the loop.
        radar->setCoverageTextureManager(&coverage);
        radar->setTextureManager(
            std::make_unique<LayerTextureManagerInterpolationCoverageChck>([](int column, int row, TextureDataInfoUni& info) {
                return column == 6 && row == 6 && uniformTile(column, row, 2, info);
            }));
        // Makes sure that the tile counts as covered, so the two cases differ in nothing but the
        // mask.
        ASSERT_TRUE(radar->isCovered(6, 6));
        radar->setVisible(true);
        radar->reloadData();
        LayerRadar& drawn = add(std::move(radar));
        drawFrame();
        const unsigned int program = state->getRadarShader()->getProgram();
        // Starts at -1, which matches neither expected value, so a uniform that cannot be found
        // fails the test.
        GLint testsCoverage = -1;
        // A program keeps its uniform values after drawing, so this reads what the radar set last.
        // The other radar must therefore not draw in the same frame.
        gl::glGetUniformiv(program, gl::glGetUniformLocation(program, "drawCoverage"), &testsCoverage);
        EXPECT_EQ(testsCoverage, c.expected);
        // The layer stays in the map, so it is hidden before the next turn draws and before its
        // coverage manager goes out of scope.
        drawn.setVisible(false);
    }
}

// A radar tile whose eastern half lies beyond the radar's reach (value 63 there), on a covered tile.
TEST_F(LayerPatchesTest, RadarOutsideItsCoverageIsShadedAndEdgedWhileInsideShowsItsLevel) {
    const auto halfCovered = [](int column, int row, TextureDataInfoUni& info) {
        if (column != 6 || row != 6) {
            return false;
        }
        // Sixteen samples over 30 degrees are 1.875 degrees each. Columns 0 to 7 hold the value 2
        // and cover 6 W to 9 E; columns 8 to 15 hold 63.
        constexpr int SIZE = 16;
        info.width = SIZE;
        info.height = SIZE;
        info.box = coverageTileBox(column, row);
        info.pixels = std::shared_ptr<unsigned char[]>(new unsigned char[SIZE * SIZE]);
        for (int i = 0; i < SIZE * SIZE; ++i) {
            info.pixels[static_cast<std::size_t>(i)] = i % SIZE < SIZE / 2 ? 2 : 63;
        }
        return true;
    };
    auto& coverage = add(std::make_unique<LayerPatchesCoverage>("RadarCoverage", state->getCoverageShader()));
    coverage.setTextureManager(std::make_unique<LayerTextureManagerCoverage>(halfCovered));
    auto& radar = add(std::make_unique<LayerRadar>("Radar_Patches", state->getRadarShader(), nullptr));
    // Both layers read the same samples through different managers: the coverage layer turns 63
    // into shade and edge, the radar turns 2 into its level colour.
    radar.setTextureManager(std::make_unique<LayerTextureManagerInterpolationCoverageChck>(halfCovered));
    // Has to follow coverage.setTextureManager, since it hands on the manager that the coverage
    // layer holds at this moment.
    radar.setCoverageTextureManager(coverage.getTextureManager());
    for (LayerPatches* layer : {static_cast<LayerPatches*>(&coverage), static_cast<LayerPatches*>(&radar)}) {
        layer->setVisible(true);
        layer->reloadData();
    }
    // Grey replaces the usual transparent black, and drawFrame is not used because it would clear
    // the grey again. Shading cannot be seen on black.
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    manager->draw();
    // Inside: the moderate level in yellow. Outside: the grey below, darkened by the no-coverage shade.
    EXPECT_TRUE(kivtest::nearColor(at(50.0, 0.0), {255, 255, 0, 255}, 3));
    // Grey is 127.5 of 255, and 77 is about 0.6 of it, so the shade takes away some 40 percent of
    // what lies below.
    EXPECT_TRUE(kivtest::nearColor(at(50.0, 20.0), {77, 77, 77, 255}, 3));
    // Between them, at 9 E, the coverage edge in black.
    double west = 0.0;
    double east = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(50.0, 5.0, west, y);
    MapManager::latLonToScreen(50.0, 13.0, east, y);
    int edge = 0;
    // Walks along 50 N from 5 E to 13 E, about 34 pixels around the border at 9 E. The exact
    // column depends on rounding, so the black pixels are counted and not looked for at one fixed
    // place.
    for (int x = static_cast<int>(west); x <= static_cast<int>(east); ++x) {
        edge += kivtest::nearColor(pixel(x, static_cast<int>(y)), {0, 0, 0, 255}, 3) ? 1 : 0;
    }
    EXPECT_GE(edge, 1);
    EXPECT_LE(edge, 2);
}

TEST_F(LayerPatchesTest, SatelliteBandsFollowTheFlightLevel) {
    // The pairs sit on both sides of the limits: 209 is still band 0 and 210 is band 1, 250 is
    // band 1 and 251 is band 2, 450 is band 5 and 451 is band 6.
    const std::vector<std::pair<int, int>> cases = {{0, 0},   {209, 0}, {210, 1}, {250, 1}, {251, 2}, {300, 2},
                                                    {301, 3}, {350, 3}, {400, 4}, {450, 5}, {451, 6}, {600, 6}};
    // A null shader is enough here, because the layer is never drawn.
    LayerSatellite layer("S", nullptr);
    for (const auto& [level, band] : cases) {
        layer.setIntSetting(level);
        EXPECT_EQ(layer.getBand(), band) << level;
        EXPECT_EQ(LayerSatellite::bandForLevel(level), band) << level;
    }
    // The last level set in the loop was 600, and the tile level is a tenth of it.
    EXPECT_EQ(layer.tileLevel(), 60);
}

TEST_F(LayerPatchesTest, LightningIconsFadeOutAsTheSamplingGrows) {
    // Full icons up to 0.0004 and none from 0.0006, with a straight line between: 0.0005 lies
    // halfway and gives 0.5.
    const std::vector<std::pair<float, float>> cases = {
        {0.0f, 1.0f}, {0.0004f, 1.0f}, {0.0005f, 0.5f}, {0.0006f, 0.0f}, {0.001f, 0.0f}};
    for (const auto& [sampling, fade] : cases) {
        EXPECT_NEAR(LayerLightning::iconFade(sampling), fade, 1e-4) << sampling;
    }
    // 0.5 of the texture over 1000 pixels; a dense display samples twice as coarsely.
    const PatchSampling normal = LayerPatchesInterpolationBase::samplingOf(0.5f, -0.25f, -1000.0, 500.0, 1.0);
    EXPECT_NEAR(normal.x, 0.0005f, 1e-9);
    EXPECT_NEAR(normal.y, 0.0005f, 1e-9);
    const PatchSampling dense = LayerPatchesInterpolationBase::samplingOf(0.5f, -0.25f, -1000.0, 500.0, 0.5);
    EXPECT_NEAR(dense.x, 0.001f, 1e-9);
    // Ties the two functions together: the same quad shows its icons half faded on a normal
    // display, and not at all at half the scale, where 0.001 lies beyond the end of the fade.
    EXPECT_NEAR(LayerLightning::iconFade(normal.x), 0.5f, 1e-4);
    EXPECT_NEAR(LayerLightning::iconFade(dense.x), 0.0f, 1e-4);
}

TEST_F(LayerPatchesTest, TheSamplingOfAQuadOnScreenDoublesOnADenseDisplay) {
    LayerPatchesInterpolation layer("I", 4, false, nullptr, nullptr, nullptr);
    // (7, 5) is 128 pixels wide and 85.3 high on screen.
    const std::array<float, 8> quad = {24, 20, 54, 20, 54, 40, 24, 40};
    const std::array<float, 8> texCoords = {0, 1, 1, 1, 1, 0, 0, 0};
    const PatchSampling normal = layer.computeSampling(quad.data(), texCoords.data());
    EXPECT_NEAR(normal.x, 1.0f / 128.0f, 1e-4);
    EXPECT_NEAR(normal.y, 1.0f / (20.0f * 256.0f / 60.0f), 1e-4);
    // The scale is shared by the whole process and is read when the sampling is computed, so the
    // same layer gives a new result without being rebuilt: 1 / 128 becomes 1 / 64.
    DisplayScale::getInstance().setHmiScale(0.5);
    const PatchSampling dense = layer.computeSampling(quad.data(), texCoords.data());
    EXPECT_FLOAT_EQ(dense.x, 2.0f * normal.x);
    EXPECT_FLOAT_EQ(dense.y, 2.0f * normal.y);
}

TEST_F(LayerPatchesTest, TheConRadRadarTreatsEveryTileAsCoveredThePlainRadarOnlyTheBuiltInTable) {
    LayerRadar radar("Radar_Patches", nullptr, nullptr);
    LayerRadar conRad("ConRad_Radar_Patches", nullptr, nullptr);
    conRad.setAllTilesCovered(true);
    // Runs over the whole grid of 12 columns by 8 rows.
    for (int column = 0; column < 12; ++column) {
        for (int row = 0; row < 8; ++row) {
            EXPECT_EQ(radar.isCovered(column, row), isRadarCoverageTile(column, row));
            EXPECT_TRUE(conRad.isCovered(column, row));
        }
    }
    // Two fixed tiles, one on each side, so the comparison with the table above cannot pass with a
    // table that is entirely true or entirely false.
    EXPECT_TRUE(radar.isCovered(6, 6));
    EXPECT_FALSE(radar.isCovered(7, 5));
}

TEST_F(LayerPatchesTest, EdgeColoursFollowTheKind) {
    // Kinds 0, 3 and 9 have no colour of their own here and come out white.
    const std::vector<std::pair<unsigned, Color>> cases = {
        {0, NamedColors::white}, {1, MapColors::cbTops},   {2, MapColors::clearAirTurb}, {3, NamedColors::white},
        {4, MapColors::icing},   {6, NamedColors::magenta}, {9, NamedColors::white}};
    for (const auto& [kind, colour] : cases) {
        EXPECT_EQ(LayerPatchesInterpolation(std::string("I"), kind, true, nullptr, nullptr, nullptr).getEdgeColor(),
                  colour)
            << kind;
    }
}

TEST_F(LayerPatchesTest, TheCoverageLayerDrawsOnlyCoveredTilesUnlessAllCount) {
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all);
        auto& coverage = add(std::make_unique<LayerPatchesCoverage>("C", state->getCoverageShader()));
        // The value 63 everywhere makes a covered tile shaded all over, so one pixel in its middle
        // is enough to see whether it was drawn.
        coverage.setTextureManager(std::make_unique<LayerTextureManagerCoverage>(
            [](int column, int row, TextureDataInfoUni& info) { return uniformTile(column, row, 63, info); }));
        coverage.setAllTilesCovered(all);
        coverage.setVisible(true);
        coverage.reloadData();
        drawFrame();
        EXPECT_NE(at(50.0, 9.0)[3], 0);                    // (6, 6) is in the built-in table
        EXPECT_EQ(at(50.0, 39.0)[3] != 0, all);            // (7, 6) is not
        // Keeps the layer of the first turn out of the second frame.
        coverage.setVisible(false);
    }
}

// ---------------------------------------------------------------------------
// Read-back: one tile of each kind from a tile file of known values.
// ---------------------------------------------------------------------------

enum class TileKind { PLANE, LEVELS, CONRAD_DISPLAY, CONRAD_HAZARD };

// A stored sample value and the palette entry it must appear as. The two levels may differ,
// because a ConRad value is decoded first: 4 is expected as level 3 of row 0, and 7 as level 3 of
// row 6.
struct ReadBackCase {
    const char* label;
    TileKind tile;
    std::uint8_t value;
    int paletteRow;
    std::uint8_t paletteLevel;
    // Builds the layer with its texture manager. Just one of the two providers is filled in, the
    // one that fits the tile kind, so a factory must not pass on the other.
    std::function<std::unique_ptr<LayerPatches>(GlState&, TileTextureProvider, LevelTileTextureProvider,
                                                std::shared_ptr<RenderBuffer>)>
        make;
};

TEST_F(LayerPatchesTest, EachWeatherKindShowsThePaletteColourOfItsValue) {
    // This tile is outside the built-in radar table, so the plain radar case also expects level
    // colours on an uncovered tile when no coverage manager is set.
    constexpr int COLUMN = 7;
    constexpr int ROW = 5;
    kivtest::TempDir dir;
    // The 16 x 16 samples match the 256 values written for each tile below.
    const auto header = wxtiles::TileHeader::forTile(COLUMN, ROW, 16, 16, 1449405000);
    // Sends the value through a real file, so the writer, the loader and the drawing are tested as
    // one chain. The file is overwritten for each case.
    const auto load = [&](TileKind kind, std::uint8_t value) {
        std::shared_ptr<Zava::TileDataCommon<unsigned char>> tile;
        std::string bytes;
        if (kind == TileKind::LEVELS) {
            auto levels = std::make_shared<Zava::TileData3d<unsigned char>>();
            bytes = wxtiles::tile3d(header, {{0, 10000, {std::vector<std::uint8_t>(256, value)}}});
            tile = levels;
        } else if (kind == TileKind::PLANE) {
            tile = std::make_shared<Zava::TileData2d<unsigned char>>();
            bytes = wxtiles::tile2d(header, std::vector<std::uint8_t>(256, value));
        } else {
            tile = std::make_shared<Zava::TileDataConRad<unsigned char>>();
            bytes = wxtiles::tile2d(header, std::vector<std::uint8_t>(256, value));
        }
        kivtest::writeFile(dir / "tile.wdp", bytes);
        // An EXPECT and not an ASSERT, because ASSERT returns without a value and would not
        // compile in a lambda that returns the tile.
        EXPECT_TRUE(tile->LoadFromWdp((dir / "tile.wdp").string(), 0, nullptr));
        return tile;
    };

    // Returns a factory for one kind of interpolated layer, which picks the texture manager
    // according to whether the level provider is set.
    const auto interpolation = [](unsigned kind) {
        return [kind](GlState& gl, TileTextureProvider plane, LevelTileTextureProvider levels,
                      std::shared_ptr<RenderBuffer> target) -> std::unique_ptr<LayerPatches> {
            auto layer = std::make_unique<LayerPatchesInterpolation>("I", kind, true, gl.getEdgeShader(),
                                                                     gl.getInterpolationShader(), target);
            if (levels) {
                layer->setTextureManager(std::make_unique<LayerTextureManagerInterpolation>(levels));
            } else {
                layer->setTextureManager(std::make_unique<LayerTextureManagerInterpolation>(plane));
            }
            return layer;
        };
    };
    const auto radar = [](bool all) {
        return [all](GlState& gl, TileTextureProvider plane, LevelTileTextureProvider,
                     std::shared_ptr<RenderBuffer>) -> std::unique_ptr<LayerPatches> {
            auto layer = std::make_unique<LayerRadar>("R", gl.getRadarShader(), nullptr);
            layer->setAllTilesCovered(all);
            layer->setTextureManager(std::make_unique<LayerTextureManagerInterpolationCoverageChck>(plane));
            return layer;
        };
    };
    const std::vector<ReadBackCase> cases = {
        {"radar", TileKind::PLANE, 2, 0, 2, radar(false)},
        {"satellite", TileKind::PLANE, 4, 3, 4,
         [](GlState& gl, TileTextureProvider plane, LevelTileTextureProvider,
            std::shared_ptr<RenderBuffer>) -> std::unique_ptr<LayerPatches> {
             auto layer = std::make_unique<LayerSatellite>("S", gl.getSatelliteShader());
             layer->setTextureManager(std::make_unique<LayerTextureManagerInterpolationCoverageChck>(plane));
             return layer;
         }},
        {"lightning", TileKind::PLANE, 1, 5, 1,
         [](GlState& gl, TileTextureProvider plane, LevelTileTextureProvider,
            std::shared_ptr<RenderBuffer>) -> std::unique_ptr<LayerPatches> {
             auto layer = std::make_unique<LayerLightning>("L", gl.getLightningShader());
             layer->setTextureManager(std::make_unique<LayerTextureManagerInterpolation>(plane));
             return layer;
         }},
        {"icing", TileKind::LEVELS, 1, 4, 1, interpolation(4)},
        {"turbulence", TileKind::LEVELS, 2, 2, 2, interpolation(2)},
        {"CB tops", TileKind::PLANE, 3, 1, 3, interpolation(1)},
        {"ConRad radar", TileKind::CONRAD_DISPLAY, 4, 0, 3, radar(true)},
        {"ConRad icons", TileKind::CONRAD_HAZARD, 7, 6, 3, interpolation(6)},
    };
    for (const ReadBackCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto tile = load(c.tile, c.value);
        // The hazard icons are in the second plane of a ConRad tile and the display levels in the
        // first.
        const unsigned plane = c.tile == TileKind::CONRAD_HAZARD ? 1 : 0;
        TileTextureProvider planeProvider;
        LevelTileTextureProvider levelProvider;
        if (c.tile == TileKind::LEVELS) {
            // The tile is captured by its shared pointer and so lives as long as the provider held
            // by the layer.
            levelProvider = [tile](int column, int row, int level, TextureDataInfoUni& info) {
                // The cast holds because load makes a TileData3d for this kind.
                auto* levels = static_cast<Zava::TileData3d<unsigned char>*>(tile.get());
                // The level has to be selected before the copy, which then reads the selected
                // level. The order of the && operands ensures this and also stops when the level
                // is not found.
                return column == COLUMN && row == ROW && levels->SelectLevel(level) >= 0 &&
                       Zava::copyPlaneToTexture<unsigned char>(tile.get(), 0, info);
            };
        } else {
            planeProvider = [tile, plane](int column, int row, TextureDataInfoUni& info) {
                return column == COLUMN && row == ROW && Zava::copyPlaneToTexture<unsigned char>(tile.get(), plane, info);
            };
        }
        std::unique_ptr<LayerPatches> made = c.make(*state, planeProvider, levelProvider,
                                                    manager->getMap().getRenderBuffer());
        // Taken before the move below hands the layer to the map.
        LayerPatches& layer = *made;
        manager->getMap().addLayer(std::move(made));
        layer.setIntSetting(50);  // level 5
        layer.setVisible(true);
        layer.reloadData();
        drawFrame();
        // Empty when the palette has no such entry, in which case there is nothing to compare and
        // the test stops.
        const std::optional<Color> colour = InterpolationShader::getPaletteColor(c.paletteRow, c.paletteLevel);
        ASSERT_TRUE(colour.has_value());
        // Blended over the cleared black target.
        const std::array<std::uint8_t, 4> actual = at(30.0, 39.0);
        for (int channel = 0; channel < 3; ++channel) {
            // Over black, blending leaves colour times alpha: a channel of 1.0 at an alpha of 0.5
            // would read 127.5. The tolerance of 2 allows for rounding to bytes.
            const float expected = colour->data()[channel] * colour->a * 255.0f;
            EXPECT_NEAR(actual[static_cast<std::size_t>(channel)], expected, 2.0) << channel;
        }
        // Empties the map, so the next case is not blended over this one. The reference to the
        // layer must not be used after this.
        manager->getMap().clearLayers();
        manager->getMap().deleteLayers();
    }
}

}  // namespace
