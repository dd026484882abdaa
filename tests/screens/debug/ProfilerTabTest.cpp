#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/profiler/Profiler.h"
#include "screens/debug/ProfilerTab.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace profilertabtest {
namespace {

using Gui::Private::ProfilerTab;

/// The profiler page filling most of a small screen, with a profiler of its own as the process-wide one.
class ProfilerTabTest : public kivtest::GuiTest {
protected:
    ProfilerTabTest() : GuiTest(320, 240) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        profiler.emplace();
        frameProfiler = &*profiler;
        page.emplace();
        page->setPosition(0, 200);
        page->setSize(320, 150);
        manager->addChild(&*page);
        driver.emplace(*manager);
    }

    void TearDown() override {
        // The manager holds a plain pointer to the page, so it lets go of its children before the
        // page is destroyed. The driver works on the manager and goes before both.
        driver.reset();
        manager->removeAllChildren();
        page.reset();
        frameProfiler = nullptr;
        profiler.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    /// A tree of fixed times: a 16 ms frame of which drawing took 10 ms, 6 of them the map.
    void fixedTree() {
        ProfilerNode& root = profiler->root();
        // draw stays in use after Update is added, so child() must leave existing nodes where they
        // are. The single commit on the root at the end covers the children's times too.
        ProfilerNode& draw = root.child("Draw");
        root.child("Update").addTime(0.002);
        draw.addTime(0.010);
        draw.child("Map").addTime(0.006);
        root.addTime(0.016);
        root.commit();
    }

    std::vector<std::string> lines() { return page->getLines().getItems(); }

    /// Picks the list line through the list, as a click on it does.
    void pick(int index) { page->getLines().setSelectedIndex(index, true, true); }

    std::unique_ptr<Gui::WindowManager> manager;
    std::optional<Profiler> profiler;
    std::optional<ProfilerTab> page;
    std::optional<kivtest::GuiDriver> driver;
};

TEST_F(ProfilerTabTest, TheFirstFramesCountTheEmptyRingEntriesAsZero) {
    // The rate is 10 entries divided by the sum of their durations, unused ones counting as 0: 10
    // / 0.02 = 500. After two more frames the sum is 0.02 + 0.03 + 0.05 = 0.10, which gives 100.
    page->update(0.02);
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines()[0].rfind("FPS: 500.000000 (AP", 0), 0u) << lines()[0];
    page->getAutoRefresh().setChecked(false, false);
    page->update(0.03);
    pick(1);
    page->update(0.05);
    EXPECT_EQ(lines()[0].rfind("FPS: 100.000000", 0), 0u) << "10 divided by the three durations: " << lines()[0];
}

TEST_F(ProfilerTabTest, ShowsTheTreeCollapsedThenExpandedByAPick) {
    fixedTree();
    page->update(0.02);
    EXPECT_EQ(lines(), (std::vector<std::string>{lines()[0], "+Profiler Frame: 16.000000 ms", "DrawCalls: 0",
                                                 "MVP access: 0 / 0 cached", "Blend switches: 0 / 0 cached",
                                                 "Shader switches: 0 / 0 cached"}));
    pick(1);
    page->update(0.02);
    EXPECT_EQ(lines()[1], "-Profiler Frame: 16.000000 ms");
    EXPECT_EQ(lines()[2], "    +Draw: 10.000000 ms");
    EXPECT_EQ(lines()[3], "      Update: 2.000000 ms");
    // The part of the frame no direct child accounts for: 16 - 10 - 2 = 4 ms. Map does not enter
    // into it, as its 6 ms lie inside Draw.
    EXPECT_EQ(lines()[4], "      Unmeasured: 4.000000 ms");
    pick(1);
    page->update(0.02);
    EXPECT_EQ(lines()[1], "+Profiler Frame: 16.000000 ms");
    EXPECT_EQ(lines()[2], "DrawCalls: 0");
}

TEST_F(ProfilerTabTest, TheSortOrderListsChildrenByTimeLongestFirst) {
    ProfilerNode& root = profiler->root();
    root.child("Alpha").addTime(0.001);
    root.child("Beta").addTime(0.005);
    root.addTime(0.010);
    root.commit();
    root.setExpanded(true);
    page->getSortOrder().setSelectedIndex(2, false);
    page->update(0.02);
    EXPECT_EQ(lines()[2], "      Beta: 5.000000 ms");
    EXPECT_EQ(lines()[3], "      Alpha: 1.000000 ms");
}

TEST_F(ProfilerTabTest, PicksOfTheRateTheStatisticsOrAfterClearChangeNothing) {
    fixedTree();
    page->update(0.02);
    const std::vector<std::string> before = lines();
    pick(0);
    pick(static_cast<int>(before.size()) - 1);
    page->getAutoRefresh().setChecked(false, false);
    // Longer than the auto refresh interval, so a refresh would show: the rate would drop from 500
    // to 10 / 0.22, about 45.5.
    page->update(0.2);
    EXPECT_FALSE(profiler->root().isExpanded());
    EXPECT_EQ(lines(), before) << "no refresh without auto refresh or a pick";

    page->clear();
    EXPECT_FALSE(profiler->root().hasChildren());
    pick(1);
    page->update(0.02);
    EXPECT_FALSE(profiler->root().isExpanded()) << "the nodes the lines showed are gone";
    EXPECT_EQ(lines(), before) << "the lines stay until the next refresh";
}

TEST_F(ProfilerTabTest, AutoRefreshRunsAfterATenthOfASecond) {
    page->update(0.02);
    fixedTree();
    // Even with the first 0.02 s counted, just 0.07 s have gone by, so the old line of the empty
    // tree stays. The next 0.06 s pass the tenth of a second.
    page->update(0.05);
    EXPECT_EQ(lines()[1].rfind("  Profiler Frame: 0.", 0), 0u) << lines()[1];
    page->update(0.06);
    EXPECT_EQ(lines()[1], "+Profiler Frame: 16.000000 ms");
}

TEST_F(ProfilerTabTest, WithoutAProfilerOnlyTheRateAndTheStatisticsShow) {
    frameProfiler = nullptr;
    page->update(0.02);
    ASSERT_EQ(lines().size(), 5u);
    EXPECT_EQ(lines()[1], "DrawCalls: 0");
    pick(1);
    page->clear();
    page->update(0.02);
    EXPECT_EQ(lines().size(), 5u);
}

TEST_F(ProfilerTabTest, ClearIsAButtonAndTheControlsSitBelowThePage) {
    fixedTree();
    drawFrame(*manager);
    ASSERT_TRUE(profiler->root().hasChildren());
    const Gui::Window* clear = nullptr;
    for (const Gui::Window* child : page->children()) {
        if (child->className() == "TextButton") {
            clear = child;
        }
    }
    ASSERT_NE(clear, nullptr);
    EXPECT_LT(clear->top(), page->bottom()) << "in the band below the page";
    const Gui::Bounds b = clear->getBounds();
    driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
    EXPECT_FALSE(profiler->root().hasChildren());
}

class ProfilerPageRender : public kivtest::GuiTest {
protected:
    ProfilerPageRender() : GuiTest(320, 200) {}
};

TEST_F(ProfilerPageRender, AFixedTree) {
    auto manager = makeManager();
    Profiler fixed;
    ProfilerNode& root = fixed.root();
    root.child("Draw").addTime(0.010);
    root.child("Draw").child("Map").addTime(0.006);
    root.child("Update").addTime(0.002);
    root.addTime(0.016);
    root.commit();
    root.setExpanded(true);
    frameProfiler = &fixed;
    {
        // The page lives in an inner block so that it is gone before frameProfiler is reset and
        // the profiler destroyed; the manager drops its pointer to the page just before.
        ProfilerTab page;
        page.setPosition(4, 196);
        page.setSize(312, 150);
        page.getAutoRefresh().setChecked(false, false);
        manager->addChild(&page);
        drawFrame(*manager, 1.0 / 60.0);
        drawFrame(*manager, 1.0 / 60.0);
        kivtest::expectRendering(target(), "debug-profiler-page", {4, 0.002});
        manager->removeAllChildren();
    }
    frameProfiler = nullptr;
}

}  // namespace
}  // namespace profilertabtest
