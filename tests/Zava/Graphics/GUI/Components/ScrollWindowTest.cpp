/*
 * Exercises a scroll window inside a window manager: content height, item widths, scroll range and
 * offset, drawing, hits and dragging. The fixture hangs an empty list in the manager; a test adds
 * items, draws a frame so that layout and visibility are up to date, and then reads positions,
 * pixels or counters. Screen y runs upward, so items lie at negative y below the list's top edge.
 * When the content is taller than the 100 px window, the scroll range is the content height minus
 * 100, and the expected offsets follow from that.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/ScrollWindow.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace scrollwindowtest {
namespace {

/// A leaf item of a fixed height, filled in one colour, counting its draws and presses.
class Item : public Gui::ScrollWindow {
public:
    Item(int height, const Color& color) : mHeight(height), mColor(color) {}
    int getPreferredHeight() const override { return mHeight; }
    void drawSelf() override {
        ++draws;
        drawFilledRect(0, 0, 0, width(), height(), mColor);
    }
    void mouseDown(Gui::PointerEvent& event) override {
        ++presses;
        ScrollWindow::mouseDown(event);
    }
    int draws = 0;
    int presses = 0;

private:
    int mHeight;
    Color mColor;
};

/// An item that leaves presses to the list, as a card of plain text does.
class PassiveItem : public Item {
public:
    using Item::Item;
    // The empty body skips the base handler, so the item does not take the press and the list can
    // start a content drag with it.
    void mouseDown(Gui::PointerEvent&) override {}
};

// Turns float channels into bytes by rounding, so 0.5 becomes 128. Alpha is fixed at 255; the
// tests also overwrite the alpha of the pixel they read, which keeps it out of the comparison.
std::array<int, 4> opaqueOf(const Color& color) {
    return {static_cast<int>(color.r * 255.0f + 0.5f), static_cast<int>(color.g * 255.0f + 0.5f),
            static_cast<int>(color.b * 255.0f + 0.5f), 255};
}

/// A 320 x 200 screen; the scroll window lies at x 20..220, y 80..180 (100 px high).
class ScrollWindowTest : public kivtest::GuiTest {
protected:
    ScrollWindowTest() : GuiTest(320, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skipped test still runs TearDown. The pointers stay null then, and reset() on a null
        // unique_ptr does nothing.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        list = std::make_unique<Gui::ScrollWindow>();
        list->setPosition(20, 180);
        list->setSize(200, 100);
        manager->addChild(list.get());
    }

    // The list goes before the items it points to, and the driver before the manager it was built
    // on.
    void TearDown() override {
        list.reset();
        items.clear();
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // The items vector owns the items while the list gets raw pointers. The red byte is 60 for
    // item 0, 100 for item 1 and 140 for item 2, with green at 30 and blue at 200 minus red; the
    // pixel checks rely on these colours.
    void addItems(int count, int height) {
        for (int i = 0; i < count; ++i) {
            const auto shade = static_cast<std::uint8_t>(60 + 40 * (i % 5));
            items.push_back(std::make_unique<Item>(height, colorFromBytes(shade, 30, 200 - shade, 255)));
            list->addItem(items.back().get());
        }
        drawFrame(*manager);
    }

    // Goes to an offset, not by one: with the list at 5, scrollBy(50) leaves it at 50, not 55. The
    // frame that follows lets the items move before a test reads them.
    void scrollBy(double value) {
        list->getScrollBar().setValueFromRange(value, true);
        drawFrame(*manager);
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::vector<std::unique_ptr<Item>> items;
    std::unique_ptr<Gui::ScrollWindow> list;
};

TEST_F(ScrollWindowTest, ContentLowerThanTheWindowHasNoBarAndUsesTheFullWidth) {
    EXPECT_EQ(list->className(), "ScrollWindow");
    addItems(2, 30);
    EXPECT_FALSE(list->getScrollBar().isVisible());
    EXPECT_EQ(list->getScrollOffset(), 0);
    EXPECT_EQ(items[0]->width(), 200);
    EXPECT_EQ(items[0]->getPosition(), (Gui::Point{0, 0}));
    EXPECT_EQ(items[1]->getPosition(), (Gui::Point{0, -30}));
    EXPECT_EQ(list->getContentHeight(), 60);
}

TEST_F(ScrollWindowTest, TheContentHeightCountsOneGapFewerThanItems) {
    struct Case {
        int count, height, spacing, content;
    };
    // Three items of 50 with a spacing of 10 give 150 + 2 x 10 = 170. The empty list must give 0,
    // not minus one gap.
    const std::vector<Case> cases = {{0, 50, 10, 0}, {1, 50, 10, 50}, {3, 50, 10, 170}, {3, 50, 0, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.height << " + " << c.spacing);
        // The list has to drop its raw pointers before the vector destroys the items behind them.
        list->clearItems();
        items.clear();
        list->setItemSpacing(c.spacing);
        addItems(c.count, c.height);
        EXPECT_EQ(list->getContentHeight(), c.content);
        EXPECT_EQ(list->getPreferredHeight(), c.content);
    }
}

TEST_F(ScrollWindowTest, TallerContentNarrowsTheItemsAndScrollsToTheLastItemsBottom) {
    list->setItemSpacing(10);
    addItems(3, 50);
    const int bar = mmToPx(Gui::ScrollWindow::BAR_WIDTH_MM);
    Gui::VerticalSlider& scrollBar = list->getScrollBar();
    ASSERT_TRUE(scrollBar.isVisible());
    EXPECT_EQ(items[0]->width(), 200 - bar);
    EXPECT_EQ(scrollBar.Window::getPosition(), (Gui::Point{200 - bar, 0}));  // the slider's getPosition is its value
    // The content is 3 x 50 + 2 x 10 = 170, so 70 px stay hidden below a window of 100.
    EXPECT_DOUBLE_EQ(scrollBar.getMaximum(), 70.0);
    // The visible share of the content sets the thumb: 100 * 100 / 170 is 58 in integers, plus 1
    // gives 59, unless the minimum length is greater.
    EXPECT_EQ(scrollBar.getThumbLength(), std::max(mmToPx(Gui::VerticalSlider::MIN_THUMB_MM), 100 * 100 / 170 + 1));
    scrollBy(70);
    EXPECT_EQ(list->getScrollOffset(), 70);
    // Unscrolled, the last item ends at -170; scrolled by 70 it ends at -100, the list's lower
    // edge in its own coordinates. The next check says the same in screen coordinates.
    EXPECT_EQ(items[2]->getBottom(), -100);
    EXPECT_EQ(items[2]->bottom(), list->bottom());
}

TEST_F(ScrollWindowTest, ARelayoutThatShrinksTheContentClampsTheOffset) {
    addItems(4, 50);  // range 100
    scrollBy(5);
    // The list lets go of the item, but the vector still owns it, so the other indices stay the
    // same.
    list->removeItem(items[3].get());
    drawFrame(*manager);
    EXPECT_EQ(list->getScrollOffset(), 5);  // still fits within the new range of 50
    scrollBy(50);
    // Two items of 50 fill the window exactly, which already counts as nothing to scroll.
    list->removeItem(items[2].get());  // range 0: the bar goes
    drawFrame(*manager);
    EXPECT_EQ(list->getScrollOffset(), 0);
    EXPECT_FALSE(list->getScrollBar().isVisible());

    list->clearItems();
    items.clear();
    addItems(5, 50);  // range 150
    scrollBy(120);
    // The content falls from 250 to 200, so the old offset of 120 lies beyond the new range and is
    // pulled back to 100.
    list->removeItem(items[4].get());  // range 100
    drawFrame(*manager);
    EXPECT_EQ(list->getScrollOffset(), 100);
}

TEST_F(ScrollWindowTest, AWheelStepMovesFifteenPixelsAndIsNotReportedAsHandled) {
    addItems(5, 50);
    scrollBy(40);
    driver->move(100, 130);
    EXPECT_FALSE(driver->wheel(1.0));
    drawFrame(*manager);
    // A positive step scrolls towards the top: 40 - 15 = 25. The two negative steps below add 30
    // and give 55.
    EXPECT_EQ(list->getScrollOffset(), 25);
    EXPECT_FALSE(driver->wheel(-2.0));
    drawFrame(*manager);
    EXPECT_EQ(list->getScrollOffset(), 55);
    driver->move(300, 30);  // outside: the wheel is not the list's
    driver->wheel(1.0);
    drawFrame(*manager);
    EXPECT_EQ(list->getScrollOffset(), 55);
}

TEST_F(ScrollWindowTest, ItemsOutsideTheVisibleBoxAreNeitherDrawnNorHit) {
    addItems(5, 50);
    for (int i = 0; i < 5; ++i) {
        // addItems has already drawn a frame, so the counters start again to measure one frame
        // alone.
        items[static_cast<size_t>(i)]->draws = 0;
    }
    drawFrame(*manager);
    EXPECT_TRUE(items[0]->isVisible());
    EXPECT_TRUE(items[1]->isVisible());
    // Item 2 would start at screen y 80, exactly on the window's bottom edge. Touching the edge is
    // not enough to be visible.
    EXPECT_FALSE(items[2]->isVisible());
    EXPECT_FALSE(items[4]->isVisible());
    EXPECT_EQ(items[1]->draws, 1);
    EXPECT_EQ(items[2]->draws, 0);
    // Item 1 shows in the window's lower half; nothing of the list shows below it.
    std::array<std::uint8_t, 4> inside = pixel(100, 100);
    inside[3] = 255;
    EXPECT_TRUE(kivtest::nearColor(inside, opaqueOf(colorFromBytes(100, 30, 100, 255)), 3));
    // Item 2 would cover y 30..80 if the list did not clip, so its colour is the one that must be
    // absent here.
    std::array<std::uint8_t, 4> below = pixel(100, 60);
    below[3] = 255;
    EXPECT_FALSE(kivtest::nearColor(below, opaqueOf(colorFromBytes(140, 30, 60, 255)), 3));

    scrollBy(100);  // items 2 and 3 in view, 0 and 1 above it
    EXPECT_FALSE(items[0]->isVisible());
    EXPECT_TRUE(items[2]->isVisible());
    // After scrolling by 100, item 2 takes the place item 0 had, y 130..180, so a hit test with
    // stale positions would count the press on the wrong item.
    driver->click(100, 150);
    EXPECT_EQ(items[2]->presses, 1);
    EXPECT_EQ(items[0]->presses + items[1]->presses, 0);
}

TEST_F(ScrollWindowTest, APressOutsideTheWindowNeverReachesAnItemExtendingBeyondIt) {
    addItems(3, 60);  // item 1 spans the list's y -60..-120, 20 px below its bottom
    ASSERT_TRUE(items[1]->isVisible());
    // Item 1 covers screen y 60..120, so the press at 70 is inside the item but 10 px below the
    // list. The list's box has to limit the hit as well as the drawing.
    EXPECT_FALSE(driver->press(100, 70).handled);
    driver->release(100, 70);
    EXPECT_EQ(items[1]->presses, 0);
    driver->click(100, 90);
    EXPECT_EQ(items[1]->presses, 1);
}

TEST_F(ScrollWindowTest, HoverAndAlwaysFramedItemsGetTheHighlightFrame) {
    addItems(2, 40);
    items[1]->setAlwaysFramed(true);
    drawFrame(*manager);
    std::array<std::uint8_t, 4> edge = pixel(20, 110);  // left edge of item 1, screen y 100..140
    edge[3] = 255;
    EXPECT_TRUE(kivtest::nearColor(edge, opaqueOf(GuiColors::dlsBlue), 8));
    // Item 0 serves as the control. The same pixel is read again once hover highlighting is on, so
    // the frame must come from the hover.
    std::array<std::uint8_t, 4> unframed = pixel(20, 160);  // left edge of item 0
    unframed[3] = 255;
    EXPECT_FALSE(kivtest::nearColor(unframed, opaqueOf(GuiColors::dlsBlue), 8));

    items[0]->setHighlightOnHover(true);
    driver->move(100, 160);
    EXPECT_TRUE(items[0]->isHovered());
    // Being framed all the time does not make an item count as hovered.
    EXPECT_FALSE(items[1]->isHovered());
    drawFrame(*manager);
    std::array<std::uint8_t, 4> hovered = pixel(20, 160);
    hovered[3] = 255;
    EXPECT_TRUE(kivtest::nearColor(hovered, opaqueOf(GuiColors::dlsBlue), 8));
}

TEST_F(ScrollWindowTest, WithDragToScrollTheContentItselfIsDragged) {
    list->setDragToScroll(true);
    std::vector<std::unique_ptr<PassiveItem>> cards;
    for (int i = 0; i < 5; ++i) {
        cards.push_back(std::make_unique<PassiveItem>(50, colorFromBytes(90, 90, 90, 255)));
        list->addItem(cards.back().get());
    }
    drawFrame(*manager);
    // The press must land on a card that ignores it; an Item would pass it to its own handler
    // instead.
    ASSERT_TRUE(driver->press(100, 150).handled);
    EXPECT_TRUE(list->getScrollBar().isContentDrag());
    driver->dragTo(100, 170);  // content pulled up 20 px
    drawFrame(*manager);
    EXPECT_EQ(list->getScrollOffset(), 20);
    // This is 10 px below the press point, which would give an offset of -10; the offset stops at
    // 0.
    driver->dragTo(100, 140);
    drawFrame(*manager);
    EXPECT_EQ(list->getScrollOffset(), 0);
    driver->release(100, 140);
    // The cards are local and die when the test body ends, before TearDown destroys the list, so
    // the list must forget them here.
    list->clearItems();
}

TEST_F(ScrollWindowTest, ScrollToBringsTheItemATenthBelowTheTopOrAsFarAsTheRangeGoes) {
    addItems(5, 50);  // range 150
    list->scrollTo(items[2].get());
    std::vector<int> offsets;
    // The limit of 100 frames turns a scroll that does not end into a failed check below rather
    // than a hang.
    for (int frame = 0; frame < 100 && list->isScrolling(); ++frame) {
        drawFrame(*manager, 0.05);
        offsets.push_back(list->getScrollOffset());
    }
    EXPECT_FALSE(list->isScrolling());
    // Item 2 starts 100 px down the content. Leaving a tenth of the window, 10 px, above it gives
    // an offset of 90 and a top at 170.
    EXPECT_EQ(items[2]->top(), 180 - 10);
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
    EXPECT_GE(offsets.size(), 3u);  // eased over frames, not a jump

    list->scrollTo(items[4].get());  // would need 190: stops at the end of the range
    for (int frame = 0; frame < 100 && list->isScrolling(); ++frame) {
        drawFrame(*manager, 0.05);
    }
    EXPECT_FALSE(list->isScrolling());
    EXPECT_EQ(list->getScrollOffset(), 150);

    list->scrollTo(items[1].get());
    // The target is removed while the list is still moving towards it; the scroll has to stop, as
    // it has nothing left to aim at.
    list->removeItem(items[1].get());
    EXPECT_FALSE(list->isScrolling());
}

}  // namespace
}  // namespace scrollwindowtest
