/*
 * Feeds plans and clip boxes to a FlightPlanRenderer and judges it by the number of floats in
 * copyVertices. What the setters are given shows up there only after prepare. One test changes the
 * step held in RouteStepParameters, another calls the setters on a second thread while the first
 * goes on preparing.
 */
#include "Zava/Map/Route/FlightPlanRenderer.h"

#include "Zava/Map/Route/RouteStepParameters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

const LatLonBox VIEW{-60.0, -60.0, 60.0, 60.0};
const LatLonBox NO_CLIP{0.0, 0.0, 0.0, 0.0};

TEST(FlightPlanRendererTest, PointsAndBoxesTakeEffectAtTheNextPreparation) {
    FlightPlanRenderer renderer;
    renderer.resetPoints();
    renderer.setPoints({{0.0, 0.0}, {0.0, 0.5}, {0.5, 0.5}});
    EXPECT_TRUE(renderer.copyVertices().empty());
    renderer.setClipBoxes(VIEW, NO_CLIP, NO_CLIP);
    renderer.prepare();
    // Three points make two legs of half a degree, each drawn as one piece of two points with two
    // floats: 2 * 2 * 2 = 8.
    EXPECT_EQ(renderer.copyVertices().size(), 8u);

    renderer.setPoints({{0.0, 0.0}, {0.0, 0.5}});
    renderer.prepare();
    EXPECT_EQ(renderer.copyVertices().size(), 4u);

    renderer.setClipBoxes({40.0, 40.0, 50.0, 50.0}, NO_CLIP, NO_CLIP);
    renderer.prepare();
    EXPECT_TRUE(renderer.copyVertices().empty());
}

TEST(FlightPlanRendererTest, MarkChangedRebuildsWithTheCurrentStep) {
    RouteStepParameters::reset();
    FlightPlanRenderer renderer;
    renderer.setPoints({{0.0, 0.0}, {0.0, 20.0}});
    renderer.setClipBoxes(VIEW, NO_CLIP, NO_CLIP);
    renderer.prepare();
    const std::size_t coarse = renderer.copyVertices().size();
    // A tenth of the start value 0.0125 cuts the leg into about ten times as many pieces; asking
    // for five times leaves room for rounding. Until markChanged the old vertices stay.
    RouteStepParameters::setRouteDegreesPerPixel(0.00125);
    renderer.prepare();
    EXPECT_EQ(renderer.copyVertices().size(), coarse);
    renderer.markChanged();
    renderer.prepare();
    EXPECT_GT(renderer.copyVertices().size(), coarse * 5);
    RouteStepParameters::reset();
}

TEST(FlightPlanRendererTest, PlansSwappedFromAnotherThreadWhilePreparingLeaveAWholeGeometry) {
    FlightPlanRenderer renderer;
    renderer.setClipBoxes(VIEW, NO_CLIP, NO_CLIP);
    const std::vector<LatLon> shortPlan{{0.0, 0.0}, {0.0, 0.5}};
    const std::vector<LatLon> longPlan{{0.0, 0.0}, {0.0, 0.5}, {0.5, 0.5}, {0.5, 0.0}};
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread feeder([&] {
        for (int i = 0; !stop.load(); ++i) {
            renderer.setPoints(i % 2 == 0 ? shortPlan : longPlan);
            renderer.setClipBoxes(VIEW, NO_CLIP, NO_CLIP);
            swaps.fetch_add(1);
        }
    });
    // Frames go on until the feeder has swapped plenty of plans under them.
    for (int frame = 0; frame < 2000 || (swaps.load() < 1000 && frame < 10000000); ++frame) {
        renderer.prepare();
        const std::size_t size = renderer.copyVertices().size();
        // The short plan gives 4 floats, the long one with its three legs 12, and 0 stands for a
        // frame before the first plan.
        EXPECT_TRUE(size == 0 || size == 4 || size == 12) << size;
    }
    stop = true;
    feeder.join();
    renderer.prepare();
    const std::size_t size = renderer.copyVertices().size();
    EXPECT_TRUE(size == 4 || size == 12);
}

}  // namespace
