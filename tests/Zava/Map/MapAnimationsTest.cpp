/*
 * Steps map animations by hand and checks what they leave behind: a pending centre on the map
 * manager, SetZoom calls noted by the fixture's delegate, or scroll offsets kept by a recording
 * profile. A test builds an animation, feeds step() slices of seconds and compares the values with
 * hand-worked ones. Time comes only from those slices, which are binary fractions, so they add up
 * to the duration exactly and the last one lands on the end value.
 */
#include "Zava/Map/AnimationMapMove.h"
#include "Zava/Map/AnimationMapToView.h"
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
    // Going from 170 to -170 directly would be 340 degrees west. The target is therefore kept as
    // -170 + 360 = 190, which makes the trip 20 degrees east.
    AnimationMapMove move(LatLon(10.0, 170.0), LatLon(20.0, -170.0), map);
    EXPECT_EQ(move.getTo().longitude, 190.0);
    move.setDuration(1.0);
    struct Step {
        double seconds;
        LatLon centre;
    };
    // Each quarter adds 2.5 degrees of latitude and 5 of longitude. The third reaches 185, which
    // the pending centre reports as -175: the end point may lie beyond 180, the centre read back
    // here does not.
    for (const Step& s : {Step{0.25, LatLon(12.5, 175.0)}, Step{0.25, LatLon(15.0, 180.0)},
                          Step{0.25, LatLon(17.5, -175.0)}, Step{0.25, LatLon(20.0, -170.0)}}) {
        move.step(s.seconds);
        ASSERT_TRUE(map.hasPendingCenter());
        EXPECT_NEAR(map.getPendingCenter().latitude, s.centre.latitude, 1e-9);
        EXPECT_NEAR(map.getPendingCenter().longitude, s.centre.longitude, 1e-9);
    }
    EXPECT_FALSE(move.isRunning());

    // The mirror case: 170 becomes 170 - 360 = -190. A trip of 30 degrees, as in the next one,
    // keeps its target unchanged.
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
    // The progress runs 2.5, 7.5, 10 and the profile gets 2, 7, 10. The fraction is dropped, not
    // rounded, and it is not lost to the next step either.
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
    // The move is over after 0.5 s but the zoom lasts 1 s, so the composite goes on until its
    // longest child ends.
    EXPECT_TRUE(composite.step(0.5));
    EXPECT_EQ(map.getPendingCenter(), LatLon(10.0, 10.0));
    EXPECT_FALSE(composite.step(0.5));
    EXPECT_EQ(delegate.calls().back(), "SetZoom(10, true, false)");
}

// Out by two levels (to no less than 0) and eased, then eased in to the asked zoom from the step after,
// while the centre slides evenly; the move tells once that it ended, with the last step.
TEST_F(MapAnimationsTest, AMoveToAViewZoomsOutALittleAndBackInWhileTheCentreSlides) {
    struct Case {
        double startZoom;
        double intermediate;
        std::vector<std::string> zooms;
    };
    // Both legs cover three quarters of their way by half time. From 6 out to 4 that is 6 - 0.75 *
    // 2 = 4.5, then from 4 to 3 it is 3.25. From 1.5 two levels out would be -0.5, so the turning
    // point is held at 0.
    for (const Case& c : {Case{6.0,
                               4.0,
                               {"SetZoom(4.5, true, false)", "SetZoom(4, true, false)", "SetZoom(3.25, true, false)",
                                "SetZoom(3, true, false)"}},
                          Case{1.5,
                               0.0,
                               {"SetZoom(0.375, true, false)", "SetZoom(0, true, false)", "SetZoom(2.25, true, false)",
                                "SetZoom(3, true, false)"}}}) {
        MapManager& map = makeMap();
        map.setZoom(c.startZoom);
        map.setCenter(0.0, 0.0);
        map.update(0.0);
        // Emptied after the setup, so that the list compared below holds only the calls of the
        // animation.
        delegate.clear();
        EXPECT_EQ(AnimationMapToView::intermediateZoom(c.startZoom), c.intermediate) << c.startZoom;
        AnimationMapToView move(LatLon(8.0, 4.0), 3.0, map, delegate);
        int finished = 0;
        move.setFinishedCallback([&finished] { ++finished; });
        std::vector<LatLon> centres;
        for (int i = 0; i < 4; ++i) {
            // No duration is set here: four steps of 0.125 s use up the animation's own half
            // second, and the step that reaches the end already returns false.
            EXPECT_EQ(move.step(0.125), i < 3) << c.startZoom << " step " << i;
            centres.push_back(map.getPendingCenter());
        }
        // A step past the end must change nothing: the zoom list still has four entries and the
        // callback count stays at 1.
        EXPECT_FALSE(move.step(0.125));
        EXPECT_EQ(delegate.calls(), c.zooms) << c.startZoom;
        EXPECT_EQ(centres,
                  (std::vector<LatLon>{LatLon(2.0, 1.0), LatLon(4.0, 2.0), LatLon(6.0, 3.0), LatLon(8.0, 4.0)}))
            << c.startZoom;
        EXPECT_EQ(finished, 1) << c.startZoom;
        manager.reset();
    }
}

}  // namespace
