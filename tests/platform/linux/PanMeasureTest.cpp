#include "platform/linux/PanMeasure.h"

#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/map/MapWindow.h"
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

/// The application as the loop runs it, on a clock the test moves: an update takes 1 ms, a draw 20 ms.
class TimedLoop final : public kivplatform::IMainLoopApp {
public:
    explicit TimedLoop(std::int64_t& now) : mNow(now) {}
    double Update() override {
        mNow += 1 * MS;
        return 0.0;
    }
    void Draw() override { mNow += 20 * MS; }
    void stop() override {}

private:
    std::int64_t& mNow;
};

class PanMeasureTest : public kivtest::GuiTest {};

TEST_F(PanMeasureTest, DragsTheMapBackAndForthAndTimesEachFrameAfterTheWarmUp) {
    std::unique_ptr<Gui::WindowManager> manager = makeManager();
    Gui::MapWindow map;
    map.setPosition(0, 40);
    map.setSize(400, 300);
    manager->addChild(&map);
    Gui::Window overMap;
    overMap.setSize(400, 40);
    manager->addChild(&overMap);
    drawFrame(*manager);

    std::int64_t now = 0;
    TimedLoop app(now);
    Gui::MapWindow* shown = nullptr;
    std::vector<SDL_Event> events;
    int dialogsHidden = 0;
    PanMeasureRequest request;
    request.frames = 5;
    request.settleSeconds = 2;
    request.mapOnly = true;
    PanMeasure::Hooks hooks;
    hooks.mapWindow = [&shown] { return shown; };
    hooks.hideDialogs = [&dialogsHidden] { ++dialogsHidden; };
    hooks.windowHeight = [&manager] { return manager->height(); };
    hooks.pushEvent = [&events](SDL_Event& event) { events.push_back(event); };
    hooks.now = [&now] { return now; };
    // The renderer's threads work alongside: the process takes twice the wall time in CPU.
    hooks.processCpu = [&now] { return 2 * now; };
    PanMeasure measure(app, request, std::move(hooks));
    // One loop pass: the update, the draw and 5 ms of swap and events.
    const auto pass = [&] {
        measure.Update();
        measure.Draw();
        now += 5 * MS;
    };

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
    manager->removeChild(&overMap);
    manager->removeChild(&map);
}

}  // namespace
}  // namespace panmeasuretest
