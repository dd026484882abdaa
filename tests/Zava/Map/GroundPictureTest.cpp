#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Drawer/DrawWatch.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/Layers/LayerLatLonGrid.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapLayerWatch.h"
#include "Zava/Map/MapManager.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace groundpicturetest {
namespace {

using kivtest::EventLog;
using kivtest::RecordingLayer;

constexpr int MAP_WIDTH = 200;
constexpr int MAP_HEIGHT = 120;

/// A layer fixed to the ground that counts how it was asked to draw.
class GroundLayer : public RecordingLayer {
public:
    using RecordingLayer::RecordingLayer;
    bool reportsChanges() const override { return reports; }
    bool fixedToGround() const override { return true; }
    void draw(const LatLonBox& visible, const MapViewport& viewport) override {
        ++wholeDraws;
        paint(visible, viewport);
    }
    void drawUncovered(const LatLonBox& visible, const MapViewport& viewport) override {
        ++stripDraws;
        paint(visible, viewport);
    }
    void change() { markChanged(); }

    /// When above 0, the layer is a checkerboard of cells this many degrees wide over the whole view.
    double cellDegrees = 0.0;
    bool reports = true;
    int wholeDraws = 0;
    int stripDraws = 0;

private:
    void paint(const LatLonBox& visible, const MapViewport& viewport) {
        RecordingLayer::draw(visible, viewport);
        if (cellDegrees <= 0.0 || glState == nullptr) {
            return;
        }
        glState->usePlainColorShader();
        const Color dark{fillColor.r * 0.5f, fillColor.g * 0.5f, fillColor.b * 0.5f, 1.0f};
        // Whole cell numbers: the cells and their colours must not depend on where the view starts.
        const auto first = [this](double degrees) { return static_cast<long>(std::floor(degrees / cellDegrees)); };
        for (long row = first(visible.south); row * cellDegrees < visible.north; ++row) {
            for (long column = first(visible.west); column * cellDegrees < visible.east; ++column) {
                const float w = static_cast<float>(column * cellDegrees);
                const float s = static_cast<float>(row * cellDegrees);
                const float e = static_cast<float>((column + 1) * cellDegrees);
                const float n = static_cast<float>((row + 1) * cellDegrees);
                const std::array<float, 8> corners = {w, s, e, s, e, n, w, n};
                const bool odd = (row + column) % 2 != 0;
                glState->getPlainColorShader()->drawQuad(corners.data(), odd ? dark.data() : fillColor.data());
            }
        }
    }
};

/// A layer above the ground: it reports changes but is drawn afresh at every frame the map draws.
class ScreenLayer : public RecordingLayer {
public:
    using RecordingLayer::RecordingLayer;
    bool reportsChanges() const override { return true; }
};

class GroundPictureTest : public kivtest::MapFixture {
protected:
    GroundPictureTest() : MapFixture(MAP_WIDTH, MAP_HEIGHT) {}

    /// Land (a checkerboard over the whole view) and a translucent cloud fixed to the ground (or split by a layer that is not), then a marker and the
    /// grid above them.
    void build(bool splitGround = false) {
        screen.setMapWindow(0, 0, MAP_WIDTH, MAP_HEIGHT);
        MapCollaborators collaborators;
        collaborators.screen = &screen;
        collaborators.mainView = &mainView;
        collaborators.airportLists = &airportLists;
        collaborators.buildLayers = [this, splitGround](MapManager& map) {
            Map& view = map.getMap();
            land = &add<GroundLayer>(view, "land", LatLonBox(40.0, 0.0, 52.0, 14.0), Color{0.2f, 0.6f, 0.2f, 1.0f});
            land->cellDegrees = 1.33;
            if (splitGround) {
                add<ScreenLayer>(view, "between", LatLonBox(0.0, 0.0, 1.0, 1.0), Color{});
            }
            cloud = &add<GroundLayer>(view, "cloud", LatLonBox(46.0, 6.0, 49.0, 10.0), Color{1.0f, 1.0f, 1.0f, 0.5f});
            add<ScreenLayer>(view, "marker", LatLonBox(47.0, 7.5, 47.4, 8.0), Color{0.9f, 0.1f, 0.1f, 1.0f});
            view.addLayer(std::make_unique<LayerLatLonGrid>("grid")).setVisible(true);
        };
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
        manager->setZoom(5.0);
        manager->setCenter(47.0, 8.0);
        for (int i = 0; i < 3; ++i) {
            frame();
        }
    }

    template <typename Kind>
    Kind& add(Map& view, const std::string& name, const LatLonBox& box, const Color& color) {
        auto& made = static_cast<Kind&>(view.addLayer(std::make_unique<Kind>(name, events)));
        made.fillBox = box;
        made.fillColor = color;
        made.setVisible(true);
        return made;
    }

    /// One frame as the window draws it: the background, then the map.
    void frame() {
        RedrawDemand::destroyInstance();
        glClearColor(0.1f, 0.1f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->update(0.15);
        manager->draw();
        glFinish();
    }

    /// A frame after a drag of the map by (dx, dy) pixels from the middle of the window.
    void dragFrame(double dx, double dy) {
        const double x = MAP_WIDTH / 2.0;
        const double y = MAP_HEIGHT / 2.0;
        manager->pointerDown(x, y);
        manager->dragTo(x + dx, y + dy);
        frame();
    }

    /// The picture of the current view with every layer drawn afresh over the whole window.
    std::vector<std::uint8_t> freshPicture() {
        const int before = land->wholeDraws;
        cloud->change();
        frame();
        EXPECT_EQ(land->wholeDraws, before + 1) << "the fresh picture is drawn in full";
        return target().pixels();
    }

    /// How many pixels differ by more than two in some colour channel.
    static int pixelsOff(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        if (a.size() != b.size()) {
            return MAP_WIDTH * MAP_HEIGHT;
        }
        int off = 0;
        for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                if (std::abs(int(a[i + c]) - int(b[i + c])) > 2) {
                    ++off;
                    break;
                }
            }
        }
        return off;
    }

    /// The colour at a place of the map, from the frame buffer.
    std::vector<int> colourAt(double latitude, double longitude) {
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(latitude, longitude, x, y);
        const std::vector<std::uint8_t> pixels = target().pixels();
        const std::size_t at = (static_cast<std::size_t>(y) * MAP_WIDTH + static_cast<std::size_t>(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }

    GroundLayer* land = nullptr;
    GroundLayer* cloud = nullptr;
};

TEST_F(GroundPictureTest, EachPanFrameDrawsTheGroundOnlyInTheUncoveredStripsAndMatchesAFreshDraw) {
    build();
    // Sideways only, up only, and both: one strip, one strip, then a column and a row beside it.
    const struct {
        double dx;
        double dy;
        int strips;
    } moves[] = {{10.0, 0.0, 1}, {0.0, -6.0, 1}, {-12.0, 5.0, 2}, {7.0, 4.0, 2}};
    for (const auto& move : moves) {
        const int whole = land->wholeDraws;
        const int strips = land->stripDraws;
        dragFrame(move.dx, move.dy);
        EXPECT_EQ(land->wholeDraws, whole) << move.dx << ", " << move.dy;
        EXPECT_EQ(land->stripDraws, strips + move.strips) << move.dx << ", " << move.dy;
        EXPECT_EQ(cloud->stripDraws, land->stripDraws) << "every layer of the ground is drawn in the strips";
        const std::vector<std::uint8_t> panned = target().pixels();
        // Whole pixels of an equirectangular view move the ground exactly: only rounding on box edges may differ.
        EXPECT_LE(pixelsOff(panned, freshPicture()), MAP_WIDTH * MAP_HEIGHT / 500) << move.dx << ", " << move.dy;
    }
}

/// Writes down, in order, the layers' starts and ends and the draws into the window between them.
class DrawLog final : public MapLayerWatch, public DrawWatch::Watcher {
public:
    DrawLog() { DrawWatch::set(this); }
    ~DrawLog() override { DrawWatch::set(nullptr); }
    DrawLog(const DrawLog&) = delete;
    DrawLog& operator=(const DrawLog&) = delete;
    void layerStarts(std::size_t index) override { entries.push_back("start " + std::to_string(index)); }
    void layerEnded(std::size_t index) override { entries.push_back("end " + std::to_string(index)); }
    void beforeDraw(unsigned int, int, int framebuffer) override {
        if (framebuffer == 0) {
            entries.push_back("draw");
        }
    }
    std::vector<std::string> entries;
};

TEST_F(GroundPictureTest, AWatchOfTheMapIsToldOfEachGroundLayerOnceForAllItsStripsAfterTheMovedGround) {
    build();
    dragFrame(10.0, 0.0);
    DrawLog log;
    const int landStrips = land->stripDraws;
    manager->getMap().setLayerWatch(&log);
    dragFrame(-12.0, 5.0);
    manager->getMap().setLayerWatch(nullptr);
    EXPECT_EQ(land->stripDraws, landStrips + 2) << "a sideways and an upward move uncover two strips";
    // The moved ground (no layer's), land (0) and cloud (1) in both strips, then the marker (2) and the
    // grid (3) over the whole window; a run of draws is written once.
    const std::vector<std::string> expected = {"draws", "start 0", "draws", "end 0", "start 1", "draws", "end 1",
                                               "start 2", "draws", "end 2", "start 3", "draws", "end 3"};
    std::vector<std::string> runs;
    for (const std::string& entry : log.entries) {
        if (entry != "draw") {
            runs.push_back(entry);
        } else if (runs.empty() || runs.back() != "draws") {
            runs.push_back("draws");
        }
    }
    EXPECT_EQ(runs, expected);
}

TEST_F(GroundPictureTest, APanOfFiftyPixelsAndBackEndsOnFreshDrawsWithoutSeams) {
    build();
    const std::vector<std::uint8_t> before = target().pixels();
    for (int step = 0; step < 5; ++step) {
        dragFrame(10.0, 4.0);
    }
    const int whole = land->wholeDraws;
    ASSERT_GE(land->stripDraws, 10) << "the pan moved the ground's picture";
    // The first still frame, with no further input, draws the ground afresh over the whole window.
    frame();
    EXPECT_EQ(land->wholeDraws, whole + 1);
    const std::vector<std::uint8_t> ended = target().pixels();
    EXPECT_GT(pixelsOff(ended, before), MAP_WIDTH * MAP_HEIGHT / 20) << "the pan moved the map";
    frame();
    EXPECT_EQ(land->wholeDraws, whole + 1) << "then the whole map's picture stands";
    EXPECT_EQ(pixelsOff(ended, freshPicture()), 0);

    dragFrame(-50.0, -20.0);
    frame();
    EXPECT_LE(pixelsOff(target().pixels(), before), MAP_WIDTH * MAP_HEIGHT / 500) << "back where it started";
    EXPECT_EQ(pixelsOff(target().pixels(), freshPicture()), 0);
}

TEST_F(GroundPictureTest, AChangeOfAGroundLayerDuringAPanRedrawsTheGroundInFull) {
    build();
    dragFrame(10.0, 0.0);
    ASSERT_EQ(cloud->stripDraws, 1);
    cloud->fillColor = Color{1.0f, 0.0f, 0.0f, 1.0f};
    cloud->change();
    const int whole = cloud->wholeDraws;
    dragFrame(10.0, 0.0);
    EXPECT_EQ(cloud->wholeDraws, whole + 1);
    EXPECT_EQ(cloud->stripDraws, 1);
    // The middle of the cloud lies far from the strip the pan uncovered.
    EXPECT_EQ(colourAt(47.7, 9.3), (std::vector<int>{255, 0, 0}));
    // Then the pan goes on with the new picture.
    dragFrame(10.0, 0.0);
    EXPECT_EQ(cloud->stripDraws, 2);
    EXPECT_EQ(colourAt(47.7, 9.3), (std::vector<int>{255, 0, 0}));
}

TEST_F(GroundPictureTest, WhatIsNoWholePixelMoveAtTheSameScaleRedrawsTheGroundInFull) {
    struct Case {
        const char* change;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"zoom during the pan", [this] { manager->setZoom(5.5); }},
        {"flight level", [this] { manager->getMap().setFlightLevel(240); }},
        {"ground layer switched off", [this] { cloud->setVisible(false); }},
        {"map colours", [this] { MapColors::countryBorders.r = 1.0f - MapColors::countryBorders.r; }},
        {"map window resized", [this] {
             screen.setMapWindow(0, 0, MAP_WIDTH - 20, MAP_HEIGHT);
             manager->resize();
         }},
    };
    const Color borders = MapColors::countryBorders;
    for (const Case& c : cases) {
        build();
        dragFrame(10.0, 0.0);
        ASSERT_EQ(land->stripDraws, 1) << c.change;
        c.make();
        const int whole = land->wholeDraws;
        dragFrame(10.0, 0.0);
        EXPECT_EQ(land->wholeDraws, whole + 1) << c.change;
        EXPECT_EQ(land->stripDraws, 1) << c.change;
        manager.reset();
    }
    MapColors::countryBorders = borders;
}

TEST_F(GroundPictureTest, MovesOfPartPixelsOfHalfTheWindowOrAcrossTheAntimeridianRedrawTheGroundInFull) {
    build();
    const double degreesPerPixel = MapManager::getDegreesPerPixel(true);
    const struct {
        const char* move;
        double dx;
        double dy;
    } cases[] = {
        {"a third of a pixel", 1.0 / 3.0, 0.0},
        {"ten pixels and a half", 10.5, 0.0},
        {"half the width", MAP_WIDTH / 2.0, 0.0},
        {"half the height", 0.0, MAP_HEIGHT / 2.0},
    };
    for (const auto& c : cases) {
        const LatLon centre = MapManager::getCenterRef();
        manager->setCenter(centre.latitude + c.dy * degreesPerPixel, centre.longitude + c.dx * degreesPerPixel);
        const int whole = land->wholeDraws;
        const int strips = land->stripDraws;
        frame();
        EXPECT_EQ(land->wholeDraws, whole + 1) << c.move;
        EXPECT_EQ(land->stripDraws, strips) << c.move;
    }
    // A whole pixel move of the same kind is shifted.
    const LatLon centre = MapManager::getCenterRef();
    manager->setCenter(centre.latitude, centre.longitude + 3.0 * degreesPerPixel);
    int strips = land->stripDraws;
    frame();
    EXPECT_EQ(land->stripDraws, strips + 1);

    // Three pixels east across the antimeridian, where the centre's longitude jumps by 360 degrees.
    manager->setCenter(centre.latitude, 180.0 - 1.0 * degreesPerPixel);
    frame();
    const int whole = land->wholeDraws;
    strips = land->stripDraws;
    manager->setCenter(centre.latitude, -180.0 + 2.0 * degreesPerPixel);
    frame();
    EXPECT_EQ(land->wholeDraws, whole + 1);
    EXPECT_EQ(land->stripDraws, strips);
}

TEST_F(GroundPictureTest, TheGroundEndsAtTheFirstLayerNotFixedToIt) {
    build(true);
    dragFrame(10.0, 0.0);
    dragFrame(10.0, 0.0);
    EXPECT_GE(land->stripDraws, 1);
    EXPECT_EQ(cloud->stripDraws, 0) << "above a layer that is not fixed to the ground";
}

TEST_F(GroundPictureTest, AGroundLayerThatCannotReportKeepsTheGroundDrawnInFull) {
    build();
    land->reports = false;
    for (int i = 0; i < 3; ++i) {
        dragFrame(10.0, 0.0);
    }
    EXPECT_EQ(land->stripDraws, 0);
    EXPECT_EQ(cloud->stripDraws, 0);
}

}  // namespace
}  // namespace groundpicturetest
