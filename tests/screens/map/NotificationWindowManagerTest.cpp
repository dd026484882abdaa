/*
 * Drives the stack of notification pop-ups with hand-fed frame times and checks its order,
 * lifetimes, layout and texts. A pop-up is known by its title and text joined, the key that
 * showNotification returns and that findPopup and closeNotification take. The tests let time pass
 * through drawFrame, so expiry and closing show up with the next frame, and a frame of 0.0 s
 * applies pending changes without ageing anything. The two tests with long paths use a screen
 * narrower than a path and put the paths together again from the drawn lines.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/NavigationDataNotices.h"
#include "Zava/Zava_Main/StoredFileNotices.h"
#include "screens/map/NotificationWindowManager.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace notificationwindowmanagertest {

Gui::NotificationData message(const std::string& title, const std::string& text,
                              const std::string& icon = "Misc/AlertCircle.png") {
    // Fields not set here keep their defaults, among them the automatic hiding that the lifetime
    // tests count on.
    Gui::NotificationData data;
    data.title = title;
    data.text = text;
    data.icon = icon;
    return data;
}

/// A 320 x 200 screen with the stack anchored at the top centre, 10 px down.
class NotificationWindowManagerTest : public kivtest::GuiTest {
protected:
    NotificationWindowManagerTest() : GuiTest(320, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        popUps = std::make_unique<Gui::NotificationWindowManager>();
        manager->addChild(popUps.get());
        popUps->setAnchor(160, 190);
    }

    void TearDown() override {
        popUps.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    /// Frames of the given length until that much time has passed.
    void run(double seconds, double frame = 0.25) {
        // Draws whole frames, so a time that is no multiple of the frame is overrun. The 1e-9
        // absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, and without it an
        // eleventh frame would be drawn for one second.
        for (double t = 0.0; t < seconds - 1e-9; t += frame) {
            drawFrame(*manager, frame);
        }
    }

    std::vector<std::string> keys() const {
        std::vector<std::string> listed;
        // getShown lists the pop-ups from top to bottom, so comparing the result checks their
        // order too.
        for (const Gui::NotificationData& data : popUps->getShown()) {
            listed.push_back(data.title + data.text);
        }
        return listed;
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::NotificationWindowManager> popUps;
};

TEST_F(NotificationWindowManagerTest, WithoutPopUpsTheStackIsEmptyAtTheAnchor) {
    EXPECT_EQ(popUps->className(), "NotificationWindowManager");
    drawFrame(*manager);
    EXPECT_EQ(popUps->width(), 0);
    EXPECT_EQ(popUps->height(), 0);
    EXPECT_EQ(popUps->getPosition().x, 160);
    EXPECT_EQ(popUps->getPositionY(), 190);
}

TEST_F(NotificationWindowManagerTest, TheSameTitleAndTextAgainMovesThePopUpToTheBottomWithAFreshTime) {
    EXPECT_EQ(popUps->showNotification(message("Runway", "closed")), "Runwayclosed");
    popUps->showNotification(message("Taxiway", "closed"));
    run(5.0);
    // Both pop-ups are 5 s old here. The repeat returns the same key and starts the runway's time
    // again, while the taxiway's runs on.
    EXPECT_EQ(popUps->showNotification(message("Runway", "closed")), "Runwayclosed");
    drawFrame(*manager, 0.0);
    EXPECT_EQ(keys(), (std::vector<std::string>{"Taxiwayclosed", "Runwayclosed"}));
    EXPECT_EQ(popUps->children().size(), 2U);
    const Gui::NotificationWindow* runway = popUps->findPopup("Runwayclosed");
    const Gui::NotificationWindow* taxiway = popUps->findPopup("Taxiwayclosed");
    EXPECT_LT(runway->getPositionY(), taxiway->getPositionY()) << "the repeat hangs below";

    run(3.0);  // 8 s after the first showing, 3 s after the repeat
    EXPECT_EQ(keys(), (std::vector<std::string>{"Runwayclosed"}));
    // 7.75 s after the repeat the pop-up still stands; the next quarter of a second completes its
    // 8 s and removes it.
    run(4.75);
    EXPECT_EQ(keys(), (std::vector<std::string>{"Runwayclosed"}));
    run(0.25);
    EXPECT_TRUE(keys().empty());
    EXPECT_TRUE(popUps->children().empty());
}

TEST_F(NotificationWindowManagerTest, TheSameTitleWithAnotherTextIsAPopUpOfItsOwn) {
    popUps->showNotification(message("Credentials verification failed", "Failed to connect"));
    popUps->showNotification(message("Credentials verification failed", "Unknown error"));
    EXPECT_EQ(keys().size(), 2U);
}

TEST_F(NotificationWindowManagerTest, AnEarlyCloseTakesEffectOnlyAfterTheMinimumTime) {
    const std::string key = popUps->showNotification(message("Connecting", ""));
    run(1.0);
    popUps->closeNotification(key);
    popUps->closeNotification("no such pop-up");
    // 1.0 s and 19 frames of 0.1 s make 2.9 s, and the frame of 0.15 s leads to 3.05 s. The
    // minimum of 3 s lies between them, with room on both sides for rounding.
    run(1.9, 0.1);
    EXPECT_EQ(keys(), std::vector<std::string>{key}) << "at 2.9 s";
    drawFrame(*manager, 0.15);
    EXPECT_TRUE(keys().empty()) << "at 3.05 s";
}

// A quick sign-in: the request's pop-up, kept until closed, is closed as the verification arrives and stays above
// it for the rest of its minimum time only.
TEST_F(NotificationWindowManagerTest, TheSignInRequestClosedByAQuickAnswerLeavesAtItsMinimumTime) {
    // A copy of the table's row, so turning its automatic hiding off leaves the table as it was.
    Gui::NotificationData request = popUps->getSignInTable().at(1);
    Gui::NotificationWindowManager::disableAutoHide(request);
    const std::string requestKey = popUps->showNotification(request);
    run(0.5);
    popUps->closeNotification(requestKey);
    const std::string verifiedKey = popUps->showNotification(popUps->getSignInTable().at(2));
    // Afterwards the request is 2.9 s old and the verification 2.4 s. The last frame takes only
    // the request past 3 s, and nobody has closed the verification.
    run(2.4, 0.1);
    EXPECT_EQ(keys(), (std::vector<std::string>{requestKey, verifiedKey})) << "at 2.9 s";
    drawFrame(*manager, 0.15);
    EXPECT_EQ(keys(), std::vector<std::string>{verifiedKey}) << "at 3.05 s";
}

TEST_F(NotificationWindowManagerTest, APopUpWithoutAutoHideStaysUntilItIsClosed) {
    Gui::NotificationData lost = popUps->getConnectionTable().at(4);
    Gui::NotificationWindowManager::disableAutoHide(lost);
    EXPECT_EQ(lost.autoHideSeconds, -1.0);
    const std::string key = popUps->showNotification(lost);
    // A minute in frames of 1 s, well past the 8 s after which an ordinary pop-up goes.
    run(60.0, 1.0);
    EXPECT_EQ(keys(), std::vector<std::string>{"Connection lost"});
    popUps->closeNotification(key);
    drawFrame(*manager, 0.0);
    EXPECT_TRUE(keys().empty()) << "past its minimum time a close is at once";
}

TEST_F(NotificationWindowManagerTest, TheCloseButtonClosesAtOnce) {
    popUps->showNotification(message("Connection lost", ""));
    drawFrame(*manager);
    Gui::IconButton& close = popUps->findPopup("Connection lost")->getCloseButton();
    ASSERT_TRUE(close.isVisible());
    // Aims at the button's middle; half the height is taken off because top() is the upper edge
    // and y counts upwards. The 3 s minimum does not hold back this way of closing.
    kivtest::GuiDriver(*manager).click(close.left() + close.width() / 2, close.top() - close.height() / 2);
    drawFrame(*manager, 0.0);
    EXPECT_TRUE(keys().empty());
}

TEST_F(NotificationWindowManagerTest, PopUpsStackDownFromTheAnchorInTheWidthOfTheWidest) {
    popUps->showNotification(message("Connecting", "", "Misc/LoadingCircle.png"));
    popUps->showNotification(message("Credentials verified", "Online functionality enabled", "Misc/Checkmark.png"));
    popUps->showNotification(message("Error", "Switch to A/C COM unsuccessful"));
    drawFrame(*manager, 0.0);
    const int gap = mmToPx(0.77);
    // y is how far below the stack's origin the next pop-up starts. With heights of 30 px and a
    // gap of 3 px the pop-ups would stand at 0, -33 and -66, and the stack would be 99 px high, as
    // the last gap counts too.
    int y = 0;
    int widest = 0;
    for (const std::string& key : keys()) {
        Gui::NotificationWindow* popup = popUps->findPopup(key);
        SCOPED_TRACE(key);
        EXPECT_EQ(popup->getPosition().x, 0);
        EXPECT_EQ(popup->getPositionY(), -y);
        EXPECT_EQ(popup->height(), popup->getPreferredSize().height);
        y += popup->height() + gap;
        widest = std::max(widest, popup->getPreferredSize().width);
    }
    // A second pass is needed, as the widest is known only after the first.
    for (const std::string& key : keys()) {
        EXPECT_EQ(popUps->findPopup(key)->width(), widest) << key;
    }
    EXPECT_EQ(popUps->width(), widest);
    EXPECT_EQ(popUps->height(), y);
    // Centred on the anchor: a widest pop-up of 200 px would put the left edge at 60.
    EXPECT_EQ(popUps->getPosition().x, 160 - widest / 2);
    EXPECT_EQ(popUps->getPositionY(), 190);
    kivtest::expectRendering(target(), "popup-stack", {4, 0.002});
}

TEST_F(NotificationWindowManagerTest, TheTablesHoldTheReadyMadeRows) {
    const auto& connection = popUps->getConnectionTable();
    EXPECT_EQ(connection.at(1).title, "Connecting");
    EXPECT_EQ(connection.at(1).icon, "Misc/LoadingCircle.png");
    EXPECT_EQ(connection.at(7).text, "Please, contact airline EFB administrator");
    // The row exists, or at() would throw, but it has no title.
    EXPECT_TRUE(connection.at(2).title.empty());
    const auto& signIn = popUps->getSignInTable();
    EXPECT_EQ(signIn.at(2).icon, "Misc/Checkmark.png");
    for (const int result : {8, 9, 10}) {
        EXPECT_EQ(signIn.at(result).text, "Unknown error") << result;
    }
}

/// The navigation data's notices on a screen narrower than a path in them, hanging from its top centre.
class NavigationNoticesRenderTest : public kivtest::GuiTest {
protected:
    NavigationNoticesRenderTest() : GuiTest(400, 300) {}
};

TEST_F(NavigationNoticesRenderTest, APathWiderThanTheScreenIsWrappedWholeAndTheWaitIsTold) {
    auto manager = makeManager();
    Gui::NotificationWindowManager popUps;
    manager->addChild(&popUps);
    popUps.setAnchor(200, 290);
    nav::DatabasePlaceRefusal refusal;
    refusal.kind = 3;
    refusal.reason = nav::DatabasePlaceRefusal::Reason::FolderInTheWay;
    refusal.path = "/home/first-officer/.config/Kiv/application-data/downloaded.sqlite3";
    popUps.showNotification(
        message(kNavigationUnreplaceableTitle, navigationRefusalText(refusal, "/home/first-officer/data.sqlite3")));
    // 2024-02-01 12:00 UTC.
    popUps.showNotification(
        message(kNavigationComingTitle, navigationComingText(1706788800), "Misc/LoadingCircle.png"));
    drawFrame(*manager, 0.0);

    for (const Gui::NotificationData& shown : popUps.getShown()) {
        Gui::NotificationWindow* popup = popUps.findPopup(shown.title + shown.text);
        ASSERT_NE(popup, nullptr);
        EXPECT_LE(popup->width(), 400);
        EXPECT_GE(popup->left(), 0) << shown.title;
        for (const std::string& line : popup->getDrawnLines()) {
            // A line must fit between the two margins, not merely within the pop-up.
            EXPECT_LE(popup->getTextStyle().getTextWidth(line), popup->width() - 2 * popup->getMargin()) << line;
        }
    }
    const std::vector<std::string>& lines =
        popUps.findPopup(popUps.getShown().front().title + popUps.getShown().front().text)->getDrawnLines();
    std::string path;
    for (const std::string& line : lines) {
        // A path is taken to start with a line beginning in a slash and to go on only while the
        // part so far ends in one. A break after "/home/first-officer/" is therefore joined to the
        // next line, while a break inside a folder name would make the comparison fail.
        if (line.starts_with("/") || (!path.empty() && path.back() == '/')) path += line;
    }
    EXPECT_EQ(path, refusal.path) << "the whole path, on lines of its own";
    kivtest::expectRendering(target(), "popup-navigation", {4, 0.002});
    // popUps is declared after manager and is destroyed first, so it is taken out of the tree
    // while both exist.
    manager->removeChild(&popUps);
}

/// The notices of stored files that did not read, on the same narrow screen: each path whole, none wider.
TEST_F(NavigationNoticesRenderTest, StoredFilesThatDidNotReadAreNamedWhole) {
    auto manager = makeManager();
    Gui::NotificationWindowManager popUps;
    manager->addChild(&popUps);
    popUps.setAnchor(200, 290);
    const std::string profiles = "/home/dispatcher/.local/share/Kiv/application-data/profiles.sqlite3";
    const std::string aside = profiles + ".unreadable-20261218T055012Z";
    const std::string account = "/home/first-officer/.local/share/Kiv/user-data/account.json";
    popUps.showNotification(message(kProfilesUnreadableTitle, profilesSetAsideText(profiles, aside)));
    // Title and icon come from the table; only the text is replaced, and with it the key under
    // which the pop-up is found.
    Gui::NotificationData signIn = popUps.getSignInTable().at(11);
    signIn.text = accountUnreadableText(account);
    popUps.showNotification(signIn);
    drawFrame(*manager, 0.0);

    std::vector<std::string> paths;
    for (const Gui::NotificationData& shown : popUps.getShown()) {
        Gui::NotificationWindow* popup = popUps.findPopup(shown.title + shown.text);
        ASSERT_NE(popup, nullptr);
        EXPECT_LE(popup->width(), 400);
        EXPECT_GE(popup->left(), 0) << shown.title;
        std::string path;
        for (const std::string& line : popup->getDrawnLines()) {
            EXPECT_LE(popup->getTextStyle().getTextWidth(line), popup->width() - 2 * popup->getMargin()) << line;
            // Unlike in the test above, one notice may name several paths. A path is stored when a
            // line of other text follows it, so the texts have to put words between two paths and
            // after the last one.
            if (line.starts_with("/") || (!path.empty() && path.back() == '/')) {
                path += line;
            } else if (!path.empty()) {
                paths.push_back(path);
                path.clear();
            }
        }
    }
    EXPECT_EQ(paths, (std::vector<std::string>{profiles, aside, account}));
    kivtest::expectRendering(target(), "popup-stored-files", {4, 0.002});
    manager->removeChild(&popUps);
}

}  // namespace notificationwindowmanagertest
