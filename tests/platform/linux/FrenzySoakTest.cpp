/*
 * Checks that a frenzy soak takes its seed and step count from environment values, waits for a
 * window tree, ends after its steps and repeats itself for the same seed. The request test reads
 * from a map in place of the process environment. The soak tests put a FrenzySoak around a
 * TreeLoop, which passes updates on to the window manager, and watch the run through an action
 * added to that manager.
 */
#include "platform/linux/FrenzySoak.h"

#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace frenzysoaktest {
namespace {

using kivplatform::FrenzySoak;
using kivplatform::FrenzySoakRequest;

std::optional<FrenzySoakRequest> requestOf(const std::map<std::string, std::string>& environment) {
    // A missing name gives null, as getenv does, which keeps it apart from a name with an empty
    // value. The returned pointer belongs to the map, which outlives the call.
    return FrenzySoakRequest::fromEnvironment([&](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
}

TEST(FrenzySoakRequestTest, NeedsANumericSeed) {
    EXPECT_FALSE(requestOf({}));
    EXPECT_FALSE(requestOf({{"KIV_FRENZY_SEED", ""}}));
    EXPECT_FALSE(requestOf({{"KIV_FRENZY_SEED", "12x"}}));
    EXPECT_FALSE(requestOf({{"KIV_FRENZY_SEED", "-3"}}));
    const auto plain = requestOf({{"KIV_FRENZY_SEED", "42"}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->seed, 42u);
    EXPECT_EQ(plain->steps, FrenzySoakRequest::DEFAULT_STEPS);
    const auto bounded = requestOf({{"KIV_FRENZY_SEED", "7"}, {"KIV_FRENZY_STEPS", "300"}});
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->steps, 300u);
    // A bad step count falls back to the default, whereas a bad seed refuses the whole request.
    EXPECT_EQ(requestOf({{"KIV_FRENZY_SEED", "7"}, {"KIV_FRENZY_STEPS", "many"}})->steps,
              FrenzySoakRequest::DEFAULT_STEPS);
}

/// The application as the loop runs it: each update is a frame update of the window tree.
class TreeLoop final : public kivplatform::IMainLoopApp {
public:
    // Refers to the caller's pointer instead of copying it, so a tree set after construction is
    // seen at the next update.
    explicit TreeLoop(Gui::WindowManager*& manager) : mManager(manager) {}
    double Update() override {
        if (mManager != nullptr) {
            mManager->update(0.016);
        }
        return 0.0;
    }
    void Draw() override {}
    void stop() override {}

private:
    Gui::WindowManager*& mManager;
};

class FrenzySoakTest : public kivtest::GuiTest {};

TEST_F(FrenzySoakTest, StartsWithTheTreeLogsTheSeedAndStopsAfterItsSteps) {
    std::unique_ptr<Gui::WindowManager> manager = makeManager();
    Gui::WindowManager* tree = nullptr;
    TreeLoop app(tree);
    int runs = 0;
    manager->addFrenzyAction([&runs] { ++runs; }, 1000000);
    FrenzySoakRequest request;
    request.seed = 1234;
    request.steps = 5;
    FrenzySoak soak(app, request, [&tree] { return tree; });

    soak.Update();
    EXPECT_FALSE(soak.isStarted()) << "no window tree yet";
    tree = manager.get();
    soak.Update();
    ASSERT_TRUE(soak.isStarted());
    EXPECT_TRUE(manager->isFrenzyMode());
    EXPECT_TRUE(log.contains("Frenzy soak: seed 1234, 5 steps"));
    // The limit of 10 makes a soak that never ends fail the test instead of hanging it.
    for (int i = 0; i < 10 && !soak.isEnded(); ++i) {
        soak.Update();
    }
    EXPECT_TRUE(soak.isEnded());
    EXPECT_FALSE(manager->isFrenzyMode());
    // The action ran once for each of the 5 steps, and the update without a tree used up none of
    // them.
    EXPECT_EQ(runs, 5);
    EXPECT_TRUE(log.contains("Frenzy soak: ended after 5 steps"));
    soak.Update();
    EXPECT_EQ(runs, 5);
}

TEST_F(FrenzySoakTest, TheSeedMakesTheRunRepeatable) {
    // Each call builds its own manager and soak, so the seed is the only input that differs
    // between runs.
    const auto pointsOf = [this](std::uint32_t seed) {
        std::unique_ptr<Gui::WindowManager> manager = makeManager();
        Gui::WindowManager* tree = manager.get();
        TreeLoop app(tree);
        std::vector<int> draws;
        // Draws from the manager's random source and from std::rand, so both must follow the seed
        // for two runs to agree.
        manager->addFrenzyAction([&] { draws.push_back(manager->frenzyRandomX()); draws.push_back(std::rand()); }, 1000000);
        FrenzySoakRequest request;
        request.seed = seed;
        request.steps = 20;
        FrenzySoak soak(app, request, [&tree] { return tree; });
        // 30 updates are more than the 20 steps, so the soak ends by itself; 20 steps with two
        // draws each give the 40 values expected below.
        for (int i = 0; i < 30; ++i) {
            soak.Update();
        }
        return draws;
    };
    const std::vector<int> first = pointsOf(99);
    EXPECT_EQ(first.size(), 40u);
    EXPECT_EQ(pointsOf(99), first);
    EXPECT_NE(pointsOf(100), first);
}

}  // namespace
}  // namespace frenzysoaktest
