/*
 * Draws the vertical profile of a 600 NM route into a 400 by 160 target and checks chosen pixels
 * against the expected colours. Icing and turbulence take the long way: tiles are packed, received
 * by the descriptor manager and read through the data manager. CB tops come from a test product
 * defined by distance along the route, and one weather interface joins both sources. Because of
 * that product the order matters: the route is built first, its sample distances are handed to the
 * test, and the products are sampled again before drawing.
 */
#include "Zava/Graphics/Drawer/InterpolationShader.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/MapViewState.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "flightplan/geodesy/Geodesy.h"
#include "framework/time/DateTimeText.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/Grid2D.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/tiledata/BaseTileData.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace profilerendertest {
namespace {

using kivtest::nearColor;

constexpr int WIDTH = 400;
constexpr int HEIGHT = 160;
// About 60.007 NM per degree; the test divides by it to turn a wanted number of miles per grid
// step into a map scale.
constexpr double NM_PER_DEGREE_AT_EQUATOR = 21602.5 / 360.0;

/// CB tops by distance along the route: class 2 from 100 to 250 NM, class 1 from 300 to 350 NM.
class BandedCbTops final : public CGrid2D<unsigned char> {
public:
    explicit BandedCbTops(const std::vector<double>* distances) : CGrid2D<unsigned char>(nullptr, 0), distances(distances) {}
    // Reads the distances at call time through the pointer. While that list is still empty every
    // value stays 0, so a sampling done before the list is filled finds no bands.
    bool sampleAlongCurrent(const std::vector<LatLon>& points, std::vector<unsigned char>& values) override {
        values.assign(points.size(), 0);
        for (std::size_t j = 0; j < points.size() && j < distances->size(); ++j) {
            const double d = (*distances)[j];
            // Both bands are half-open: 249.9 NM gives 2, 250 NM gives 0, 300 NM gives 1 and 350
            // NM gives 0 again.
            values[j] = d >= 100.0 && d < 250.0 ? 2 : (d >= 300.0 && d < 350.0 ? 1 : 0);
        }
        return true;
    }

private:
    const std::vector<double>* distances;
};

/// The colour as it shows over the panel background.
std::array<int, 4> overPanel(const Color& c) {
    const Color& below = GuiColors::dlsPanelBackground;
    // Blends one channel by the alpha of the upper colour and scales it to 0..255. For example 1.0
    // over 0.0 at alpha 0.5 gives 127.5, which rounds to 128.
    const auto mix = [&](float top, float under) { return static_cast<int>(std::lround((top * c.a + under * (1.0f - c.a)) * 255.0f)); };
    return {mix(c.r, below.r), mix(c.g, below.g), mix(c.b, below.b), 255};
}

/// Colours as the screen shows them: the alpha left by blending does not count.
bool nearRgb(const std::array<std::uint8_t, 4>& actual, const std::array<int, 4>& expected, int tolerance) {
    // Passing the actual alpha as the expected one makes that channel match itself, so red, green
    // and blue alone decide.
    return nearColor(actual, {expected[0], expected[1], expected[2], actual[3]}, tolerance);
}

std::array<int, 4> rgb(const Color& c) {
    return {static_cast<int>(std::lround(c.r * 255.0f)), static_cast<int>(std::lround(c.g * 255.0f)),
            static_cast<int>(std::lround(c.b * 255.0f)), 255};
}

/// CB tops from the test, turbulence and icing from the weather store.
class MixedWeather final : public IWxDataManager {
public:
    MixedWeather(IWxDataManager& stored, CBasicData& cbTops) : stored(stored), cbTops(cbTops) {}
    void Init(const DataManagerParam&) override {}
    CBasicData* GetWxProduct(std::int32_t productId) override {
        // Product 7 is the only one taken from the test; every other id is passed on to the stored
        // data.
        return productId == 7 ? &cbTops : stored.GetWxProduct(productId);
    }
    CBasicData* getAirportWxProduct() override { return nullptr; }
    void triggerPeriodicUpdate() override {}

private:
    IWxDataManager& stored;
    CBasicData& cbTops;
};

// Sixteen cells fill the 4 by 4 grid that storeTile declares in the tile header.
std::vector<std::uint8_t> filled(std::uint8_t value) { return std::vector<std::uint8_t>(16, value); }

class ProfileRenderTest : public kivtest::GuiTest {
protected:
    ProfileRenderTest() : GuiTest(WIDTH, HEIGHT) {}

    void SetUp() override {
        GuiTest::SetUp();
        data.setDescriptorManager(&descriptors);
        data.activate();
        DataManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        param.maxAge = 259200;
        data.Init(param);
    }

    void TearDown() override {
        // The profile goes first because it was built on the weather data that is shut down next.
        profile.reset();
        data.deactivate();
        // Joined before the shared tile data factory is destroyed, so the purge thread has ended
        // by then.
        descriptors.joinPurgeThread();
        Zava::TileDataFactory::DestroyInstance();
        GuiTest::TearDown();
    }

    void storeTile(const std::string& product, int column, int row, const std::vector<wxtiles::Level8>& levels) {
        // The tile name is built from row and column in that order: column 7, row 6 becomes
        // "26-7".
        kivtest::WxPackageBuilder package;
        package.tile(product, T, T, T + 900,
                     {"2" + std::to_string(row) + "-" + std::to_string(column),
                      wxtiles::tile3d(wxtiles::TileHeader::forTile(column, row, 4, 4, T), levels), false, "", "", ""});
        const std::string packed = package.bytes();
        descriptors.storeReceivedData(packed.data(), packed.size());
    }

    // Members are initialised in the order of declaration, so T has to stand before fakeTime,
    // which is set from it. T + 60 lies between the T and T + 900 stored with each tile.
    const std::int64_t T = parseIsoDateTime("20261210T120000", false);
    kivtest::TempPlatformFolders folders;
    kivtest::FakeTime fakeTime{T + 60};
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
    std::unique_ptr<VerticalProfileManager> profile;
};

TEST_F(ProfileRenderTest, VerticalProfileOfA600MileRoute) {
    // Icing from FL60 to FL110 on the western tile, turbulence from FL200 to FL290 on the eastern one.
    storeTile("Icing", 6, 6, {{0, 12000, {filled(1)}}});
    // A tile without levels covers the other half of the route, so that icing ends at the common
    // edge; the western turbulence tile does the same.
    storeTile("Icing", 7, 6, {});
    storeTile("Turb", 6, 6, {});
    storeTile("Turb", 7, 6, {{20000, 30000, {filled(2)}}});
    for (const int id : {8, 9}) {
        ASSERT_NE(data.GetWxProduct(id), nullptr);
        data.GetWxProduct(id)->setTime(T + 60);
    }
    // Still empty here. The CB tops keep a pointer to it and it is filled once the profile has
    // placed its samples.
    std::vector<double> distances;
    BandedCbTops cbTops(&distances);
    MixedWeather weather(data, cbTops);

    delegate.setScreenMetrics(0.0, 0.0, WIDTH, HEIGHT);
    profile = std::make_unique<VerticalProfileManager>(&weather);
    profile->initLayout();
    MapViewState& view = MapViewState::instance();
    view.setCenter(LatLon(0.0, 0.0));
    // Solved for the scale in degrees per pixel at which one step spans 150 NM. With a step of 100
    // pixels it would be 150 / (100 * 60.007), about 0.025. The centre on the equator keeps
    // latitude from shortening the miles.
    view.setScale(150.0 / (profile->getStepPx() * NM_PER_DEGREE_AT_EQUATOR));
    profile->setZoom(0.0);
    ASSERT_EQ(profile->getDistancePerStep(), 150.0);

    for (const unsigned id : {7u, 8u, 9u}) {
        ProductFlags::set(id, true);
    }
    // Eastwards along 45 N from 15 E, across the tiles' common edge.
    const LatLon start(45.0, 15.0);
    TFlightPlanElements plan;
    // Pairs of distance in NM and flight level: a climb from FL50 to FL350, a level part from 150
    // to 450 NM, and a descent.
    const std::vector<std::pair<double, double>> legs = {{0.0, 50}, {150.0, 350}, {450.0, 350}, {600.0, 50}};
    const char* names[] = {"LSZH", "ABC", "DEF", "EGLL"};
    for (std::size_t i = 0; i < legs.size(); ++i) {
        FlightPlanWaypoint w;
        w.identifier = names[i];
        destinationPointNm(start, 90.0, legs[i].first, w.geometry.position);
        w.geometry.positionValid = true;
        w.geometry.altitude = legs[i].second;
        plan.waypoints.push_back(w);
    }
    profile->setFlightPlan(plan);
    profile->rebuildIfDirty();
    // The build has already sampled the products once, with no distances to go by. Only the second
    // sampling, after this copy, brings the CB bands into the rows.
    distances = profile->getSampleDistances();
    profile->resampleProducts();
    profile->setRouteColorScheme(false);
    profile->setFlightLevel(35);
    profile->update(1.0 / 30.0);
    glViewport(0, 0, WIDTH, HEIGHT);
    profile->draw(true);
    // Waits until drawing is complete, because pixels are read back next.
    glFinish();

    const double pxPerNm = profile->getStepPx() / profile->getDistancePerStep();
    const auto xAt = [&](double nm) { return profile->getMarginPx() + static_cast<int>(std::ceil(nm * pxPerNm)); };
    // Row r begins at FL60 + 10 r, so row 20 is FL260. The middle is used to stay away from the
    // lines between rows.
    const auto rowMiddle = [&](int row) {
        return static_cast<int>((profile->getRowY(row) + profile->getRowY(row + 1)) / 2.0f);
    };
    // CB tops of class 2 up to FL390, class 1 up to FL290, nothing above.
    EXPECT_TRUE(nearRgb(pixel(xAt(200.0), rowMiddle(20)), overPanel(MapColors::cbTops310_400), 3));
    // Row 10 is FL160, under the FL290 limit of class 1; row 30 in the next check is FL360 and
    // above it, so the bare panel shows.
    EXPECT_TRUE(nearRgb(pixel(xAt(325.0), rowMiddle(10)), overPanel(MapColors::cbTops210_300), 3));
    EXPECT_TRUE(nearRgb(pixel(xAt(325.0), rowMiddle(30)), rgb(GuiColors::dlsPanelBackground), 3));
    // Icing on the western tile low down, turbulence on the eastern one higher up, each clear of CB tops.
    EXPECT_TRUE(nearRgb(pixel(xAt(50.0), rowMiddle(2)), overPanel(MapColors::icingTranslucent), 3));
    // Row 16 is FL220, inside the turbulence level of 20000 to 30000 ft. Row 8 below is FL140,
    // under that level, and the eastern icing tile is empty.
    EXPECT_TRUE(nearRgb(pixel(xAt(420.0), rowMiddle(16)), overPanel(MapColors::clearAirTurbMedium), 3));
    EXPECT_TRUE(nearRgb(pixel(xAt(420.0), rowMiddle(8)), rgb(GuiColors::dlsPanelBackground), 3));
    // The planned path at FL350 between the second and third waypoints.
    EXPECT_TRUE(nearRgb(pixel(xAt(300.0), static_cast<int>(profile->getRowY(29))), rgb(MapColors::flightPlan), 40));
    // The axis line.
    EXPECT_TRUE(nearRgb(pixel(profile->getMarginPx(), HEIGHT / 2), {255, 255, 255, 255}, 40));

    kivtest::expectRendering(target(), "vertical_profile", {8, 0.01});
}

}  // namespace
}  // namespace profilerendertest
