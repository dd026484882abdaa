/*
 * Checks text built from blocks: plain strings, line breaks, shortened strings and clickable
 * links. Blocks are added to a formatted text, and arrangeBlocks then gives them their boxes and
 * the text its size, so it has to run before either is read. Boxes are relative to the text's
 * upper-left corner with y pointing up, which makes the lower lines negative. Links are driven
 * through the window manager: a press over one arms it and a release over it runs its action. The
 * shortening rule is also tested alone, without a window.
 */
#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/GUI/Components/FormattedText.h"
#include "Zava/Graphics/GUI/Components/TextBlockLink.h"
#include "Zava/Graphics/GUI/Components/TextBlockNewLine.h"
#include "Zava/Graphics/GUI/Components/TextBlockShrinkString.h"
#include "Zava/Graphics/GUI/Components/TextBlockString.h"
#include "Zava/Graphics/GUI/Components/TextShrinkRule.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The pixel test tells the link's two states apart by their channels, so red and green must each
// fill one channel and leave the other empty.
const Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const Color RED{1.0f, 0.0f, 0.0f, 1.0f};
const Color GREEN{0.0f, 1.0f, 0.0f, 1.0f};

/// The about window's rule for the user id.
const Gui::TextShrinkRule USER_ID_RULE{33, 8, 3, '.'};

// The rule holds the maximum length, the tail length, the number of fill characters and the fill
// character. A text over the maximum keeps its tail and the fill, and the start gets what is left:
// 33 - 3 - 8 = 22 characters.
TEST(ShortenTextTest, KeepsTheStartAFillAndTheTailWithinTheMaximum) {
    // One id fits the maximum of 33 exactly and stays whole; the next is one character over, and
    // its shortened form is again 33 long.
    const std::string id33 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456";
    const std::string id34 = id33 + "7";
    const std::string id40 = "0123456789012345678901234567890123456789";
    struct Case {
        std::string text;
        Gui::TextShrinkRule rule;
        std::string expected;
    };
    // As the maximum falls, the start goes first, then the tail, then the fill. A maximum of 11
    // leaves fill and tail, 5 leaves the fill and two tail characters, 2 leaves two dots, and zero
    // or a negative value leaves nothing.
    const std::vector<Case> cases = {
        {id33, USER_ID_RULE, id33},
        {id34, USER_ID_RULE, id34.substr(0, 22) + "..." + id34.substr(26)},
        {id40, USER_ID_RULE, id40.substr(0, 22) + "..." + id40.substr(32)},
        {"", USER_ID_RULE, ""},
        // Maximums below fill and tail: never longer than the maximum.
        {id40, {11, 8, 3, '.'}, "..." + id40.substr(32)},
        {id40, {5, 8, 3, '.'}, "..." + id40.substr(38)},
        {id40, {2, 8, 3, '.'}, ".."},
        {id40, {0, 8, 3, '.'}, ""},
        {id40, {-4, 8, 3, '.'}, ""},
        {id40, {10, 0, 0, '.'}, id40.substr(0, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " max " << c.rule.maxLength);
        const std::string shortened = Gui::shortenText(c.text, c.rule);
        EXPECT_EQ(shortened, c.expected);
        EXPECT_LE(static_cast<int>(shortened.size()), std::max(c.rule.maxLength, static_cast<int>(c.text.size())));
    }
}

/// A formatted text at the upper-left corner (10, 110) of a 320 x 120 screen.
class FormattedTextTest : public kivtest::GuiTest {
protected:
    FormattedTextTest() : GuiTest(320, 120) {}

    void SetUp() override {
        GuiTest::SetUp();
        // After a skip the pointers stay null, and TearDown only resets them.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        text = std::make_unique<Gui::FormattedText>();
        text->setPosition(10, 110);
        manager->addChild(text.get());
        font = text->getTextStyle().font;
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    // The driver was built on a reference to the manager, and the text was added to it by plain
    // pointer, so both go before the manager does.
    void TearDown() override {
        driver.reset();
        text.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    /// "Forgot " then a link "Password?", arranged and drawn; the link's middle on screen.
    Gui::Point addLink(std::function<void()> action) {
        text->addBlock(std::make_unique<Gui::TextBlockString>(font, "Forgot ", WHITE));
        auto block = std::make_unique<Gui::TextBlockLink>(font, "Password?", GREEN, std::move(action), RED);
        // The plain pointer is taken before the move hands the block to the text. It stays valid
        // only as long as the text keeps that block.
        link = block.get();
        text->addBlock(std::move(block));
        text->arrangeBlocks();
        drawFrame(*manager);
        const Gui::TextBlock::Box& box = link->getBox();
        return {10 + static_cast<int>((box.left + box.right) / 2), 110 + static_cast<int>((box.bottom + box.top) / 2)};
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::FormattedText> text;
    std::unique_ptr<kivtest::GuiDriver> driver;
    BitmapFont* font = nullptr;
    Gui::TextBlockLink* link = nullptr;
};

TEST_F(FormattedTextTest, BlocksRunAlongALineAndBreakToTheNext) {
    const int lh = font->getLineHeight();
    text->addBlock(std::make_unique<Gui::TextBlockString>(font, "A", WHITE));
    text->addBlock(std::make_unique<Gui::TextBlockNewLine>(font));
    text->addBlock(std::make_unique<Gui::TextBlockString>(font, "BC", WHITE));
    text->arrangeBlocks();
    // The width is that of the widest line, not the sum of the blocks.
    EXPECT_EQ(text->size(), (Gui::Size{std::max(font->getTextWidth("A"), font->getTextWidth("BC")), 2 * lh}));
    EXPECT_EQ(text->getText(), "A\nBC");
    // Index 2 is the string "BC", because the line break is a block of its own at index 1.
    const Gui::TextBlock::Box& second = text->getBlocks()[2]->getBox();
    EXPECT_DOUBLE_EQ(second.left, 0.0);
    EXPECT_DOUBLE_EQ(second.top, -lh);
    EXPECT_DOUBLE_EQ(second.bottom, -2.0 * lh);
    EXPECT_EQ(text->className(), "FormattedText");
}

// A break at the end counts as a line of its own height but adds no width. Each reading follows a
// new arrangeBlocks call, also after the blocks are cleared, when the size falls to zero.
TEST_F(FormattedTextTest, AFinalLineBreakAddsAnEmptyLine) {
    const int lh = font->getLineHeight();
    text->addBlock(std::make_unique<Gui::TextBlockString>(font, "Line", WHITE));
    text->arrangeBlocks();
    EXPECT_EQ(text->height(), lh);
    text->addBlock(std::make_unique<Gui::TextBlockNewLine>(font));
    text->arrangeBlocks();
    EXPECT_EQ(text->height(), 2 * lh);
    EXPECT_EQ(text->width(), font->getTextWidth("Line"));
    text->clearBlocks();
    text->arrangeBlocks();
    EXPECT_EQ(text->size(), (Gui::Size{0, 0}));
    EXPECT_EQ(text->getText(), "");
}

// Layout and reported text differ on purpose: the width is measured from the 33 printed
// characters, while getText returns all 40 of the id.
TEST_F(FormattedTextTest, AShrinkStringPrintsItsShortenedTextAndReportsTheFullOne) {
    const std::string id = "0123456789012345678901234567890123456789";
    text->addBlock(std::make_unique<Gui::TextBlockString>(font, "User ID: ", WHITE));
    auto block = std::make_unique<Gui::TextBlockShrinkString>(font, id, WHITE, USER_ID_RULE);
    const Gui::TextBlockShrinkString* shrink = block.get();
    text->addBlock(std::move(block));
    text->arrangeBlocks();
    const std::string printed = id.substr(0, 22) + "..." + id.substr(32);
    EXPECT_EQ(shrink->getPrintedText(), printed);
    EXPECT_EQ(text->getText(), "User ID: " + id);
    EXPECT_EQ(text->width(), font->getTextWidth("User ID: ") + font->getTextWidth(printed));
}

TEST_F(FormattedTextTest, ALinkFiresOnAClickOverIt) {
    int runs = 0;
    const Gui::Point middle = addLink([&runs] { ++runs; });
    driver->press(middle.x, middle.y);
    EXPECT_TRUE(link->isArmed());
    // The release reports itself as handled, and by then the action has run once and the link is
    // no longer armed.
    EXPECT_TRUE(driver->release(middle.x, middle.y).handled);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(link->isArmed());
}

TEST_F(FormattedTextTest, ALinkDisarmsWhenThePressLeavesTheClickTolerance) {
    int runs = 0;
    const Gui::Point middle = addLink([&runs] { ++runs; });
    driver->press(middle.x, middle.y);
    driver->dragTo(middle.x + 100, middle.y);  // beyond 76 px
    // Leaving the tolerance disarms at once, during the drag, so the release that follows finds
    // nothing to fire.
    EXPECT_FALSE(link->isArmed());
    driver->release(middle.x + 100, middle.y);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(link->isArmed());

    // Back within the tolerance before the release, it fires.
    driver->pressDragRelease({middle, {middle.x + 100, middle.y}, {middle.x + 2, middle.y}});
    EXPECT_EQ(runs, 1);
}

// The click lands in the middle of "Forgot ", at the same height as the link, so only its x keeps
// it off the link.
TEST_F(FormattedTextTest, APressBesideTheLinkDoesNotArmIt) {
    int runs = 0;
    const Gui::Point middle = addLink([&runs] { ++runs; });
    const Gui::TextBlock::Box& plain = text->getBlocks()[0]->getBox();
    driver->click(10 + static_cast<int>((plain.left + plain.right) / 2), middle.y);
    EXPECT_FALSE(link->isArmed());
    EXPECT_EQ(runs, 0);
}

// An empty action is allowed: the link arms as usual, and the release must not try to call it.
TEST_F(FormattedTextTest, ALinkWithoutActionIsOnlyDisarmed) {
    const Gui::Point middle = addLink(nullptr);
    driver->press(middle.x, middle.y);
    EXPECT_TRUE(link->isArmed());
    driver->release(middle.x, middle.y);
    EXPECT_FALSE(link->isArmed());
}

TEST_F(FormattedTextTest, AnArmedLinkIsDrawnInItsPressedColour) {
    const Gui::Point middle = addLink(nullptr);
    // A copy, so the same screen area is searched before and after the press.
    const Gui::TextBlock::Box box = link->getBox();
    // Counts the clearly red or clearly green pixels inside the link's box. Blended pixels at the
    // glyph edges can fall between the limits of 200 and 60 and then count for neither colour.
    const auto count = [&](bool red) {
        int found = 0;
        for (int y = 110 + static_cast<int>(box.bottom); y < 110 + static_cast<int>(box.top); ++y) {
            for (int x = 10 + static_cast<int>(box.left); x < 10 + static_cast<int>(box.right); ++x) {
                const auto p = pixel(x, y);
                found += (red ? p[0] > 200 && p[1] < 60 : p[1] > 200 && p[0] < 60) ? 1 : 0;
            }
        }
        return found;
    };
    // addLink has already drawn a frame, so the unpressed state can be read without drawing again.
    EXPECT_GT(count(false), 0);
    EXPECT_EQ(count(true), 0);
    driver->press(middle.x, middle.y);
    // The press only changes the link's state; the pixels change with the next frame.
    drawFrame(*manager);
    EXPECT_GT(count(true), 0);
    EXPECT_EQ(count(false), 0);
    // The underline runs the whole width about two pixels above the box's lower edge
    // (which row a line on a pixel edge fills is the rasteriser's choice).
    bool underlined = false;
    // Either of the two rows may hold the line, but both ends must be lit in the same row. The
    // samples lie one pixel inside the box's left and right edges.
    for (int y = 110 + static_cast<int>(box.bottom) + 1; y <= 110 + static_cast<int>(box.bottom) + 2; ++y) {
        underlined = underlined || (pixel(10 + static_cast<int>(box.left) + 1, y)[0] > 200 &&
                                    pixel(10 + static_cast<int>(box.right) - 2, y)[0] > 200);
    }
    EXPECT_TRUE(underlined);
}

}  // namespace
