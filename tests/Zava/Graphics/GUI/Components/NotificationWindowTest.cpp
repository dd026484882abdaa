/*
 * Checks a pop-up that shows an icon, a title and message lines and that expires after a time.
 * Tests set a message, ask for the preferred size, give the pop-up that size and compare it with
 * the lines it really draws, so measuring and drawing must wrap alike. Time passes only through
 * the frame lengths handed to drawFrame, which makes the moment of expiry exact. The last tests
 * cover where long words, paths and sentences are broken, and how the header is centred.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/NotificationWindow.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// A 320 x 200 screen with the pop-up shown at (10, 190) in its preferred size.
class NotificationWindowTest : public kivtest::GuiTest {
protected:
    NotificationWindowTest() : GuiTest(320, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        popup = std::make_unique<Gui::NotificationWindow>("Misc/AlertCircle.png");
        // Adding the pop-up does not show it; it stays hidden until show() is called.
        manager->addChild(popup.get());
    }

    void TearDown() override {
        popup.reset();
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // Set the message before calling this, as the preferred size depends on it. The closing frame
    // of zero seconds lays the pop-up out without using up any of its time.
    void showInPreferredSize() {
        popup->resizeTo(popup->getPreferredSize());
        popup->setPosition(10, 190);
        popup->restartTimer();
        popup->show();
        drawFrame(*manager, 0.0);
    }

    /// Frames of the given length until the pop-up has been shown that long in all.
    void run(double seconds, double frame = 0.5) {
        // The small margin keeps rounding from adding a frame: ten steps of 0.1 sum to slightly
        // less than 1.0, and without it an eleventh frame would run.
        for (double t = 0.0; t < seconds - 1e-9; t += frame) {
            drawFrame(*manager, frame);
        }
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::NotificationWindow> popup;
};

TEST_F(NotificationWindowTest, TheMessageIsSplitAtLineFeeds) {
    EXPECT_EQ(popup->className(), "NotificationWindow");
    EXPECT_FALSE(popup->isVisible());
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // Empty lines between others are kept, those at the end are dropped. A message of nothing but
    // line feeds therefore has no lines at all.
    const std::vector<Case> cases = {
        {"one\n\nthree", {"one", "", "three"}},
        {"one\n", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"", {}},
        {"\n\n\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        popup->setMessage("Title", c.text);
        EXPECT_EQ(popup->getMessageLines(), c.lines);
    }
}

TEST_F(NotificationWindowTest, AMessageWithoutLinesHasNoBodyAndNoExtraInset) {
    for (bool separated : {false, true}) {
        SCOPED_TRACE(separated);
        popup->setSeparated(separated);
        // A lone line feed leaves no lines, so the height must be the header's alone, without the
        // inset that a body would bring.
        popup->setMessage("Title", "\n");
        const Gui::Size empty = popup->getPreferredSize();
        EXPECT_EQ(empty.height, popup->getHeaderHeight());
        popup->setMessage("Title", "one\ntwo");
        // With margin m and line height h the two lines add 2h + m to the header, or 2h + 4m when
        // separated, as the inset itself doubles and then counts above and below. The header grows
        // with the inset too.
        const int inset = separated ? 2 * popup->getMargin() : popup->getMargin();
        const int lineHeight = popup->getTextStyle().getLineHeight();
        EXPECT_EQ(popup->getPreferredSize().height,
                  popup->getHeaderHeight() + 2 * lineHeight + (separated ? 2 * inset : inset));
        EXPECT_EQ(popup->getHeaderHeight(), popup->getIconSize() + 2 * inset);
    }
    popup->setMessage("Title", "");
    showInPreferredSize();  // nothing to draw in the body, and no crash
    EXPECT_TRUE(popup->getDrawnLines().empty());
}

TEST_F(NotificationWindowTest, TheCloseButtonWidensThePreferredSize) {
    popup->setMessage("Title", "x");
    const int without = popup->getPreferredSize().width;
    popup->setCloseButtonVisible(true);
    const int side = mmToPx(Gui::NotificationWindow::CLOSE_BUTTON_MM);
    // The button and one margin count twice in the width, though there is one button.
    EXPECT_EQ(popup->getPreferredSize().width, without + 2 * (side + popup->getMargin()));
    showInPreferredSize();
    EXPECT_EQ(popup->getCloseButton().width(), side);
    const Gui::IconButton& close = popup->getCloseButton();
    // The button's position is relative to the pop-up's top left corner at (10, 190). With y up,
    // its middle lies half a side to the right and half a side down.
    const int x = 10 + close.getPosition().x + side / 2;
    const int y = 190 + close.getPosition().y - side / 2;
    driver->click(x, y);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(NotificationWindowTest, TheTimerExpiresAfterTheTimeoutButNeverBeforeTheMinimum) {
    struct Case {
        std::string name;
        double timeout;
        double minimum;
        double expiresAt;
    };
    // The pop-up expires at the larger of the two times: the short timeout of 1 s waits for the
    // minimum of 3 s, while 5 s against 4.5 s stays 5 s.
    const std::vector<Case> cases = {
        {"default", Gui::NotificationWindow::DEFAULT_TIMEOUT_SECONDS, Gui::NotificationWindow::DEFAULT_MINIMUM_SECONDS,
         8.0},
        {"short timeout keeps the minimum", 1.0, Gui::NotificationWindow::DEFAULT_MINIMUM_SECONDS, 3.0},
        {"minimum below the timeout", 5.0, 4.5, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::NotificationWindow timed("Misc/AlertCircle.png");
        timed.setTimeout(c.timeout);
        timed.setMinimumTime(c.minimum);
        int expiries = 0;
        timed.setTimeoutCallback([&expiries](Gui::NotificationWindow&) { ++expiries; });
        manager->addChild(&timed);
        timed.show();
        // Stops one frame short. Steps of 0.5 are exact in binary, so for 8 s fifteen frames give
        // exactly 7.5 and the next one lands on 8.0.
        run(c.expiresAt - 0.5);
        EXPECT_FALSE(timed.isExpired());
        EXPECT_EQ(expiries, 0);
        run(0.5);
        EXPECT_TRUE(timed.isExpired());
        EXPECT_EQ(expiries, 1);
        run(0.5);  // told every frame until the owner hides it
        EXPECT_EQ(expiries, 2);
        // The pop-up lives in the loop body, so it has to leave the manager before the next case.
        manager->removeChild(&timed);
    }
}

TEST_F(NotificationWindowTest, WithoutTimeoutItExpiresOnlyWhenAskedAndNotBeforeTheMinimum) {
    // A timeout of zero means none: 20 s are far beyond the default 8 s, and still nothing
    // expires.
    popup->setTimeout(0.0);
    showInPreferredSize();
    run(20.0);
    EXPECT_FALSE(popup->isExpired());
    popup->expireWhenAllowed();  // shown longer than the minimum: at once
    EXPECT_TRUE(popup->isExpired());

    Gui::NotificationWindow second("Misc/AlertCircle.png");
    second.setTimeout(0.0);
    manager->removeChild(popup.get());
    manager->addChild(&second);
    second.show();
    drawFrame(*manager, 1.0);
    // Asked for after 1 s, the expiry is put off and remembered. At 1 + 1.5 = 2.5 s it is still
    // too early; at 3.0 s it comes without a second request.
    second.expireWhenAllowed();
    EXPECT_FALSE(second.isExpired());
    drawFrame(*manager, 1.5);
    EXPECT_FALSE(second.isExpired());
    drawFrame(*manager, 0.5);
    EXPECT_TRUE(second.isExpired());
    manager->removeChild(&second);
}

TEST_F(NotificationWindowTest, AVeryLongWordIsWrappedAndNeverWidensThePopUpPastTheScreen) {
    const std::string word(300, 'W');
    popup->setMessage("Title", "short\n" + word);
    // Measured before anything is drawn, and later compared with the number of lines drawn.
    const Gui::Size preferred = popup->getPreferredSize();
    EXPECT_LE(preferred.width, 320);
    showInPreferredSize();
    const std::vector<std::string>& lines = popup->getDrawnLines();
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[0], "short");
    std::string joined;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(popup->getTextStyle().getTextWidth(lines[i]), popup->width() - 2 * popup->getMargin()) << i;
        joined += lines[i];
    }
    EXPECT_EQ(joined, word) << "nothing of it is cut";
    const int lineHeight = popup->getTextStyle().getLineHeight();
    EXPECT_EQ(preferred.height,
              popup->getHeaderHeight() + static_cast<int>(lines.size()) * lineHeight + popup->getMargin())
        << "room for every line";
}

/// The lines a pop-up of its preferred size draws of the message, on a screen 320 pixels wide.
std::vector<std::string> drawnLinesOf(Gui::NotificationWindow& popup, const std::string& message) {
    popup.setMessage("Navigation data cannot be replaced", message);
    popup.resizeTo(popup.getPreferredSize());
    // Lays the pop-up out directly, so the lines can be read without drawing a frame.
    popup.layout();
    return popup.getDrawnLines();
}

TEST_F(NotificationWindowTest, APathIsWrappedAfterItsSeparatorsAndASentenceBetweenItsWords) {
    const std::string path = "/home/crew-member/.local/share/Kiv/application-data/downloaded.sqlite3";
    // The widest text a pop-up as wide as the screen can hold between its margins.
    const int room = 320 - 2 * popup->getMargin();
    ASSERT_GT(popup->getTextStyle().getTextWidth(path), room) << "a path longer than the screen";

    const std::vector<std::string> pathLines = drawnLinesOf(*popup, path);
    ASSERT_GT(pathLines.size(), 1u);
    std::string joined;
    for (std::size_t i = 0; i < pathLines.size(); ++i) {
        EXPECT_LE(popup->getTextStyle().getTextWidth(pathLines[i]), room) << pathLines[i];
        // The last piece is left out, as it ends with the file name. The path also has hyphens and
        // dots, and no break may fall behind those.
        if (i + 1 < pathLines.size()) {
            EXPECT_EQ(pathLines[i].back(), '/') << "broken after a separator: " << pathLines[i];
        }
        joined += pathLines[i];
    }
    EXPECT_EQ(joined, path) << "the whole path, for whoever mends the place";

    const std::string sentence =
        "Downloads cannot be stored in the folder named below, which this program may not write";
    const std::vector<std::string> sentenceLines = drawnLinesOf(*popup, sentence);
    ASSERT_GT(sentenceLines.size(), 1u);
    std::string words;
    for (const std::string& line : sentenceLines) {
        EXPECT_LE(popup->getTextStyle().getTextWidth(line), room) << line;
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        // The space at a break belongs to neither line, so one is put back here. The pieces of a
        // path are joined without one, since the separator stays at the end of its line.
        words += (words.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(words, sentence) << "broken between words only";
}

TEST_F(NotificationWindowTest, IconAndTitleAreCentredInTheHeader) {
    popup->setMessage("Runway closed", "Expect delays");
    showInPreferredSize();
    const Gui::Icon& icon = popup->getIcon();
    const Gui::LabelText& title = popup->getTitleLabel();
    EXPECT_EQ(icon.width(), popup->getIconSize());
    EXPECT_EQ(title.getPosition().x, icon.getPosition().x + popup->getIconSize() + popup->getMargin());
    const int left = icon.getPosition().x;
    const int right = popup->width() - title.getRightInParent();
    // An odd number of spare pixels cannot be shared evenly: 101 would give 50 and 51, hence the
    // tolerance of 1.
    EXPECT_NEAR(left, right, 1);
    // Counted from the pop-up's top edge with y up, so places below it are negative.
    EXPECT_EQ(popup->getBodyTop(), -popup->getHeaderHeight());
}

}  // namespace
