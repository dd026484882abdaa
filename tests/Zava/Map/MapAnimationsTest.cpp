#include "Zava/Map/AnimationMapMove.h"
#include "Zava/Map/AnimationMapZoom.h"
#include "Zava/Map/AnimationVPMove.h"
#include "Zava/Map/Base/AnimationComposite.h"
#include "Zava/Map/IProfileScroll.h"
#include "tests/Zava/Map/support/MapFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class MapAnimationsTest : public kivtest::MapFixture {};

/// A profile that keeps every scroll offset it is given.
class RecordingProfile : public IProfileScroll {
public:
    void setUserScroll(int pixels) override { offsets.push_back(pixels); }
    std::vector<int> offsets;
};

TEST_F(MapAnimationsTest, AMapMoveTakesTheShortWayAcrossTheAntimeridian) {
    MapManager& map = makeMap();
    AnimationMapMove move(LatLon(10.0, 170.0), LatLon(20.0, -170.0), map);
    EXPECT_EQ(move.getTo().longitude, 190.0);
    move.setDuration(1.0);
    struct Step {
        double seconds;
        LatLon centre;
    };
    for (const Step& s : {Step{0.25, LatLon(12.5, 175.0)}, Step{0.25, LatLon(15.0, 180.0)},
                          Step{0.25, LatLon(17.5, -175.0)}, Step{0.25, LatLon(20.0, -170.0)}}) {
        move.step(s.seconds);
        ASSERT_TRUE(map.hasPendingCenter());
        EXPECT_NEAR(map.getPendingCenter().latitude, s.centre.latitude, 1e-9);
        EXPECT_NEAR(map.getPendingCenter().longitude, s.centre.longitude, 1e-9);
    }
    EXPECT_FALSE(move.isRunning());

    AnimationMapMove westward(LatLon(0.0, -170.0), LatLon(0.0, 170.0), map);
    EXPECT_EQ(westward.getTo().longitude, -190.0);
    AnimationMapMove near(LatLon(0.0, 10.0), LatLon(0.0, 40.0), map);
    EXPECT_EQ(near.getTo().longitude, 40.0);
}

TEST_F(MapAnimationsTest, AMapZoomGoesThroughTheControllerWithoutRefreshingTheLayers) {
    AnimationMapZoom zoom(4.0, 8.0, delegate);
    zoom.setDuration(1.0);
    zoom.step(0.5);
    zoom.step(0.5);
    EXPECT_EQ(delegate.calls(), (std::vector<std::string>{"SetZoom(6, true, false)", "SetZoom(8, true, false)"}));
}

TEST_F(MapAnimationsTest, AProfileMoveScrollsInWholePixels) {
    RecordingProfile profile;
    AnimationVPMove move(0.0, 10.0, profile);
    move.setDuration(1.0);
    move.step(0.25);
    move.step(0.5);
    move.step(0.25);
    EXPECT_EQ(profile.offsets, (std::vector<int>{2, 7, 10}));
}

TEST_F(MapAnimationsTest, MoveAndZoomRunTogetherInAComposite) {
    MapManager& map = makeMap();
    AnimationComposite composite;
    auto move = std::make_unique<AnimationMapMove>(LatLon(0.0, 0.0), LatLon(10.0, 10.0), map);
    move->setDuration(0.5);
    auto zoom = std::make_unique<AnimationMapZoom>(6.0, 10.0, delegate);
    zoom->setDuration(1.0);
    composite.add(std::move(move));
    composite.add(std::move(zoom));
    EXPECT_TRUE(composite.step(0.5));
    EXPECT_EQ(map.getPendingCenter(), LatLon(10.0, 10.0));
    EXPECT_FALSE(composite.step(0.5));
    EXPECT_EQ(delegate.calls().back(), "SetZoom(10, true, false)");
}

}  // namespace
