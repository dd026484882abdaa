/*
 * Checks a group of cards whose header stays at the top of a scrolled list for as long as the
 * group reaches there. Cards of a known height are put into two groups, the groups into a list
 * that fills the screen, and the expected positions are worked out from the header height and the
 * scroll offset. A frame has to be drawn after each scroll, since the layout follows the new
 * offset then. The fixture owns the cards, the groups and the list, and passes plain pointers from
 * one to the next, so they are released from the outside in. Heights grow upwards, so places below
 * a top edge are smaller or negative.
 */
#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/flightlists/FlightGroup.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace flightgrouptest {
namespace {

/// A card of a fixed height: a framed box with its name.
class Card : public Gui::ScrollWindow {
public:
    Card(const std::string& name, int height) : mName(name), mPreferred(height) {
        mFrame.setColors(GuiColors::dlsElementBorder, GuiColors::dlsPanelBackground);
        mFrame.setRoundedCorners(false);
        mFrame.setBorder(1.0, 0);
        addChild(&mName);
    }
    // The label is a member and is destroyed before the base class destructor runs. Taking it out
    // here keeps the base class from meeting a child that is already gone.
    ~Card() override { removeChild(&mName); }
    int getPreferredHeight() const override { return mPreferred; }
    void drawSelf() override { mFrame.draw(); }
    // The base class lays out first and its result is returned unchanged. The frame then covers
    // the whole card from its own corner, and the label is narrowed by the margin on both sides.
    int layout() override {
        const int preferred = ScrollWindow::layout();
        mFrame.setPosition(0, 0);
        mFrame.setSize(mWidth, mHeight);
        mName.setPosition(getMargin(), 0);
        mName.setSize(mWidth - 2 * getMargin(), mHeight);
        return preferred;
    }

private:
    Gui::LabelText mName;
    int mPreferred;
    BorderedRoundedRect mFrame;
};

// Neighbouring cards overlap by one line, so n cards take n * 24 - (n - 1): 70 for three cards and
// 116 for five.
constexpr int kCardHeight = 24;

/// A 160 x 120 screen filled by a list that holds the groups "Active" (five
/// cards) and "Future" (three cards).
class FlightGroupTest : public kivtest::GuiTest {
protected:
    FlightGroupTest() : GuiTest(160, 120) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        list = std::make_unique<Gui::ScrollWindow>();
        active = std::make_unique<Gui::FlightGroup>("Active", 0);
        future = std::make_unique<Gui::FlightGroup>("Future", 1);
    }

    // The list goes before the groups it points to, the groups before their cards, and the driver
    // before the manager it was built on.
    void TearDown() override {
        list.reset();
        active.reset();
        future.reset();
        cards.clear();
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // Names the cards after the group's title, as in "Active 1". The vector keeps the cards of
    // both groups in the order they were filled; as it holds pointers, its growth does not move a
    // card that a group already knows.
    void fill(Gui::FlightGroup& group, int count) {
        for (int i = 0; i < count; ++i) {
            cards.push_back(std::make_unique<Card>(group.getHeader().getTitle().getText() + " " + std::to_string(i + 1),
                                                   kCardHeight));
            group.addItem(cards.back().get());
        }
    }

    void showList() {
        fill(*active, 5);
        fill(*future, 3);
        // The position is the top left corner, so a height of 120 placed at 120 reaches down to 0
        // and fills the screen. The five and three cards need 116 and 70 besides the headers,
        // which is more than fits, so the list has to scroll.
        list->setPosition(0, 120);
        list->setSize(160, 120);
        list->addItem(active.get());
        list->addItem(future.get());
        manager->addChild(list.get());
        frame();
    }

    void scrollTo(double offset) {
        list->getScrollBar().setValueFromRange(offset, true);
        frame();
    }

    void frame() { drawFrame(*manager); }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::vector<std::unique_ptr<Card>> cards;
    std::unique_ptr<Gui::FlightGroup> active;
    std::unique_ptr<Gui::FlightGroup> future;
    std::unique_ptr<Gui::ScrollWindow> list;
};

// With no cards the preferred height is the header's alone, made of one line of title and three
// margins. The second constructor argument comes back from getOrdersByDeparture().
TEST_F(FlightGroupTest, AnEmptyGroupIsItsHeader) {
    const int header = active->getHeaderHeight();
    EXPECT_EQ(header, active->getHeader().getTitle().getLineHeight() + 3 * active->getHeader().getMargin());
    EXPECT_EQ(active->getPreferredHeight(), header);
    active->setSize(120, active->getPreferredHeight());
    active->layout();
    EXPECT_EQ(active->getHeader().getPosition(), (Gui::Point{0, 0}));
    EXPECT_EQ(active->getHeader().size(), (Gui::Size{120, header}));
    EXPECT_EQ(active->getOrdersByDeparture(), 0);
    EXPECT_EQ(future->getOrdersByDeparture(), 1);
}

// The header has to stay the last child, however many cards are added, so that it lies over them.
TEST_F(FlightGroupTest, CardsStackBelowTheHeaderWhichStaysOnTop) {
    fill(*active, 3);
    const int header = active->getHeaderHeight();
    EXPECT_EQ(active->children().back(), &active->getHeader());
    // Neighbours share one border line.
    EXPECT_EQ(active->getPreferredHeight(), header + 3 * kCardHeight - 2);
    active->setSize(120, active->getPreferredHeight());
    active->layout();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // The first card also shares a line with the header. The three cards therefore start at
        // header - 1, header + 22 and header + 45 below the group's top, in steps of 23.
        EXPECT_EQ(cards[i]->getPosition(), (Gui::Point{0, -(header - 1) - static_cast<int>(i) * (kCardHeight - 1)}));
        EXPECT_EQ(cards[i]->size(), (Gui::Size{120, kCardHeight}));
    }

    // Clearing empties the group but does not destroy the cards, which the fixture owns. The
    // header must survive it and still be the last child.
    active->clearItems();
    EXPECT_TRUE(active->getItems().empty());
    EXPECT_EQ(active->children().back(), &active->getHeader());
    EXPECT_EQ(active->getPreferredHeight(), header);
}

// The parent is a plain window without scrolling, so there is no list top to pin to and the header
// stays at the group's own corner.
TEST_F(FlightGroupTest, AGroupOutsideAListKeepsItsHeaderAtItsTop) {
    fill(*active, 3);
    Gui::Window plain;
    plain.setSize(160, 120);
    plain.addChild(active.get());
    active->setPosition(0, 30);
    active->setSize(160, active->getPreferredHeight());
    active->layout();
    EXPECT_EQ(active->getHeader().getPosition(), (Gui::Point{0, 0}));
    // The plain window is a local and goes away before the group does, so the group is detached
    // first.
    plain.removeChild(active.get());
}

TEST_F(FlightGroupTest, TheHeaderStaysAtTheListsTopUntilTheGroupsEndReachesIt) {
    showList();
    const int header = active->getHeaderHeight();
    ASSERT_TRUE(list->getScrollBar().isVisible());
    for (int offset = 0; offset <= 140; offset += 7) {
        SCOPED_TRACE(offset);
        scrollTo(offset);
        // The list stops at its end: an offset beyond the content height less the visible 120 is
        // cut to that value.
        ASSERT_EQ(list->getScrollOffset(), std::min(offset, list->getContentHeight() - 120));
        for (Gui::FlightGroup* group : {active.get(), future.get()}) {
            // A group that is not shown at this offset has no header position to check.
            if (!group->isVisible()) {
                continue;
            }
            // The header wants to be at the list's top but may not leave its group. With a header
            // of 30, a list top of 120 and a group that ends at 100, the lower limit is 130, so
            // the header is pushed 10 above the list's top and moves out with the group.
            const int pinned = std::clamp(list->top(), group->bottom() + header, group->top());
            EXPECT_EQ(group->getHeader().top(), group->top() > list->top() ? pinned : group->top());
            EXPECT_GE(group->getHeader().bottom(), group->bottom());
        }
    }
}

TEST_F(FlightGroupTest, APressOnThePinnedHeaderDoesNotReachTheCardUnderIt) {
    showList();
    scrollTo(40);
    const Gui::Bounds header = active->getHeader().getBounds();
    ASSERT_EQ(header.top, list->top());
    // Two below the pinned header's top edge is inside the header, with the scrolled cards behind
    // it. The event must be taken there and leave all the cards unpressed.
    const Gui::PointerEvent press = driver->press(20, header.top - 2);
    EXPECT_TRUE(press.handled);
    for (const auto& card : cards) {
        EXPECT_FALSE(card->isPressedInside());
    }
    // The release ends the press at the same point, so that no button is left down when the
    // windows are torn down.
    driver->release(20, header.top - 2);
}

/// "Active" scrolled half out of the list: its header stays at the top over its
/// third card, with "Future" below.
TEST_F(FlightGroupTest, RendersAGroupWithItsHeaderPinned) {
    showList();
    scrollTo(50);
    kivtest::expectRendering(target(), "flight-group-pinned-header", {});
}

}  // namespace
}  // namespace flightgrouptest
