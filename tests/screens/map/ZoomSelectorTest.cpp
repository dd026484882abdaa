/*
 * Drives a zoom selector with clicks and drags and reads back, from the recorded delegate calls,
 * which levels it asked for; two further tests compare its compact and full forms with reference
 * renderings. The selector is a child of a plain window manager, and a frame is drawn before any
 * pointer input so that its parts are laid out. Screen y grows upwards, so dragging up raises the
 * zoom.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/map/ZoomSelector.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RecordingUsageEvents.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class ZoomSelectorTest : public kivtest::GuiTest {
protected:
    ZoomSelectorTest() : GuiTest(200, 400) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        zoom = std::make_unique<Gui::ZoomSelector>(0.0, 12.0, 1.0);
        zoom->setPosition(20, 380);
        manager->addChild(zoom.get());
        // Drops the calls made while setting up, so a test sees only its own.
        delegate.clear();
    }
    void TearDown() override {
        zoom.reset();
        manager.reset();
        GuiTest::TearDown();
    }
    Calls callsOf(const std::string& operation) const {
        Calls found;
        for (const std::string& call : delegate.calls()) {
            // The bracket is part of the match, so an operation whose name merely begins with the
            // same letters is left out.
            if (call.rfind(operation + "(", 0) == 0) {
                found.push_back(call);
            }
        }
        return found;
    }
    static Gui::Point centreOf(const Gui::Window& window) {
        return {window.left() + window.width() / 2, window.top() - window.height() / 2};
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::ZoomSelector> zoom;
};

TEST_F(ZoomSelectorTest, BelowFourButtonsTheSelectorIsCompactAndNeverTallerThanItsMaximum) {
    const int button = mmToPx(7.0);
    struct Case {
        int available;
        bool compact;
        int height;
    };
    const int m = zoom->getMargin();
    // Four button heights are the limit: one pixel less gives the compact form of two buttons and
    // three margins, exactly four are used in full, and 60 mm is held at the maximum of 38.8 mm.
    for (const Case& c : {Case{4 * button - 1, true, 3 * m + 2 * button}, Case{4 * button, false, 4 * button},
                          Case{mmToPx(60.0), false, mmToPx(38.8)}}) {
        SCOPED_TRACE(c.available);
        zoom->setAvailableHeight(c.available);
        EXPECT_EQ(zoom->isCompact(), c.compact);
        EXPECT_EQ(zoom->preferredHeight(), c.height);
        zoom->layout();
        EXPECT_EQ(zoom->height(), c.height);
        EXPECT_EQ(zoom->width(), zoom->selectorWidth());
    }
    EXPECT_EQ(zoom->maximumHeight(), mmToPx(38.8));
    EXPECT_EQ(zoom->selectorWidth(), button + 2 * m);
}

TEST_F(ZoomSelectorTest, EachButtonStepsOneLevelAndPlusAtTheTopStillSetsTwelve) {
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    const Gui::Point plus = centreOf(zoom->getUpButton());
    const Gui::Point minus = centreOf(zoom->getDownButton());
    driver.click(plus.x, plus.y);
    driver.click(minus.x, minus.y);
    driver.click(minus.x, minus.y);
    // The first click gives 7, so the selector stood at 6 before it.
    EXPECT_EQ(callsOf("SetZoom"),
              (Calls{"SetZoom(7, false, false)", "SetZoom(6, false, false)", "SetZoom(5, false, false)"}));
    // setValue takes a fraction of the range, so 1.0 is level 12. Plus cannot go higher from
    // there, yet the click is still reported.
    zoom->setValue(1.0, false);
    delegate.clear();
    driver.click(plus.x, plus.y);
    EXPECT_EQ(callsOf("SetZoom"), (Calls{"SetZoom(12, false, false)"}));
    ASSERT_GE(usageEvents->events().size(), 4u);
    EXPECT_EQ(usageEvents->events().front().id, 11);
}

TEST_F(ZoomSelectorTest, ADragEndingOutsideReportsTheFinalZoomAndThenTheEnd) {
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    const int x = zoom->left() + zoom->width() / 2;
    // thumbTop() is an offset from the selector's top, and half the thumb's size further down is
    // its centre.
    const int thumbY = zoom->top() + zoom->thumbTop() - zoom->thumbSize() / 2;
    driver.press(x, thumbY);
    driver.dragTo(x, thumbY + 10);
    // Far outside the 200 by 400 screen: the drag keeps its hold on the selector, and the level
    // stops at 12.
    driver.dragTo(x + 300, thumbY + 2000);
    driver.release(x + 300, thumbY + 2000);
    const Calls calls = delegate.calls();
    // Keeps the unsigned size() - 2 below from wrapping round.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "SetZoom(12, false, false)");
    EXPECT_EQ(calls.back(), "ZoomChangeEnded()");
    EXPECT_EQ(usageEvents->events().back().id, 12);
}

TEST_F(ZoomSelectorTest, ACompactSelectorCannotBeDragged) {
    // 20 mm is less than four buttons of 7 mm, so the selector turns compact.
    zoom->setAvailableHeight(mmToPx(20.0));
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    const int x = zoom->left() + zoom->width() / 2;
    const int middle = zoom->top() - zoom->height() / 2;
    driver.press(x, middle);
    driver.dragTo(x, middle + 100);
    EXPECT_TRUE(callsOf("SetZoom").empty());
    driver.release(x, middle + 100);
}

}  // namespace

namespace {

class ZoomSelectorRenderTest : public kivtest::GuiTest {
protected:
    ZoomSelectorRenderTest() : GuiTest(48, 160) {}

    void render(int availableHeight, const std::string& caseName) {
        auto manager = makeManager();
        Gui::ZoomSelector zoom(0.0, 12.0, 1.0);
        zoom.setAvailableHeight(availableHeight);
        // Takes a level, unlike setValue: 9 of 12 is three quarters of the range.
        zoom.setValueFromRange(9.0, false);
        zoom.setPosition(4, 156);
        manager->addChild(&zoom);
        drawFrame(*manager);
        kivtest::expectRendering(target(), caseName, {4, 0.003});
    }
};

TEST_F(ZoomSelectorRenderTest, Compact) {
    render(mmToPx(20.0), "zoom-compact");
}

TEST_F(ZoomSelectorRenderTest, Full) {
    render(mmToPx(60.0), "zoom-full");
}

}  // namespace
