/*
 * Drives the map operations of GuiManagerBase over simulated frames: zooming, centring, animation,
 * product data events and the stop of playback when the focus is lost. Requests such as a centre
 * or a product event are only stored when they are made and take effect in a later update, so most
 * tests alternate a call with update and then read the state of the shared MapManager. Product
 * events also arrive from other threads, while update runs on the test's own thread.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/MapProductTable.h"
#include "screens/map/TimeBar.h"
#include "screens/map/ZavaWindowManager.h"
#include "flightplan/geodesy/LatLon.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using kivtest::TestController;

// Adds a started controller, a frame loop and access to the map to the shared fixture. The map is
// reached through a process-wide instance, so its state belongs to no single test object and the
// tests set the zoom, centre or product states they depend on.
class GuiManagerBaseMapOpsTest : public kivtest::ControllerFixture {
protected:
    // Attaches windows first, then the map, then lays out and runs one frame, so that start-up
    // work is done before a test begins. The reference stays valid until the fixture resets its
    // controller.
    TestController& start() {
        TestController& made = makeWithWindows();
        made.InitMapAndServices(&services.airac);
        layOut();
        made.update(0.1);
        return made;
    }

    /// Runs frames until the condition holds or a generous number of frames has passed.
    template <typename Condition>
    bool runFramesUntil(Condition condition) {
        // The condition is tested before each frame, so nothing runs if it already holds. The
        // limit is 400 frames of 0.05 s, or 20 simulated seconds; a stuck animation then ends as a
        // failed assertion and not as an endless loop. The condition is evaluated once more on
        // return, so the last frame counts too.
        for (int frame = 0; frame < 400 && !condition(); ++frame) {
            controller->update(0.05);
        }
        return condition();
    }

    // Dereferences the instance without a null check, so it is meant for use after start().
    static MapManager& map() { return *MapManager::getInstance(); }

    // Builds the union of the reload flags that the given products raise. An id is used directly
    // as an index into the product table and is not range-checked. Products that share a flag, or
    // a repeated id, only set the same flag again.
    static ReloadFlags flagsOf(const std::vector<unsigned>& productIds) {
        ReloadFlags flags{};
        for (const unsigned id : productIds) {
            const ProductRow& row = MapProductTable::productRows()[id];
            for (unsigned i = 0; i < row.changeCount; ++i) {
                flags[row.changes[i]] = true;
            }
        }
        return flags;
    }
};

TEST_F(GuiManagerBaseMapOpsTest, ZoomingInLowersTheLevelByOneAndStaysWithinTheRange) {
    struct Case {
        double from;
        bool in;
        double expected;
    };
    // Zooming in subtracts one level and zooming out adds one, kept within 0 to 12. From 0.5,
    // zooming in would give -0.5 and is held at 0; from 12, zooming out stays at 12.
    const std::array<Case, 5> cases{{{5.0, true, 4.0}, {5.0, false, 6.0}, {0.0, true, 0.0}, {12.0, false, 12.0},
                                     {0.5, true, 0.0}}};
    TestController& made = start();

    for (const Case& item : cases) {
        made.SetZoom(item.from, false, true);
        if (item.in) {
            made.ZoomInAt(100.0, 80.0);
        } else {
            made.ZoomOutAt(100.0, 80.0);
        }
        EXPECT_DOUBLE_EQ(made.getZoomLevel(), item.expected) << "from " << item.from << (item.in ? " in" : " out");
        // Zooming about a screen point also moves the centre. A division by a zero scale at the
        // ends of the range would show up here as NaN or infinity even though the level itself is
        // right.
        EXPECT_TRUE(std::isfinite(MapManager::getCenterRef().latitude));
        EXPECT_TRUE(std::isfinite(MapManager::getCenterRef().longitude));
    }
}

TEST_F(GuiManagerBaseMapOpsTest, CentringRequestsTheCentreForTheNextMapUpdate) {
    TestController& made = start();

    // No frame is run after this call, because the next map update would take over the pending
    // centre and the checks below need to see it still waiting.
    made.CenterMapOn(60.3, 24.9);

    ASSERT_TRUE(map().hasPendingCenter());
    EXPECT_DOUBLE_EQ(map().getPendingCenter().latitude, 60.3);
    EXPECT_DOUBLE_EQ(map().getPendingCenter().longitude, 24.9);
}

TEST_F(GuiManagerBaseMapOpsTest, AnimatingToAPointEndsThereAtTheAskedZoom) {
    TestController& made = start();
    made.SetZoom(6.0, false, true);
    const LatLon target(50.0, 10.0);

    made.AnimateMapTo(target, 3.0, true);

    // Position and zoom have to reach the target in the same frame, so the condition covers all
    // three values. On failure the message prints where the map stopped.
    ASSERT_TRUE(runFramesUntil([&] {
        const LatLon& centre = MapManager::getCenterRef();
        return std::abs(centre.latitude - 50.0) < 1e-6 && std::abs(centre.longitude - 10.0) < 1e-6 &&
               std::abs(MapManager::getZoom() - 3.0) < 1e-6;
    })) << MapManager::getCenterRef().latitude << " " << MapManager::getCenterRef().longitude << " "
        << MapManager::getZoom();
}

TEST_F(GuiManagerBaseMapOpsTest, AnimatingAlongAPathCallsTheFinishedCallableAtTheTarget) {
    TestController& made = start();
    bool finished = false;

    // The callable holds a reference to the local flag and runs from inside update. The frames are
    // run in this scope, so the flag is still alive when it is set, and the centre is checked
    // right after that frame.
    made.AnimateMapPath(LatLon(61.0, 25.0), true, [&finished] { finished = true; });

    ASSERT_TRUE(runFramesUntil([&] { return finished; }));
    EXPECT_NEAR(MapManager::getCenterRef().latitude, 61.0, 1e-6);
    EXPECT_NEAR(MapManager::getCenterRef().longitude, 25.0, 1e-6);
}

TEST_F(GuiManagerBaseMapOpsTest, RefreshingTheLayersStopsARunningAnimation) {
    TestController& made = start();
    // Centres the map on 0, 0 and lets one frame apply it, giving a known place to compare with
    // after the animation is stopped.
    made.CenterMapOn(0.0, 0.0);
    made.update(0.05);

    // The animation gets an empty callable, and no frame runs before the refresh. If the refresh
    // left the animation running, the two frames below would move the centre towards 40, 40.
    made.AnimateMapPath(LatLon(40.0, 40.0), true, {});
    made.RefreshMapLayers();
    made.update(0.05);
    made.update(0.05);

    EXPECT_NEAR(MapManager::getCenterRef().latitude, 0.0, 1e-9);
    EXPECT_NEAR(MapManager::getCenterRef().longitude, 0.0, 1e-9);
}

TEST_F(GuiManagerBaseMapOpsTest, ProductDataFromWeatherThreadsReachesTheMapOncePerFrame) {
    const std::vector<unsigned> ids{0, 1, 8, 9};
    std::vector<kivtest::FakeProduct*> products;
    for (const unsigned id : ids) {
        products.push_back(&services.weather.add(static_cast<std::int32_t>(id)));
    }
    TestController& made = start();
    // Switched on, their reload flags are served and cleared by every map update.
    for (const unsigned id : ids) {
        map().setProductState(id, true);
    }
    made.update(0.01);
    const ReloadFlags posted = flagsOf(ids);
    // The later checks prove something only if the flags are clear before posting. A flag that was
    // already set would look like a delivered event.
    for (std::size_t i = 0; i < posted.size(); ++i) {
        ASSERT_FALSE(posted[i] && map().getReloadFlags()[i]) << "flag " << i << " before posting";
    }

    // Counts the threads that are still posting. It is atomic because the threads decrease it
    // while the frame loop reads it. The four threads post 200 times each, 800 notifications in
    // all.
    std::atomic<int> running{static_cast<int>(products.size())};
    std::vector<std::thread> threads;
    for (kivtest::FakeProduct* product : products) {
        // The product pointer is captured by value since the loop variable changes with each pass;
        // the counter is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([product, &running] {
            for (int i = 0; i < 200; ++i) {
                product->notifyObservers();
            }
            --running;
        });
    }
    // Frames run while the weather threads post.
    while (running.load() > 0) {
        made.update(0.01);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The frames above may have served every post already; one more round is left for the next frame.
    made.update(0.01);
    // This round is posted and joined with no frame in between, so its events are certain to be
    // waiting when the next update starts.
    std::vector<std::thread> lastRound;
    for (kivtest::FakeProduct* product : products) {
        lastRound.emplace_back([product] { product->notifyObservers(); });
    }
    for (std::thread& thread : lastRound) {
        thread.join();
    }

    made.update(0.01);
    for (std::size_t i = 0; i < posted.size(); ++i) {
        // Reads as an implication: a flag has to be set only if one of the posting products raises
        // it. Flags of other products are ignored.
        EXPECT_TRUE(!posted[i] || map().getReloadFlags()[i]) << "flag " << i << " after the drain";
    }
    // Drained once: the next frame serves the flags and nothing sets them again.
    made.update(0.01);
    for (std::size_t i = 0; i < posted.size(); ++i) {
        EXPECT_FALSE(posted[i] && map().getReloadFlags()[i]) << "flag " << i << " a frame later";
    }
}

TEST_F(GuiManagerBaseMapOpsTest, WithoutAMapTheDataEventsAreLoggedAndLeftAlone) {
    TestController& made = makeWithWindows();
    layOut();
    // Queues an event with windows present but without InitMapAndServices, so the frame that
    // drains the queue finds no map. It has to log that and carry on.
    made.queueProductEvent(3);

    made.update(0.1);

    EXPECT_TRUE(log.contains("mMapManager is nullptr in tryPerformDataEvent"));
}

}  // namespace

namespace {

TEST_F(GuiManagerBaseMapOpsTest, LosingTheFocusStopsTheObservationPlayback) {
    TestController& made = start();
    auto& slider = made.getWindowManager()->getTimeBar().getObservationsSlider();
    // Claims data for any time asked, so that playback is not held back by gaps in the data.
    slider.setDataQuery([](std::int64_t) { return true; });
    // Radar shown and data at every point: the slider selects and plays.
    slider.update(0.1);
    slider.setMode(0);
    slider.updateValidity(0, true);
    slider.update(0.1);
    slider.updateControls();
    Gui::PointerEvent click(1, 0, 0, false, 0);
    slider.getPlayButton().onClick(click);
    // Playback has to be running before the focus is lost; otherwise the final check would pass
    // without testing anything.
    ASSERT_TRUE(slider.isPlaying());
    made.onFocusLost();
    EXPECT_FALSE(slider.isPlaying());
}

}  // namespace
