/*
 * Checks that the map keeps its finished picture and draws it again without asking the layers, as
 * long as nothing has changed. The fixture builds a small real map, and frame returns how many
 * layer draws one frame made: zero for a kept picture, the number of layers for a fresh one. Pixel
 * comparisons then show that the kept picture equals a fresh draw. Keeping requires that each
 * layer can report its changes, so most tests use ReportingLayer and one adds a layer that cannot.
 */
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/Layers/LayerLatLonGrid.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mappicturetest {
namespace {

using kivtest::EventLog;
using kivtest::RecordingLayer;

constexpr int PICTURE_WIDTH = 200;
constexpr int PICTURE_HEIGHT = 120;

/// A recording layer that says when it changes.
class ReportingLayer : public RecordingLayer {
public:
    using RecordingLayer::RecordingLayer;
    // Tells the map that it can rely on being notified. One layer answering false is enough to
    // have the whole map drawn every frame.
    bool reportsChanges() const override { return true; }
    void change() { markChanged(); }
};

class MapPictureTest : public kivtest::MapFixture {
protected:
    MapPictureTest() : MapFixture(PICTURE_WIDTH, PICTURE_HEIGHT) {}

    /// A map of two filled reporting layers and the grid, or with a silent layer on top.
    void build(bool withSilentLayer = false) {
        screen.setMapWindow(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT);
        MapCollaborators collaborators;
        collaborators.screen = &screen;
        collaborators.mainView = &mainView;
        collaborators.airportLists = &airportLists;
        collaborators.buildLayers = [this, withSilentLayer](MapManager& map) {
            Map& view = map.getMap();
            // The cloud lies inside the land box and is half transparent, so a layer missing from
            // the picture or blended twice would change its colours.
            land = &add<ReportingLayer>(view, "land", LatLonBox(40.0, 0.0, 52.0, 14.0), Color{0.2f, 0.6f, 0.2f, 1.0f});
            cloud = &add<ReportingLayer>(view, "cloud", LatLonBox(46.0, 6.0, 49.0, 10.0), Color{1.0f, 1.0f, 1.0f, 0.5f});
            view.addLayer(std::make_unique<LayerLatLonGrid>("grid")).setVisible(true);
            if (withSilentLayer) {
                add<RecordingLayer>(view, "silent", LatLonBox(0.0, 0.0, 1.0, 1.0), Color{});
            }
        };
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
        manager->setZoom(5.0);
        manager->setCenter(47.0, 8.0);
        // The first frames initialise the map and serve its reload flags.
        for (int i = 0; i < 3; ++i) {
            frame();
        }
    }

    template <typename Kind>
    Kind& add(Map& view, const std::string& name, const LatLonBox& box, const Color& color) {
        // The map owns the layer and the returned reference is valid only as long as the map. The
        // cast holds because the object was just made as this kind.
        auto& made = static_cast<Kind&>(view.addLayer(std::make_unique<Kind>(name, events)));
        made.fillBox = box;
        made.fillColor = color;
        made.setVisible(true);
        return made;
    }

    /// One frame as the window draws it: the background, then the map; answers how many layer draws it made.
    std::uint64_t frame() {
        // A request for frames left over from earlier would force a fresh draw, so each frame
        // starts without one.
        RedrawDemand::destroyInstance();
        const std::uint64_t before = draws();
        glClearColor(0.1f, 0.1f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->update(0.15);
        manager->draw();
        // Waits until the drawing is complete, so that the pixels read afterwards belong to this
        // frame.
        glFinish();
        return draws() - before;
    }

    // The counters only grow, so frame takes the difference between two sums to get the draws of
    // one frame.
    std::uint64_t draws() const {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < manager->getMap().getLayers().size(); ++i) {
            sum += manager->getMap().getDrawCount(i);
        }
        return sum;
    }

    std::size_t layerCount() const { return manager->getMap().getLayers().size(); }

    /// The largest difference of any channel between two pictures.
    static int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        // Pictures of different size count as 255 apart, the largest difference a channel can
        // have, so they never pass as equal.
        int largest = a.size() == b.size() ? 0 : 255;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            largest = std::max(largest, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
        }
        return largest;
    }

    /// The picture of a frame drawn with every layer, whatever was kept.
    std::vector<std::uint8_t> freshPicture() {
        // Reporting a change in one layer makes the whole map draw again. The count is checked
        // too, so a kept picture cannot be taken for a fresh one.
        cloud->change();
        EXPECT_EQ(frame(), layerCount());
        return target().pixels();
    }

    ReportingLayer* land = nullptr;
    ReportingLayer* cloud = nullptr;
};

// The first frame after the change must draw each layer once. The hundred after it draw none, and
// the last still shows the same pixels.
TEST_F(MapPictureTest, AHundredStillFramesDrawNoLayerAndShowTheSamePicture) {
    build();
    cloud->change();
    EXPECT_EQ(frame(), layerCount());
    const std::vector<std::uint8_t> drawn = target().pixels();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(frame(), 0u) << "still frame " << i;
    }
    EXPECT_EQ(largestDifference(target().pixels(), drawn), 0);
}

TEST_F(MapPictureTest, EachChangeRedrawsTheMapOnceThenItStaysKept) {
    struct Case {
        const char* change;
        std::function<void()> make;
    };
    // The cases run one after another on the same map, so their order matters: the cloud can be
    // switched on only after the case that switched it off. With it off the expected count stays
    // the same, so a fresh draw counts hidden layers as well.
    const std::vector<Case> cases = {
        {"zoom", [this] { manager->setZoom(5.5); }},
        {"pan", [this] { manager->setCenter(47.5, 8.0); }},
        {"new data in one layer", [this] { cloud->change(); }},
        {"layer switched off", [this] { cloud->setVisible(false); }},
        {"layer switched on", [this] { cloud->setVisible(true); }},
        {"data reloaded", [this] { land->reloadData(); }},
        {"flight level", [this] { manager->getMap().setFlightLevel(240); }},
        {"map colours", [this] { MapColors::countryBorders.r = 1.0f - MapColors::countryBorders.r; }},
        {"map window resized", [this] {
             // The new window takes effect through resize, so both calls together make up this
             // change.
             screen.setMapWindow(0, 0, PICTURE_WIDTH - 20, PICTURE_HEIGHT);
             manager->resize();
         }},
        {"a click", [this] { manager->getMap().click(10.0, 10.0); }},
    };
    build();
    frame();
    for (const Case& c : cases) {
        c.make();
        EXPECT_EQ(frame(), layerCount()) << c.change;
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(frame(), 0u) << c.change << ", still frame " << i;
        }
    }
}

TEST_F(MapPictureTest, AKeptPictureShowsWhatAFreshDrawShows) {
    build();
    const std::vector<std::uint8_t> drawn = target().pixels();
    ASSERT_EQ(frame(), 0u);
    EXPECT_EQ(largestDifference(target().pixels(), drawn), 0);
    EXPECT_EQ(largestDifference(freshPicture(), drawn), 0);
}

// Goes 50 pixels to the right in five steps and back in one. Both views must match fresh draws
// within 2 of 255 per channel, and the way back must end at the first picture again.
TEST_F(MapPictureTest, APanOfFiftyPixelsAndBackMatchesFreshDrawsOfBothViews) {
    build();
    frame();
    const std::vector<std::uint8_t> before = target().pixels();
    manager->pointerDown(100.0, 60.0);
    for (int step = 1; step <= 5; ++step) {
        manager->dragTo(100.0 + 10.0 * step, 60.0);
        frame();
    }
    manager->pointerUp(150.0, 60.0);
    frame();
    // Makes sure that the picture read next is a kept one. Otherwise two fresh draws would be
    // compared with each other.
    ASSERT_EQ(frame(), 0u);
    const std::vector<std::uint8_t> panned = target().pixels();
    EXPECT_GT(largestDifference(panned, before), 0) << "the pan moved nothing";
    EXPECT_LE(largestDifference(panned, freshPicture()), 2);

    manager->pointerDown(150.0, 60.0);
    manager->dragTo(100.0, 60.0);
    manager->pointerUp(100.0, 60.0);
    frame();
    ASSERT_EQ(frame(), 0u);
    EXPECT_LE(largestDifference(target().pixels(), before), 2);
    EXPECT_LE(largestDifference(target().pixels(), freshPicture()), 2);
}

TEST_F(MapPictureTest, ALayerThatCannotReportKeepsTheWholeMapDrawnEveryFrame) {
    build(true);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frame(), layerCount());
    }
}

TEST_F(MapPictureTest, ALayerChangingWhileItDrawsIsDrawnAgainAtTheNextFrame) {
    build();
    frame();
    // As a terrain tile still loading: the change arrives during the draw.
    struct Loading : ReportingLayer {
        using ReportingLayer::ReportingLayer;
        void draw(const LatLonBox& visible, const MapViewport& viewport) override {
            // Draws first and reports afterwards, so the change arrives while the map is still in
            // its frame. A map that cleared its change mark after drawing would lose it.
            ReportingLayer::draw(visible, viewport);
            if (pending > 0) {
                --pending;
                change();
            }
        }
        // With 2 pending, the first and second frames each report a change, the third draws
        // because of the second report, and the fourth can use the kept picture.
        int pending = 2;
    };
    auto& loading = static_cast<Loading&>(manager->getMap().addLayer(std::make_unique<Loading>("loading", events)));
    loading.setVisible(true);
    EXPECT_EQ(frame(), layerCount());
    EXPECT_EQ(frame(), layerCount());
    EXPECT_EQ(frame(), layerCount());
    EXPECT_EQ(frame(), 0u);
}

TEST_F(MapPictureTest, WhileSomethingAsksForFramesTheMapIsDrawnAfresh) {
    build();
    frame();
    ASSERT_EQ(frame(), 0u);
    const std::uint64_t before = draws();
    RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
    // Calls draw directly, because frame would first remove the request made in the line above.
    manager->draw();
    EXPECT_EQ(draws() - before, layerCount());
}

// Switching the kept picture off may cost draws but must not alter a pixel. After it is switched
// on again, one frame has to be drawn before there is a picture to keep.
TEST_F(MapPictureTest, WithoutAKeptPictureEveryStillFrameIsDrawnByTheLayersAlike) {
    build();
    frame();
    const std::vector<std::uint8_t> kept = target().pixels();
    manager->getMap().setPictureKept(false);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(frame(), layerCount()) << "still frame " << i;
        EXPECT_EQ(largestDifference(target().pixels(), kept), 0);
    }
    manager->getMap().setPictureKept(true);
    EXPECT_EQ(frame(), layerCount());
    EXPECT_EQ(frame(), 0u);
}

}  // namespace
}  // namespace mappicturetest
