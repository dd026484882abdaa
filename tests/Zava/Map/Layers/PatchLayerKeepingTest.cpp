#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/Layers/LayerPatches.h"
#include "Zava/Map/Layers/LayerPatchesInterpolation.h"
#include "Zava/Map/Layers/LayerRadar.h"
#include "Zava/Map/Layers/TileStateTable.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "framework/time/CurrentTime.h"
#include "tests/Zava/Map/support/MapFixture.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/store/WxDescriptorManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;

/// The whole layer stack over generated weather tiles of every gridded product,
/// drawn frame after frame as the main loop does it.
class PatchLayerKeepingTest : public kivtest::MapFixture {
protected:
    PatchLayerKeepingTest() : MapFixture(WIDTH, HEIGHT) {}

    void SetUp() override {
        MapFixture::SetUp();
        data.setDescriptorManager(&descriptors);
        data.activate();
        DataManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        data.Init(param);
        const std::int64_t issue = currentTime() / 3600 * 3600;
        kivtest::WxPackageBuilder package;
        package.storeOnly();
        for (const char* product : {"MetRadar", "Satellite07", "Lightning", "Convection", "Turb", "Icing"}) {
            for (int column = 5; column <= 7; ++column) {
                for (int row = 5; row <= 6; ++row) {
                    package.tile(product, issue, issue, issue + 21600,
                                 {"2" + std::to_string(row) + "-" + std::to_string(column),
                                  wxtiles::sampleTileFile(product, column, row, issue, 64), false, "", "", ""});
                }
            }
        }
        const std::string bytes = package.bytes();
        descriptors.storeReceivedData(bytes.data(), bytes.size());
        for (int id = 0; id <= 11; ++id) {
            if (CBasicData* product = data.GetWxProduct(id)) {
                product->setTime(issue + 60);
            }
        }
        screen.setMapWindow(0, 0, WIDTH, HEIGHT);
        MapCollaborators collaborators;
        collaborators.screen = &screen;
        collaborators.weather = &data;
        manager = std::make_unique<MapManager>(collaborators);
        manager->resize();
        manager->setZoom(5.0);
        manager->setCenter(46.0, 10.0);
        for (unsigned id = 0; id <= PRODUCT_NOWCAST; ++id) {
            manager->setProductState(id, true);
        }
        frames(3);
        // The still view drawn afresh twice, as while something asks for frames: every patch layer
        // then keeps its picture, for which the whole map's kept picture would otherwise stand in.
        RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
        frames(2);
        RedrawDemand::destroyInstance();
    }

    void TearDown() override {
        manager.reset();
        MapFixture::TearDown();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            manager->update(0.15);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            manager->draw();
        }
    }

    /// The tile draws of every visible patch layer, by name.
    std::map<std::string, int> tileDraws() const {
        std::map<std::string, int> draws;
        for (const auto& layer : manager->getMap().getLayers()) {
            if (const auto* patches = dynamic_cast<const LayerPatches*>(layer.get()); patches && patches->isVisible()) {
                draws[patches->getName()] = patches->getTileDraws();
            }
        }
        return draws;
    }

    static std::map<std::string, int> increase(const std::map<std::string, int>& before,
                                               const std::map<std::string, int>& after) {
        std::map<std::string, int> more;
        for (const auto& [name, count] : after) {
            const auto found = before.find(name);
            more[name] = count - (found != before.end() ? found->second : 0);
        }
        return more;
    }

    /// Pixels whose channels differ by more than the tolerance.
    static int pixelsOff(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance) {
        int off = 0;
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
                    ++off;
                    break;
                }
            }
        }
        return off;
    }

    /// What every layer gives when it draws its tiles straight, as in the frame after a move.
    std::vector<std::uint8_t> straightFrame() {
        manager->getMap().invalidate();
        frames(1);
        return target().pixels();
    }

    kivtest::TempPlatformFolders folders;
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
};

TEST_F(PatchLayerKeepingTest, StillFramesPutTheKeptPicturesOnTheMap) {
    frames(2);
    const auto settled = tileDraws();
    ASSERT_GE(settled.size(), 5u) << "the patch layers of the stack are visible";
    frames(100);
    EXPECT_EQ(tileDraws(), settled) << "no layer drew its tiles while nothing changed";
    const std::vector<std::uint8_t> kept = target().pixels();
    const std::vector<std::uint8_t> straight = straightFrame();
    EXPECT_LE(pixelsOff(kept, straight, 2), WIDTH * HEIGHT / 500) << "the kept pictures look as the tiles drawn";
}

TEST_F(PatchLayerKeepingTest, AChangeRedrawsTheLayersItAffectsOnce) {
    frames(2);
    auto before = tileDraws();
    const std::string radar = "Radar_Patches";
    ASSERT_EQ(before.count(radar), 1u);

    // New data for one layer.
    manager->findLayer(radar)->reloadData();
    frames(10);
    auto more = increase(before, tileDraws());
    for (const auto& [name, count] : more) {
        EXPECT_EQ(count, name == radar ? 1 : 0) << name;
    }

    // The layer switched off and on again.
    before = tileDraws();
    manager->findLayer(radar)->setVisible(false);
    frames(2);
    manager->findLayer(radar)->setVisible(true);
    frames(10);
    more = increase(before, tileDraws());
    for (const auto& [name, count] : more) {
        EXPECT_EQ(count, name == radar ? 1 : 0) << name;
    }

    // The shared tile table changes what the radar layers draw at their tiles' edges, and only theirs.
    before = tileDraws();
    TileStateTable::at(6, 5).missing = !TileStateTable::at(6, 5).missing;
    TileStateTable::markDirty();
    frames(10);
    for (const auto& [name, count] : increase(before, tileDraws())) {
        EXPECT_EQ(count, dynamic_cast<const LayerRadar*>(manager->findLayer(name)) != nullptr ? 1 : 0) << name;
    }

    // Another flight level: every patch layer once.
    before = tileDraws();
    manager->setFlightLevel(240);
    frames(10);
    for (const auto& [name, count] : increase(before, tileDraws())) {
        EXPECT_EQ(count, 1) << name;
    }

    // A zoom step moves the view: the frame of the change draws the tiles, then the whole map keeps its picture.
    before = tileDraws();
    manager->setZoom(6.0);
    frames(10);
    for (const auto& [name, count] : increase(before, tileDraws())) {
        EXPECT_EQ(count, 1) << name;
    }
}

TEST_F(PatchLayerKeepingTest, APanAndBackShowsWhatAFreshDrawShows) {
    frames(2);
    const std::vector<std::uint8_t> before = target().pixels();
    manager->panBy(50.0, 0.0);
    frames(3);
    const std::vector<std::uint8_t> panned = target().pixels();
    EXPECT_GT(pixelsOff(before, panned, 2), WIDTH * HEIGHT / 20) << "the pan moved the picture";
    EXPECT_LE(pixelsOff(panned, straightFrame(), 2), WIDTH * HEIGHT / 500) << "no seam where the pan uncovered";

    manager->panBy(-50.0, 0.0);
    frames(3);
    EXPECT_LE(pixelsOff(before, target().pixels(), 2), WIDTH * HEIGHT / 500) << "back where it started";
}

TEST_F(PatchLayerKeepingTest, EachFrameOfAPanShowsWhatAStraightDrawOfItsViewShows) {
    const std::string icing = "Icing_Patches";
    const std::string satellite = "Satellite_Patches";
    const auto* icingLayer = dynamic_cast<const LayerPatchesInterpolation*>(manager->findLayer(icing));
    ASSERT_NE(icingLayer, nullptr);
    ASSERT_TRUE(icingLayer->rendersToTarget());
    // Both ways on both axes, so that each side of the view is once the strip the pan uncovers.
    const struct {
        double dx;
        double dy;
    } moves[] = {{24.0, 12.0}, {-30.0, -8.0}, {0.0, 20.0}, {16.0, 0.0}};
    for (const auto& move : moves) {
        const auto before = tileDraws();
        const int passesBefore = icingLayer->getTargetPasses();
        manager->panBy(move.dx, move.dy);
        frames(1);
        // Filling the target and reading it back waits for the renderer: once a frame, however many strips.
        EXPECT_EQ(icingLayer->getTargetPasses() - passesBefore, 1) << move.dx << ", " << move.dy;
        const int strips = (move.dx != 0.0 ? 1 : 0) + (move.dy != 0.0 ? 1 : 0);
        const auto drawn = increase(before, tileDraws());
        ASSERT_EQ(drawn.at(icing), strips) << "drawn through the off-screen target, only in the strips";
        ASSERT_EQ(drawn.at(satellite), strips) << "drawn straight on the map, only in the strips";
        const std::vector<std::uint8_t> panned = target().pixels();
        // The moved pictures and the strips show what every layer drawn afresh over the whole view shows,
        // within the bound of the kept pictures: the outline and filtering at the strips' edges read the
        // neighbours the clip keeps.
        EXPECT_LE(pixelsOff(panned, straightFrame(), 2), WIDTH * HEIGHT / 500) << move.dx << ", " << move.dy;
    }
}

TEST_F(PatchLayerKeepingTest, InAMapWindowBesidePanelsEachFrameOfAPanShowsWhatAStraightDrawShows) {
    // As in the program, where panels take part of the screen: the strips lie at the window's offset and
    // within its clip, in the map's frame and in the off-screen target alike.
    screen.setMapWindow(70, 30, WIDTH - 90, HEIGHT - 50);
    manager->resize();
    frames(3);
    const std::vector<std::uint8_t> still = target().pixels();
    const struct {
        double dx;
        double dy;
    } moves[] = {{24.0, 12.0}, {-30.0, -8.0}, {0.0, 20.0}, {16.0, 0.0}};
    for (const auto& move : moves) {
        manager->panBy(move.dx, move.dy);
        frames(1);
        const std::vector<std::uint8_t> panned = target().pixels();
        EXPECT_LE(pixelsOff(panned, straightFrame(), 2), WIDTH * HEIGHT / 500) << move.dx << ", " << move.dy;
    }
    EXPECT_GT(pixelsOff(still, target().pixels(), 2), WIDTH * HEIGHT / 20) << "the pans moved the map";
}

}  // namespace
