#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Graphics/GUI/Components/FloatingWindow.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// A 320 x 200 screen over a map 200 px high at half a degree per pixel from
/// (0, 0) at the lower-left corner. The pointer is 15 px wide (half 7), gap and edge margin 8 px.
class FloatingWindowTest : public kivtest::GuiTest {
protected:
    FloatingWindowTest() : GuiTest(320, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        projection.setScreenHeight(200);
        Zava::setMapProjection(&projection);
        manager = makeManager();
        popup = std::make_unique<Gui::FloatingWindow>();
        manager->addChild(popup.get());
    }

    void TearDown() override {
        popup.reset();
        manager.reset();
        Zava::setMapProjection(nullptr);
        GuiTest::TearDown();
    }

    void anchorAt(int x, int y) {
        popup->setAnchor(y * DEGREES_PER_PIXEL, x * DEGREES_PER_PIXEL);
        popup->updatePlacement();
    }

    static constexpr double DEGREES_PER_PIXEL = 0.5;
    Zava::FixedMapProjection projection{0.0, 0.0, 0.0, 0.0, DEGREES_PER_PIXEL};
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::FloatingWindow> popup;
};

TEST_F(FloatingWindowTest, ItOpensLeftOfTheAnchorWhenItsRightEdgeWouldPassTheParent) {
    ASSERT_EQ(popup->getGap(), 8);
    ASSERT_EQ(popup->getEdgeMargin(), 8);
    struct Case {
        int anchorX, pointerLength;
        bool left;
        int x, contentOffsetX;
    };
    // margin + gap + width + pointer room + anchor x against the parent's 320.
    const std::vector<Case> cases = {
        {195, 0, false, 203, 0},
        {204, 0, true, 96, 0},
        {185, 10, false, 193, 10},
        {194, 10, true, 86, -10},
    };
    popup->setSize(100, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchorX << " " << c.pointerLength);
        popup->setPointerLength(c.pointerLength);
        anchorAt(c.anchorX, 100);
        EXPECT_EQ(popup->isOnLeftSide(), c.left);
        EXPECT_EQ(popup->getPosition().x, c.x);
        EXPECT_EQ(popup->getContentOffset().x, c.contentOffsetX);
    }
}

TEST_F(FloatingWindowTest, ThePointerOffsetKeepsTheWindowOnTheMap) {
    struct Case {
        int height, anchorY, offset;
    };
    const std::vector<Case> cases = {
        {60, 100, 30},    // room above and below: anchor at mid-height
        {60, 20, 48},     // near the bottom: the window's bottom at the margin
        {60, 180, 12},    // near the top: the window's top at the margin below the map top
        {300, 100, 100},  // taller than the map: its top at the map top
        {10, 100, 3},     // never below the window: height - half the pointer width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.anchorY);
        popup->setSize(100, c.height);
        anchorAt(50, c.anchorY);
        EXPECT_EQ(popup->getPointerOffsetY(), c.offset);
        EXPECT_EQ(popup->getPosition().y, c.anchorY + c.offset);
        EXPECT_LE(popup->getPointerOffsetY(), c.height - popup->getPointerWidth() / 2);
    }
}

TEST_F(FloatingWindowTest, AnAnchorAtTheMapsTopOrBottomEdgeKeepsThePreviousPointerOffset) {
    popup->setSize(100, 60);
    anchorAt(50, 100);
    ASSERT_EQ(popup->getPointerOffsetY(), 30);
    // Within half the pointer width plus the margin (7 + 8) of either edge.
    for (const int anchorY : {15, 5, 185, 199}) {
        SCOPED_TRACE(anchorY);
        anchorAt(50, anchorY);
        EXPECT_EQ(popup->getPointerOffsetY(), 30);
        EXPECT_EQ(popup->getPosition().y, anchorY + 30);
    }
    anchorAt(50, 16);
    EXPECT_EQ(popup->getPointerOffsetY(), 60 + 8 - 16);
}

TEST_F(FloatingWindowTest, ThePointerJoinsTheWindowEdgeToTheAnchor) {
    popup->setSize(100, 60);
    anchorAt(50, 100);
    EXPECT_EQ(popup->getPointerTip(), (Gui::Point{1 - 8, -30}));
    anchorAt(300, 100);
    ASSERT_TRUE(popup->isOnLeftSide());
    EXPECT_EQ(popup->getPointerTip(), (Gui::Point{99 + 8, -30}));
}

TEST_F(FloatingWindowTest, LosingTheFocusClosesIt) {
    RecordingWindow other;
    manager->addChild(&other);
    popup->setSize(100, 60);
    int closes = 0;
    popup->setCloseAction([&closes] { ++closes; });
    anchorAt(50, 100);
    popup->show();
    EXPECT_TRUE(popup->isFocused());
    manager->setFocus(&other);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(closes, 1);
    manager->setFocus(nullptr);
    EXPECT_EQ(closes, 1);

    popup->show();
    manager->setFocus(nullptr);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(closes, 2);
}

TEST_F(FloatingWindowTest, AnchorMovedFollowsAChangeOfTheProjection) {
    popup->setSize(100, 60);
    anchorAt(50, 100);
    EXPECT_EQ(popup->getPosition(), (Gui::Point{58, 130}));
    projection.setCentre(-20.0 * DEGREES_PER_PIXEL,
                         -30.0 * DEGREES_PER_PIXEL);  // the map moved: the anchor lies 30 px right and 20 px up
    popup->anchorMoved();
    EXPECT_EQ(popup->getAnchorScreen(), (Gui::Point{80, 120}));
    EXPECT_EQ(popup->getPosition(), (Gui::Point{88, 150}));
}

TEST_F(FloatingWindowTest, TheContentOffsetShiftsItsAbsolutePositionAndItsChildren) {
    RecordingWindow child;
    popup->addChild(&child);
    popup->setSize(100, 60);
    popup->setPointerLength(10);
    anchorAt(50, 100);
    popup->show();
    drawFrame(*manager);
    EXPECT_EQ(popup->left(), 58 + 10);
    EXPECT_EQ(popup->right(), 58 + 10 + 100);
    EXPECT_EQ(popup->top(), 130);
    EXPECT_EQ(child.left(), 68);
    popup->removeChild(&child);
}

}  // namespace
