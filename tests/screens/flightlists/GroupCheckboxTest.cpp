/*
 * Drives a group check box and the boxes it controls through simulated mouse clicks and direct
 * calls, then checks states, enabling, texts, layout and one rendered image. The fixture builds a
 * window manager, a background window and the group box, and tests add client boxes that are both
 * children of the background and clients of the group. Group state is 0 when no listed client is
 * checked, 1 when all are and 2 when they are mixed. Card actions and group callbacks are logged
 * in vectors, so a test can tell which ran, how often and in what order.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/flightlists/FramedLabeledCheckbox.h"
#include "screens/flightlists/MultiCheckbox.h"
#include "screens/flightlists/MultiIconButton.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace groupcheckboxtest {
namespace {

// Keyed by group state: 0 offers to select all, while 1 and 2 share a text because a click on a
// full or a partial box clears the cards.
const std::map<int, std::string> kTexts{{0, "Select All A/C"}, {1, "Deselect All A/C"}, {2, "Deselect All A/C"}};

/// A card's check box that notes each action it runs, with the group state the controller showed then.
struct Card {
    // Shared because the group takes its clients as shared pointers. The tests for gone cards rely
    // on the group not keeping a box alive.
    std::shared_ptr<Gui::MultiCheckbox> box = std::make_shared<Gui::MultiCheckbox>();
    std::vector<std::string> actions;
};

/// A 240 x 120 screen: the group box across the top, 200 x 8.18 mm, and the
/// cards' boxes in a row below it.
class GroupCheckboxTest : public kivtest::GuiTest {
protected:
    GroupCheckboxTest() : GuiTest(240, 120) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        // Logs the group's own changes. The trailing true puts the box left of the label; false
        // puts it on the right.
        group = std::make_unique<Gui::FramedLabeledCheckbox>(kTexts, [this](bool checked) {
            groupChanges.push_back(checked);
        }, true);
        background = std::make_unique<Gui::Window>();
        // Heights are measured upwards here, so y = 120 is the top of the screen and children get
        // negative offsets down from it.
        background->setPosition(0, 120);
        background->setSize(240, 120);
        manager->addChild(background.get());
        group->setPosition(10, -10);
        group->setSize(200, mmToPx(8.18));
        background->addChild(group.get());
    }

    void TearDown() override {
        // Boxes go before the group and the windows they were attached to, and the driver goes
        // before the manager it was built on.
        cards.clear();
        group.reset();
        background.reset();
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    /// Adds n cards, each checked as told, attached as the card owners do.
    void addCards(const std::vector<bool>& checked) {
        for (const bool on : checked) {
            auto card = std::make_unique<Card>();
            // The card lives on the heap, so this pointer stays valid for the callback when the
            // vector grows and moves its elements.
            Card* raw = card.get();
            card->box->setOnChange([this, raw](bool value) {
                // The state is read while the action runs, which exposes the order of events; -1
                // records that the group is already destroyed.
                const int state = group ? group->getState() : -1;
                raw->actions.push_back(std::string(value ? "on" : "off") + " at state " + std::to_string(state));
            });
            // With false as second argument the change runs no action, so the log starts empty.
            card->box->setChecked(on, false);
            const int index = static_cast<int>(cards.size());
            // Cards sit 30 apart and are 20 wide: three of them start at x = 10, 40 and 70 and
            // never overlap.
            card->box->setPosition(10 + index * 30, -60);
            card->box->setSize(20, 20);
            background->addChild(card->box.get());
            card->box->setController(group.get());
            group->addClient(card->box);
            cards.push_back(std::move(card));
        }
        frame();
    }

    void frame() { drawFrame(*manager); }

    void clickOn(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        // Aims at the middle of the window, then draws a frame so that later checks see the result
        // of the click.
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::Window> background;
    std::unique_ptr<Gui::FramedLabeledCheckbox> group;
    std::vector<std::unique_ptr<Card>> cards;
    std::vector<bool> groupChanges;
};

TEST_F(GroupCheckboxTest, WithoutClientsTheGroupBoxIsDisabledUnlessToldOtherwise) {
    frame();
    EXPECT_FALSE(group->getBox().isEnabled());
    EXPECT_FALSE(group->getLabel().isEnabled());
    group->setState(1);
    // With no clients there is nothing to derive a state from, so the state set by hand must
    // survive this call.
    group->clientChanged();
    EXPECT_EQ(group->getState(), 1);
    clickOn(group->getBox());
    EXPECT_TRUE(groupChanges.empty());

    group->setEnabledWithoutClients(true);
    EXPECT_TRUE(group->getBox().isEnabled());
    EXPECT_TRUE(group->getLabel().isEnabled());
    // Starting from 0 makes the click a change to checked, hence one true in the log and state 1.
    group->setState(0);
    clickOn(group->getBox());
    EXPECT_EQ(groupChanges, std::vector<bool>{true});
    EXPECT_EQ(group->getState(), 1);
}

TEST_F(GroupCheckboxTest, ACardClearedByTheUserLeavesTheGroupPartial) {
    addCards({true, true, true});
    EXPECT_EQ(group->getState(), 1);
    EXPECT_TRUE(group->getBox().isEnabled());
    EXPECT_EQ(group->getLabel().getText(), "Deselect All A/C");
    clickOn(*cards[1]->box);
    // The card's action runs before the group recounts, so it still sees state 1; the group
    // reaches 2 afterwards.
    EXPECT_EQ(cards[1]->actions, std::vector<std::string>{"off at state 1"});
    EXPECT_EQ(group->getState(), 2);
    EXPECT_TRUE(group->getBox().isChecked());
    EXPECT_TRUE(group->getBox().isPartial());
    // The callback reports clicks on the group box, not state changes that come from a card.
    EXPECT_TRUE(groupChanges.empty());
}

TEST_F(GroupCheckboxTest, TheStateFollowsTheListedCardsOnly) {
    struct Case {
        std::vector<bool> checked;
        std::vector<bool> excluded;
        int state;
    };
    // Excluded cards don't count. In the second row the unchecked middle card is excluded, leaving
    // two checked ones and state 1; in the third the only checked card is excluded, giving 0. With
    // all excluded the state is 0 as well.
    const std::vector<Case> cases{
        {{true, false, true}, {true, true, true}, 0},
        {{true, false, true}, {false, true, false}, 1},
        {{false, true, false}, {false, true, false}, 0},
        {{true, false, false}, {false, false, false}, 2},
        {{false, false, true}, {false, false, false}, 2},
    };
    addCards({false, false, false});
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < cards.size(); ++i) {
            cards[i]->box->setExcluded(c.excluded[i]);
            // No action runs, yet the group must still show the new state without a call to
            // clientChanged.
            cards[i]->box->setChecked(c.checked[i], false);
        }
        EXPECT_EQ(group->getState(), c.state);
        EXPECT_EQ(group->getBox().isPartial(), c.state == 2);
    }
}

TEST_F(GroupCheckboxTest, CheckingTheGroupSetsEveryListedCardOnceAndLeavesAnExcludedOneAlone) {
    addCards({false, false, false});
    cards[2]->box->setExcluded(true);
    clickOn(group->getBox());
    EXPECT_EQ(group->getState(), 1);
    EXPECT_EQ(group->getLabel().getText(), "Deselect All A/C");
    // Each action sees the group already all checked, never a state half way.
    EXPECT_EQ(cards[0]->actions, std::vector<std::string>{"on at state 1"});
    EXPECT_EQ(cards[1]->actions, std::vector<std::string>{"on at state 1"});
    EXPECT_TRUE(cards[2]->actions.empty());
    EXPECT_FALSE(cards[2]->box->isChecked());
    EXPECT_EQ(groupChanges, std::vector<bool>{true});

    // Back in the count, the unchecked third card joins two checked ones, so the state drops from
    // 1 to 2.
    cards[2]->box->setExcluded(false);
    EXPECT_EQ(group->getState(), 2);

    // A click on the partial box clears it, and so every card.
    clickOn(group->getBox());
    EXPECT_EQ(group->getState(), 0);
    EXPECT_FALSE(group->getBox().isPartial());
    EXPECT_EQ(group->getLabel().getText(), "Select All A/C");
    for (const auto& card : cards) {
        EXPECT_FALSE(card->box->isChecked());
    }
    EXPECT_EQ(groupChanges, (std::vector<bool>{true, false}));
}

TEST_F(GroupCheckboxTest, AGoneCardIsDroppedAtTheNextUse) {
    addCards({true, false});
    background->removeChild(cards[1]->box.get());
    cards.pop_back();
    // The state was 2 with one card on and one off. Once the destroyed card is dropped, the
    // checked one is left alone and the state is 1.
    group->clientChanged();
    EXPECT_EQ(group->getState(), 1);
    cards.clear();
    // Here the group must cope with a client list whose boxes have all been destroyed.
    group->setChecked(false);
    EXPECT_EQ(group->getState(), 0);
    group->clientChanged();
    EXPECT_FALSE(group->hasClients());
    EXPECT_FALSE(group->getBox().isEnabled());
}

TEST_F(GroupCheckboxTest, ACardOutlivingItsGroupTellsNobody) {
    addCards({true});
    group.reset();
    // True asks for the action to run. The box must not reach for its former controller, and the
    // action logs -1.
    cards[0]->box->setChecked(false, true);
    EXPECT_EQ(cards[0]->actions, std::vector<std::string>{"off at state -1"});
}

TEST_F(GroupCheckboxTest, AStateThatIsNoneOfTheThreeIsRefused) {
    addCards({true, false});
    // A refused value is logged and changes nothing: state, partial mark and text stay as the
    // mixed cards left them.
    group->setState(3);
    EXPECT_TRUE(log.contains("Incorect enum value"));
    EXPECT_EQ(group->getState(), 2);
    EXPECT_TRUE(group->getBox().isPartial());
    EXPECT_EQ(group->getLabel().getText(), "Deselect All A/C");
}

TEST_F(GroupCheckboxTest, ThePreferredWidthHoldsTheWidestText) {
    const TextStyle& style = group->getLabel().getTextStyle();
    const int margin = group->getMargin();
    // The box is a square as high as the group less a margin above and below. Three margins go
    // left of the first part, between the two and right of the last.
    EXPECT_EQ(group->getPreferredWidth(),
              style.getTextWidth("Deselect All A/C") + 3 * margin + mmToPx(8.18) - 2 * margin);
}

TEST_F(GroupCheckboxTest, TheBoxGoesLeftOrRightOfTheLabel) {
    group->layout();
    const int margin = group->getMargin();
    // For example, with a height of 31 and a margin of 3 the box is 25 wide and the label starts
    // at 31. Mirrored, the box starts at 172 and the label is 166 wide.
    const int box = mmToPx(8.18) - 2 * margin;
    EXPECT_EQ(group->getBox().getPosition(), (Gui::Point{margin, -margin}));
    EXPECT_EQ(group->getLabel().getPosition(), (Gui::Point{box + 2 * margin, 0}));
    Gui::FramedLabeledCheckbox right(kTexts, nullptr, false);
    right.setSize(200, mmToPx(8.18));
    right.layout();
    EXPECT_EQ(right.getBox().getPosition(), (Gui::Point{200 - box - margin, -margin}));
    EXPECT_EQ(right.getLabel().getPosition(), (Gui::Point{margin, 0}));
    EXPECT_EQ(right.getLabel().width(), 200 - 3 * margin - box);
}

TEST_F(GroupCheckboxTest, AnIconButtonClickFlipsItsStateAndIconAndRunsItsActionOnce) {
    int clicks = 0;
    auto eye = std::make_shared<Gui::MultiIconButton>([&clicks] { ++clicks; }, Gui::makeIconButtonStyle());
    std::vector<std::string> drawn;
    // The providers log which icon is asked for, so the test can tell what was drawn without
    // looking at pixels.
    eye->setCheckedIconProvider([&drawn](int) {
        drawn.push_back("open");
        return 0u;
    });
    eye->setUncheckedIconProvider([&drawn](int) {
        drawn.push_back("closed");
        return 0u;
    });
    eye->setPosition(10, -60);
    eye->setSize(24, 24);
    background->addChild(eye.get());
    eye->setController(group.get());
    group->addClient(eye);
    frame();
    EXPECT_TRUE(eye->isChecked());
    EXPECT_EQ(drawn, std::vector<std::string>{"open"});
    EXPECT_EQ(group->getState(), 1);
    // Emptied so that the log holds just the icon asked for by the frame that clickOn draws.
    drawn.clear();
    clickOn(*eye);
    EXPECT_FALSE(eye->isChecked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(drawn, std::vector<std::string>{"closed"});
    EXPECT_EQ(group->getState(), 0);
    // The button is local to this test and is destroyed before the background, so it is detached
    // first.
    background->removeChild(eye.get());
}

/// The group box with three cards, the middle one cleared: checked and partial.
TEST_F(GroupCheckboxTest, RendersThePartialGroupBox) {
    addCards({true, false, true});
    // Stops the test here if the state is wrong, as comparing the image would then say nothing
    // about the partial look.
    ASSERT_EQ(group->getState(), 2);
    frame();
    kivtest::expectRendering(target(), "multicheckbox-partial", {});
}

}  // namespace
}  // namespace groupcheckboxtest
