/*
 * Checks which frame time a grid product settles on for a selected time and its backward and
 * forward tolerances, and whom it tells. A test first sets the issue times of the fake store, then
 * triggers a search by setTimeWindow, by a delivery or by a direct call, and reads the resolved
 * time and the observer counts. The radar repeats this for four networks, each with its own
 * resolved time and observers but with one shared selected time.
 */
#include "framework/time/DateTimeText.h"
#include "tests/support/FakeTime.h"
#include "tests/weather/products/FakeDescriptorManager.h"
#include "weather/products/Grid2D_01.h"
#include "weather/products/Radar_01.h"

#include <gtest/gtest.h>

namespace gridtimetest {
namespace {

using wxproducttest::CallCounter;
using wxproducttest::FakeDescriptorManager;

// Times come out in seconds, the unit of the tolerances: 900 reaches a quarter of an hour.
std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

class GridTimeTest : public ::testing::Test {
protected:
    kivtest::FakeTime clock{at("20261210T120000")};
    FakeDescriptorManager store;
};

// The result is the time at which the store first answered, not the issue time it answered with:
// looking back from 12:04, 11:59 is the first hit, although the frame was issued at 11:55. A
// selected time that hits at once, 11:50, is returned as it is.
TEST_F(GridTimeTest, NearestTimeIsTheProbeTimeAndBackwardWins) {
    // Only probes up to 11:59 find the frame issued at 11:55.
    store.issueTimes = [](const std::string&, std::int64_t, std::int64_t frame) {
        return frame <= at("20261210T115900") ? at("20261210T115500") : std::int64_t{0};
    };
    CGrid2D_01 satellite(&store, 5);
    EXPECT_EQ(satellite.findNearestTime(at("20261210T120400"), 900, 900), at("20261210T115900"));
    // A backward tolerance of -1 rules out looking back, and nothing lies ahead of 12:04, so the
    // search ends with 0.
    EXPECT_EQ(satellite.findNearestTime(at("20261210T120400"), -1, 900), 0);
    EXPECT_EQ(satellite.findNearestTime(at("20261210T115000"), 900, 900), at("20261210T115000"));

    // The probe must also lie within the tolerance of the issue time.
    EXPECT_EQ(satellite.findNearestTime(at("20261210T120400"), 300, 300), 0);
}

// The only frame lies 600 seconds ahead of 12:00. A forward tolerance of exactly 600 still reaches
// it; 300 does not, and the 900 backward are no help.
TEST_F(GridTimeTest, ForwardMatchServesWhenNothingLiesBehind) {
    store.issueTimes = [](const std::string&, std::int64_t, std::int64_t frame) {
        return frame >= at("20261210T121000") ? at("20261210T121000") : std::int64_t{0};
    };
    CGrid2D_01 lightning(&store, 4);
    EXPECT_EQ(lightning.findNearestTime(at("20261210T120000"), 900, 900), at("20261210T121000"));
    EXPECT_TRUE(lightning.hasTimeNear(at("20261210T120000"), 0, 600));
    EXPECT_FALSE(lightning.hasTimeNear(at("20261210T120000"), 900, 300));
}

// The resolved time is set even when no frame exists, so it does not prove that there is data;
// hasIssueAt answers that. Observers are told in this case too.
TEST_F(GridTimeTest, WindowWithoutFramesFallsBackToTheSelectedTime) {
    CGrid2D_01 satellite(&store, 5);
    CallCounter observer;
    satellite.addObserver(observer.binding());
    satellite.setTimeWindow(at("20261210T110000"), -1, -1);
    EXPECT_EQ(satellite.getResolvedTime(), at("20261210T110000"));
    EXPECT_EQ(satellite.getSelectedTime(), at("20261210T110000"));
    EXPECT_EQ(satellite.getBackwardTolerance(), -1);
    EXPECT_EQ(observer.calls, 1);
    EXPECT_FALSE(satellite.hasIssueAt(at("20261210T110000")));
}

// The outer product serves as observer and therefore outlives the inner one. Destroying the
// satellite removes its own callback and must leave that of the other product in the same store.
TEST_F(GridTimeTest, NewGridStartsAtTheCurrentTimeWithoutObserversAndLeavesCleanly) {
    CGrid2D_01 observerProduct(&store, 17);
    {
        CGrid2D_01 satellite(&store, 5);
        EXPECT_EQ(satellite.getProductId(), 1);
        EXPECT_EQ(satellite.getBackwardTolerance(), 0);
        EXPECT_EQ(satellite.getForwardTolerance(), 0);
        EXPECT_EQ(satellite.getResolvedTime(), clock.now());
        EXPECT_EQ(satellite.getDescriptorObserver(), nullptr);
        EXPECT_EQ(satellite.getLoadObserver(), nullptr);
        EXPECT_TRUE(store.hasCallback("Satellite07"));
        satellite.setObservers(&observerProduct, &observerProduct);
    }
    EXPECT_FALSE(store.hasCallback("Satellite07"));
    EXPECT_TRUE(store.hasCallback("MrgRad"));
}

// The frames appear only after the window was set, so the delivery itself has to start a new
// search: from 12:00 back within 600 seconds, the first hit is 11:55. After removal the observer's
// count stays at 1 while the time still moves on.
TEST_F(GridTimeTest, DataArrivalResolvesThenNotifies) {
    CGrid2D_01 cbTops(&store, 0);
    cbTops.setTimeWindow(at("20261210T120000"), 600, 0);
    CallCounter observer;
    cbTops.addObserver(observer.binding());
    store.issueTimes = [](const std::string&, std::int64_t, std::int64_t frame) {
        return frame <= at("20261210T115500") ? at("20261210T115000") : std::int64_t{0};
    };
    store.deliver("Convection");
    EXPECT_EQ(cbTops.getResolvedTime(), at("20261210T115500"));
    EXPECT_EQ(observer.calls, 1);
    cbTops.removeObserver(&observer);
    cbTops.setTime(at("20261210T130000"));
    EXPECT_EQ(observer.calls, 1);
    EXPECT_EQ(cbTops.getResolvedTime(), at("20261210T130000"));
}

TEST_F(GridTimeTest, ProductWithoutCatalogueRowRegistersNothing) {
    CBasicData product(&store, CBasicData::kNoSource);
    EXPECT_EQ(product.getProductId(), 14);
    EXPECT_TRUE(product.getDownloadName().empty());
    EXPECT_FALSE(store.hasCallback(""));
}

// A refused call, for one point or a failed lock, leaves the caller's values alone. A successful
// one replaces them with one value per point, 0 where there is no tile. getTextureData differs: it
// clears the size in info even though it returns false.
TEST_F(GridTimeTest, RouteSamplingNeedsTwoPointsAndTheLock) {
    CGrid2D_01 satellite(&store, 5);
    std::vector<unsigned char> values = {7};
    EXPECT_FALSE(satellite.sampleAlong({LatLon(1, 1)}, values, 0, 0));
    EXPECT_EQ(values, std::vector<unsigned char>{7});
    store.lockResult = 1;
    EXPECT_FALSE(satellite.sampleAlong({LatLon(1, 1), LatLon(2, 2)}, values, 0, 0));
    store.lockResult = 0;
    EXPECT_TRUE(satellite.sampleAlong({LatLon(1, 1), LatLon(2, 2)}, values, 0, 0));
    EXPECT_EQ(values, (std::vector<unsigned char>{0, 0}));
    TextureDataInfoUni info;
    info.width = 5;
    EXPECT_FALSE(satellite.getTextureData(6, 6, info, 0, 0));
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(info.height, 0);
    EXPECT_FALSE(info.hasPixels());
}

TEST(RadarCoverageTest, TableMarksTheNetworkTiles) {
    EXPECT_TRUE(isRadarCoverageTile(10, 5));
    EXPECT_TRUE(isRadarCoverageTile(1, 6));
    EXPECT_TRUE(isRadarCoverageTile(11, 1));
    EXPECT_FALSE(isRadarCoverageTile(0, 0));
    EXPECT_FALSE(isRadarCoverageTile(7, 6));
    EXPECT_FALSE(isRadarCoverageTile(12, 6));
    EXPECT_FALSE(isRadarCoverageTile(-1, 6));
}

// radarForTile answers 0 for a tile no network covers, such as 8,0, as well as for the tiles of
// network 0, so isTileCovered has to be asked to tell them apart. Network numbers outside 0 to 3
// give an issue time of 0.
TEST_F(GridTimeTest, RadarNetworksByTileAndText) {
    CRadar_01 radar(&store);
    EXPECT_EQ(radar.getProductId(), 0);
    EXPECT_EQ(radar.radarForTile(4, 6), 0);
    EXPECT_EQ(radar.radarForTile(5, 6), 1);
    EXPECT_EQ(radar.radarForTile(11, 1), 2);
    EXPECT_EQ(radar.radarForTile(10, 5), 3);
    EXPECT_EQ(radar.radarForTile(8, 0), 0);
    EXPECT_EQ(radar.radarForPosition(50.0, 0.0), 1);
    EXPECT_EQ(radar.getTileText(0, 6), "Radar coverage unavailable");
    EXPECT_EQ(radar.getTileText(3, 6), "");
    EXPECT_TRUE(radar.isTileCovered(0, 7));
    EXPECT_TRUE(radar.isTileCovered(5, 6));
    EXPECT_FALSE(radar.isTileCovered(8, 0));
    EXPECT_EQ(radar.getRadarIssueTime(4, 0, 0), 0);
    EXPECT_EQ(radar.getRadarIssueTime(-1, 0, 0), 0);
    EXPECT_EQ(radar.getCurrentRadarIssueTime(7), 0);
}

// Within 900 seconds of 12:00, Europe is found looking back at 11:50 and Japan looking ahead at
// 12:10, while networks 0 and 2 keep 12:00. General observers hear once per network, four times in
// all, the Europe observer once. For hasTimeNear one network with a frame is enough.
TEST_F(GridTimeTest, RadarResolvesEachNetworkOnItsOwn) {
    // Europe has a frame at 11:50, Japan one at 12:10; the others none.
    store.issueTimes = [](const std::string& product, std::int64_t, std::int64_t frame) -> std::int64_t {
        if (product == "Europe" && frame <= at("20261210T115000")) return at("20261210T114500");
        if (product == "Japan" && frame >= at("20261210T121000") && frame < at("20261210T122000")) {
            return at("20261210T121000");
        }
        return 0;
    };
    CRadar_01 radar(&store);
    CallCounter all;
    CallCounter europe;
    radar.addObserver(all.binding());
    radar.addRadarObserver(1, europe.binding());
    radar.setTimeWindow(at("20261210T120000"), 900, 900);
    EXPECT_EQ(radar.getRadarResolvedTime(0), at("20261210T120000"));
    EXPECT_EQ(radar.getRadarResolvedTime(1), at("20261210T115000"));
    EXPECT_EQ(radar.getRadarResolvedTime(2), at("20261210T120000"));
    EXPECT_EQ(radar.getRadarResolvedTime(3), at("20261210T121000"));
    // The selected time ends as the last network's resolved time.
    EXPECT_EQ(radar.getSelectedTime(), at("20261210T121000"));
    EXPECT_EQ(all.calls, 4);
    EXPECT_EQ(europe.calls, 1);
    EXPECT_TRUE(radar.hasTimeNear(at("20261210T120000"), 900, 0));
    EXPECT_FALSE(radar.hasTimeNear(at("20261210T130000"), 300, 300));

    // setTime gives the same time to all networks, even those without a frame there, and tells
    // general observers once instead of four times.
    radar.setTime(at("20261210T115000"));
    for (int network = 0; network < CRadar_01::kRadarCount; ++network) {
        EXPECT_EQ(radar.getRadarResolvedTime(network), at("20261210T115000"));
    }
    EXPECT_EQ(all.calls, 5);
    EXPECT_EQ(europe.calls, 2);
    EXPECT_EQ(radar.getCurrentRadarIssueTime(1), at("20261210T114500"));
}

// The window is set while the store is still empty, so the selected time stays at 12:00. The
// delivery under one name then searches again for that network alone, hence a single call for each
// observer, and moves only its resolved time.
TEST_F(GridTimeTest, RadarCurrentIssueTimeAnswersForTheSelectedTime) {
    CRadar_01 radar(&store);
    radar.setTimeWindow(at("20261210T120000"), 900, 900);
    store.issueTimes = [](const std::string& product, std::int64_t, std::int64_t frame) -> std::int64_t {
        if (product == "Europe" && frame <= at("20261210T115500")) return at("20261210T115000");
        return 0;
    };
    CallCounter all;
    CallCounter europe;
    radar.addObserver(all.binding());
    radar.addRadarObserver(1, europe.binding());
    store.deliver("Europe");
    EXPECT_EQ(radar.getRadarResolvedTime(1), at("20261210T115500"));
    EXPECT_EQ(all.calls, 1);
    EXPECT_EQ(europe.calls, 1);
    // Not at Europe's resolved time 11:55: at the selected 12:00 nothing is stored.
    EXPECT_EQ(radar.getCurrentIssueTime(), 0);
    EXPECT_EQ(radar.getIssueTime(at("20261210T115500"), at("20261210T115500")), at("20261210T115000"));
}

// One product holds four registrations here, and its destructor has to remove them all; one left
// behind would call into a destroyed object at the next delivery.
TEST_F(GridTimeTest, RadarLeavesTheStoreWithItsFourCallbacks) {
    {
        CRadar_01 radar(&store);
        for (const char* name : {"MetRadar", "Europe", "Australia", "Japan"}) {
            EXPECT_TRUE(store.hasCallback(name)) << name;
        }
        EXPECT_FALSE(store.hasCallback(""));
    }
    for (const char* name : {"MetRadar", "Europe", "Australia", "Japan"}) {
        EXPECT_FALSE(store.hasCallback(name)) << name;
    }
}

}  // namespace
}  // namespace gridtimetest
