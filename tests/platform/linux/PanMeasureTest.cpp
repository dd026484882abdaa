#include "platform/linux/PanMeasure.h"

#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/MapViewState.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/services/MapCollaborators.h"
#include "screens/map/MapWindow.h"
#include "tests/Zava/Map/support/RecordingMapScreen.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace panmeasuretest {
namespace {

using kivplatform::PanMeasure;
using kivplatform::PanMeasureRequest;

constexpr std::int64_t MS = 1000000;

std::optional<PanMeasureRequest> requestOf(const std::map<std::string, std::string>& environment) {
    return PanMeasureRequest::fromEnvironment([&](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
}

TEST(PanMeasureRequestTest, NeedsAPositiveFrameCount) {
    for (const char* frames : {"", "0", "-5", "12x", "many"}) {
        EXPECT_FALSE(requestOf({{"KIV_PAN_MEASURE", frames}})) << frames;
    }
    EXPECT_FALSE(requestOf({}));
    const auto plain = requestOf({{"KIV_PAN_MEASURE", "40"}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->frames, 40u);
    EXPECT_EQ(plain->settleSeconds, PanMeasureRequest::DEFAULT_SETTLE_SECONDS);
    EXPECT_FALSE(plain->benchScene);
    EXPECT_FALSE(plain->mapOnly);
    const auto full = requestOf({{"KIV_PAN_MEASURE", "40"},
                                 {"KIV_PAN_MEASURE_SETTLE", "2"},
                                 {"KIV_PAN_MEASURE_SCENE", "bench"},
                                 {"KIV_PAN_MEASURE_MAP_ONLY", "1"}});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->settleSeconds, 2u);
    EXPECT_TRUE(full->benchScene);
    EXPECT_TRUE(full->mapOnly);
    EXPECT_FALSE(requestOf({{"KIV_PAN_MEASURE", "40"}, {"KIV_PAN_MEASURE_SCENE", "other"}})->benchScene);
}

/// The application as the loop runs it, on a clock the test moves: an update takes 1 ms, a draw drawMs.
class TimedLoop final : public kivplatform::IMainLoopApp {
public:
    explicit TimedLoop(std::int64_t& now) : mNow(now) {}
    double Update() override {
        mNow += 1 * MS;
        return 0.0;
    }
    void Draw() override { mNow += drawMs * MS; }
    void stop() override {}

    std::int64_t drawMs = 20;

private:
    std::int64_t& mNow;
};

/// A 400 x 300 map under a bar, and a measurement of 5 frames after 2 s of settling, on the test's clock.
class PanMeasureTest : public kivtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        map.setPosition(0, 40);
        map.setSize(400, 300);
        manager->addChild(&map);
        overMap.setSize(400, 40);
        manager->addChild(&overMap);
        drawFrame(*manager);
        request.frames = 5;
        request.settleSeconds = 2;
    }

    void TearDown() override {
        manager->removeChild(&overMap);
        manager->removeChild(&map);
        manager.reset();
        GuiTest::TearDown();
    }

    std::unique_ptr<PanMeasure> makeMeasure() {
        PanMeasure::Hooks hooks;
        hooks.mapWindow = [this] { return shown; };
        hooks.hideDialogs = [this] { ++dialogsHidden; };
        hooks.windowHeight = [this] { return manager->height(); };
        hooks.pushEvent = [this](SDL_Event& event) { events.push_back(event); };
        hooks.now = [this] { return now; };
        // The renderer's threads work alongside: the process takes twice the wall time in CPU.
        hooks.processCpu = [this] { return 2 * now; };
        return std::make_unique<PanMeasure>(app, request, std::move(hooks));
    }

    /// One loop pass: the update, the draw and 5 ms of swap and events.
    void pass(PanMeasure& measure) {
        measure.Update();
        measure.Draw();
        now += 5 * MS;
    }

    /// The map shown, then the settle time passed: the next pass presses the button.
    void settle(PanMeasure& measure) {
        pass(measure);
        shown = &map;
        pass(measure);
        now += static_cast<std::int64_t>(request.settleSeconds) * 1000 * MS;
    }

    std::unique_ptr<Gui::WindowManager> manager;
    Gui::MapWindow map;
    Gui::Window overMap;
    std::int64_t now = 0;
    TimedLoop app{now};
    Gui::MapWindow* shown = nullptr;
    std::vector<SDL_Event> events;
    int dialogsHidden = 0;
    PanMeasureRequest request;
};

TEST_F(PanMeasureTest, DragsTheMapBackAndForthAndTimesEachFrameAfterTheWarmUp) {
    request.mapOnly = true;
    const std::unique_ptr<PanMeasure> made = makeMeasure();
    PanMeasure& measure = *made;
    const auto pass = [&] { PanMeasureTest::pass(measure); };

    pass();
    shown = &map;
    for (int i = 0; i < 10; ++i) {
        pass();
    }
    EXPECT_TRUE(events.empty()) << "the map stands for the settle time first";
    now += 2000 * MS;
    pass();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(dialogsHidden, 1);
    EXPECT_TRUE(map.isVisible());
    EXPECT_FALSE(overMap.isVisible()) << "asked for the map alone";
    ASSERT_EQ(events[0].type, SDL_MOUSEBUTTONDOWN);
    const int pressX = map.left() + map.width() / 2;
    const int pressY = manager->height() - 1 - (map.bottom() + map.height() / 2);
    EXPECT_EQ(events[0].button.x, pressX);
    EXPECT_EQ(events[0].button.y, pressY);

    while (!measure.result() && events.size() < 100) {
        pass();
    }
    ASSERT_TRUE(measure.result());
    // A move before each frame after the press's: the warm-up frames and the frames timed.
    const std::size_t moves = PanMeasure::WARM_UP_FRAMES + request.frames;
    ASSERT_EQ(events.size(), 1 + moves + 2);
    for (std::size_t i = 1; i <= moves; ++i) {
        const SDL_Event& motion = events[i];
        ASSERT_EQ(motion.type, SDL_MOUSEMOTION);
        EXPECT_EQ(motion.motion.state, SDL_BUTTON_LMASK);
        const bool out = i % 2 == 1;
        EXPECT_EQ(motion.motion.x, pressX + (out ? PanMeasure::PAN_STEP_X : 0)) << i;
        EXPECT_EQ(motion.motion.y, pressY + (out ? PanMeasure::PAN_STEP_Y : 0)) << i;
    }
    EXPECT_EQ(events[moves + 1].type, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(events[moves + 2].type, SDL_QUIT);

    const PanMeasure::Result& result = *measure.result();
    EXPECT_EQ(result.frames, request.frames);
    EXPECT_DOUBLE_EQ(result.frame, 26.0);
    EXPECT_DOUBLE_EQ(result.draw, 20.0);
    EXPECT_DOUBLE_EQ(result.update, 1.0);
    EXPECT_DOUBLE_EQ(result.rest, 5.0);
    EXPECT_DOUBLE_EQ(result.processCpu, 52.0);
    EXPECT_EQ(result.mapWidth, 400);
    EXPECT_EQ(result.mapHeight, 300);
    EXPECT_TRUE(log.contains(result.text()));
    EXPECT_NE(result.text().find("median frame 26.0 ms"), std::string::npos) << result.text();

    const std::size_t after = events.size();
    pass();
    EXPECT_EQ(events.size(), after) << "nothing more once measured";
}

/// Where a press at the middle of the map is sent, in SDL's window pixels (y down), as the map is laid out now.
SDL_Point mapCentre(const Gui::MapWindow& map, const Gui::WindowManager& manager) {
    const Gui::Point corner = map.absolutePosition();
    return {corner.x + map.width() / 2, manager.height() - 1 - (corner.y - map.height() / 2)};
}

TEST_F(PanMeasureTest, PressesTheMiddleOfTheMapAsItIsLaidOutAtThePressNotAsItWasWhenItShowed) {
    const std::unique_ptr<PanMeasure> measure = makeMeasure();
    pass(*measure);
    shown = &map;
    pass(*measure);
    // The start sizes the window after the map has shown, and a user may resize it while the map stands:
    // laid out again, not yet drawn, so its edges as last drawn are stale.
    map.setPosition(20, 100);
    map.setSize(200, 80);
    now += static_cast<std::int64_t>(request.settleSeconds) * 1000 * MS;
    pass(*measure);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(events[0].button.x, 120);
    EXPECT_EQ(events[0].button.y, manager->height() - 1 - 60);
    pass(*measure);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].motion.x, 120 + PanMeasure::PAN_STEP_X);
    EXPECT_FALSE(log.contains("during the drag")) << "the size measured is the one pressed on";
}

TEST_F(PanMeasureTest, AMapResizedDuringTheDragIsPressedAgainAtItsNewMiddleAndTimedAgainAtItsNewSize) {
    const std::unique_ptr<PanMeasure> measure = makeMeasure();
    settle(*measure);
    pass(*measure);
    ASSERT_EQ(events.size(), 1u) << "the press";
    // Four of the five frames timed at the first size, then the window grows and its frames take longer.
    for (std::uint64_t i = 0; i < PanMeasure::WARM_UP_FRAMES + 4; ++i) {
        pass(*measure);
    }
    ASSERT_FALSE(measure->result());
    map.setPosition(10, 200);
    map.setSize(600, 450);
    app.drawMs = 40;
    const std::size_t beforeResize = events.size();
    pass(*measure);
    const SDL_Point centre = mapCentre(map, *manager);
    // The pass's update moved the pointer before its draw found the new size.
    ASSERT_GE(events.size(), beforeResize + 3);
    EXPECT_EQ(events[beforeResize].type, SDL_MOUSEMOTION);
    EXPECT_EQ(events[beforeResize + 1].type, SDL_MOUSEBUTTONUP);
    const SDL_Event& press = events[beforeResize + 2];
    ASSERT_EQ(press.type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(press.button.x, centre.x);
    EXPECT_EQ(press.button.y, centre.y);
    std::uint64_t passes = 1;
    while (!measure->result() && passes < 100) {
        pass(*measure);
        ++passes;
    }
    ASSERT_TRUE(measure->result());
    ASSERT_EQ(events[beforeResize + 3].type, SDL_MOUSEMOTION);
    for (std::size_t i = beforeResize + 3; i < events.size() && events[i].type == SDL_MOUSEMOTION; ++i) {
        const bool out = (i - beforeResize) % 2 == 1;
        EXPECT_EQ(events[i].motion.x, centre.x + (out ? PanMeasure::PAN_STEP_X : 0)) << i;
        EXPECT_EQ(events[i].motion.y, centre.y + (out ? PanMeasure::PAN_STEP_Y : 0)) << i;
    }
    const PanMeasure::Result& result = *measure->result();
    EXPECT_EQ(result.mapWidth, 600);
    EXPECT_EQ(result.mapHeight, 450);
    EXPECT_EQ(result.frames, request.frames);
    EXPECT_DOUBLE_EQ(result.draw, 40.0) << "no frame of the first size";
    EXPECT_DOUBLE_EQ(result.frame, 46.0);
    EXPECT_EQ(passes, PanMeasure::WARM_UP_FRAMES + request.frames + 1) << "warmed up again at the new size";
    EXPECT_TRUE(log.contains("the map changed size from 400 x 300 to 600 x 450 during the drag"));
    EXPECT_TRUE(log.contains(result.text()));
}

TEST_F(PanMeasureTest, TellsTheNinetiethPercentileAndWhereTheSlowestTenthLostItsTime) {
    request.frames = 20;
    const std::unique_ptr<PanMeasure> measure = makeMeasure();
    settle(*measure);
    pass(*measure);
    // Every tenth draw of the frames timed takes 60 ms instead of 20: the median does not show it.
    std::uint64_t passes = 0;
    while (!measure->result() && passes < 100) {
        app.drawMs = passes >= PanMeasure::WARM_UP_FRAMES && (passes - PanMeasure::WARM_UP_FRAMES) % 10 == 3 ? 60 : 20;
        pass(*measure);
        ++passes;
    }
    ASSERT_TRUE(measure->result());
    const PanMeasure::Result& result = *measure->result();
    EXPECT_DOUBLE_EQ(result.frame, 26.0);
    EXPECT_DOUBLE_EQ(result.frameP90, 66.0);
    EXPECT_DOUBLE_EQ(result.slowDraw, 60.0);
    EXPECT_DOUBLE_EQ(result.slowUpdate, 1.0);
    EXPECT_DOUBLE_EQ(result.slowRest, 5.0);
    EXPECT_NE(result.text().find("90th percentile frame 66.0 ms, the slowest tenth: draw 60.0 ms"), std::string::npos)
        << result.text();
}

TEST_F(PanMeasureTest, InMapBenchsSceneAViewMovedWhileTheMapStandsIsSetBackAndStandsAgain) {
    kivtest::RecordingMapScreen screen(400, 300);
    MapCollaborators collaborators;
    collaborators.screen = &screen;
    collaborators.buildLayers = [](MapManager&) {};
    {
        MapManager view(collaborators);
        view.resize();
        map.setMapManager(&view);
        request.benchScene = true;
        const std::unique_ptr<PanMeasure> measure = makeMeasure();
        pass(*measure);
        shown = &map;
        pass(*measure);
        view.update(0.02);
        EXPECT_DOUBLE_EQ(MapManager::getZoom(), 4.0);
        EXPECT_TRUE(ProductFlags::get(PRODUCT_NOWCAST));

        // The sign-in puts the user's saved position back a second later.
        now += 1000 * MS;
        view.setZoom(6.0);
        view.setCenter(48.5, 4.0);
        pass(*measure);
        EXPECT_TRUE(log.contains("the view left map_bench's scene"));
        view.update(0.02);
        EXPECT_DOUBLE_EQ(MapManager::getZoom(), 4.0);
        EXPECT_NEAR(MapManager::getCenterRef().latitude, 46.0, 1e-9);
        EXPECT_NEAR(MapManager::getCenterRef().longitude, 10.0, 1e-9);

        // The settle time counts again from there: not yet at the first start's end, then the press.
        now += 1500 * MS;
        pass(*measure);
        EXPECT_TRUE(events.empty()) << "the map stands the whole settle time in the scene measured";
        now += 1000 * MS;
        pass(*measure);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, SDL_MOUSEBUTTONDOWN);
        map.setMapManager(nullptr);
    }
    // The view and the products are process-wide: the next test starts from their defaults.
    MapViewState::reset();
    ProductFlags::reset();
    destroyCoverageTileGrid();
}

}  // namespace
}  // namespace panmeasuretest
