/*
 * Checks the startup warning, the portrait cover and the connection badge through their geometry,
 * their reaction to clicks and comparisons with reference pictures. The main fixture places a
 * single window in a plain manager: showModal builds the manager, shows the dialog and then
 * creates the driver, and click depends on all of that having happened. Placing the cover's
 * picture is pure arithmetic and is tested from a table without a screen. The last fixture uses
 * the application's own window manager to see when the cover stays away.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "screens/startup/ConnectionWindow.h"
#include "screens/startup/StartupWarningDialog.h"
#include "screens/startup/UnsupportedResolutionWindow.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace startupnoticestest {
namespace {

/// One window in a plain manager of the test's size.
class StartupNoticesTest : public kivtest::GuiTest {
protected:
    explicit StartupNoticesTest(int width = 400, int height = 300) : GuiTest(width, height) {}

    // The driver was built on the manager, so it goes first. The null check serves tests that
    // never make a manager, such as the one that only reads the warning's texts.
    void TearDown() override {
        driver.reset();
        if (manager) {
            manager->removeAllChildren();
        }
        manager.reset();
        GuiTest::TearDown();
    }

    // Makes a new manager and driver on each call, so a test can use it once per loop pass. The
    // dialog remains the test's own object; the manager is given only its address. Frames are
    // drawn before the driver exists, so clicks meet a dialog that is already laid out.
    void showModal(Gui::Window& dialog) {
        manager = makeManager();
        manager->addModal(&dialog);
        dialog.show();
        manager->showNextModal();
        drawFrame(*manager);
        drawFrame(*manager);
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        ASSERT_TRUE(dialog.isVisible());
    }

    // Aims at the middle of the control's present bounds. It needs showModal first, since the
    // driver is null until then.
    void click(const Gui::Window& control) {
        driver->click((control.left() + control.right()) / 2, (control.top() + control.bottom()) / 2);
        drawFrame(*manager);
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(StartupNoticesTest, TheWarningSaysThatTheProgramIsNoWeatherRadar) {
    // The count includes the closing newline, so 217 characters come before it. A new wording of
    // another length needs a new number here.
    EXPECT_EQ(std::string(Gui::StartupWarningDialog::MESSAGE).size(), 218U);
    EXPECT_EQ(std::string(Gui::StartupWarningDialog::MESSAGE).back(), '\n');
    Gui::StartupWarningDialog warning;
    EXPECT_EQ(warning.getTitle(), "Warning");
    EXPECT_EQ(warning.className(), "StartupWarningDialog");
}

TEST_F(StartupNoticesTest, TheWarningIsEightyMillimetresWideWithOkAMarginAboveItsLowerEdge) {
    Gui::StartupWarningDialog warning;
    showModal(warning);
    // Expected sizes are converted from millimetres at run time, so the test does not depend on
    // one particular pixel density.
    const int margin = mmToPx(Gui::TitledWindow::MARGIN_MM);
    EXPECT_EQ(warning.width(), mmToPx(80.0));
    const Gui::TextButton& ok = warning.getOkButton();
    EXPECT_EQ(ok.bottom() - warning.bottom(), margin);
    EXPECT_EQ(ok.height(), mmToPx(8.18));
    // Halving whole numbers can drop half a pixel on either side, hence the tolerance of one:
    // edges at 10 and 21 give 15 rather than 15.5.
    EXPECT_NEAR((ok.left() + ok.right()) / 2, (warning.left() + warning.right()) / 2, 1);
    EXPECT_EQ(warning.getTextPosition().x, margin);
    // Centred on the screen.
    EXPECT_NEAR((warning.left() + warning.right()) / 2, targetWidth() / 2, 1);
    EXPECT_NEAR((warning.top() + warning.bottom()) / 2, targetHeight() / 2, 1);
}

TEST_F(StartupNoticesTest, OkHidesTheWarningAndOffersTheSettingsUnlessTheDeviceSelectionClaimedThem) {
    for (const bool claimed : {false, true}) {
        delegate.clear();
        Gui::StartupWarningDialog warning;
        int claims = 0;
        // Answers for the device selection and counts how often it is asked. The dialog must ask
        // exactly once per OK, whichever answer it gets.
        warning.setClaimSettings([&claims, claimed] {
            ++claims;
            return claimed;
        });
        showModal(warning);
        click(warning.getOkButton());
        EXPECT_FALSE(warning.isVisible()) << claimed;
        EXPECT_EQ(claims, 1) << claimed;
        // The offer of the settings reaches the delegate as the call named ShowRouteText: one call
        // when nobody claimed them, none when they were claimed.
        EXPECT_EQ(delegate.count("ShowRouteText"), claimed ? 0 : 1) << claimed;
        // The warning is local to this pass while the manager lives on into the next, so it is
        // taken out before it is destroyed.
        manager->removeAllChildren();
    }
}

TEST_F(StartupNoticesTest, ANoticeFollowsTheWarningAndTheDialogGrowsForIt) {
    Gui::StartupWarningDialog warning;
    showModal(warning);
    const int plainHeight = warning.height();
    EXPECT_EQ(warning.text(), Gui::StartupWarningDialog::MESSAGE);
    warning.setNotice(Gui::StartupWarningDialog::settingsResetNotice("AppState.xml.bad-20260101T000000Z"));
    // MESSAGE already ends in a newline, so the one that opens the notice leaves an empty line
    // between the two. No frame is drawn after setNotice, so the new text and the greater height
    // must be there without one.
    EXPECT_EQ(warning.text(), std::string(Gui::StartupWarningDialog::MESSAGE) +
                                  "\nYour settings could not be read and were reset to the defaults. The unreadable "
                                  "file is kept as AppState.xml.bad-20260101T000000Z.\n");
    EXPECT_GT(warning.height(), plainHeight);
}

TEST_F(StartupNoticesTest, WithoutAClaimInstalledOkOffersTheSettings) {
    // With no claim callback set, OK behaves as if the claim had been answered with false.
    Gui::StartupWarningDialog warning;
    showModal(warning);
    click(warning.getOkButton());
    EXPECT_EQ(delegate.count("ShowRouteText"), 1);
}

class StartupWarningRenderTest : public StartupNoticesTest {
protected:
    StartupWarningRenderTest() : StartupNoticesTest(320, 260) {}
};

TEST_F(StartupWarningRenderTest, Warning) {
    Gui::StartupWarningDialog warning;
    showModal(warning);
    kivtest::expectRendering(target(), "startup-warning", {4, 0.002});
}

// The screen width and the picture's own size go in; x, width and height are the expected
// placement. The screen height is not a column, as the test passes 1000 for every case.
struct PictureCase {
    const char* name;
    int screenWidth;
    int pictureWidth;
    int pictureHeight;
    int x;
    int width;
    int height;
};

class PortraitPictureTable : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PortraitPictureTable, ThePictureIsCentredAndShrunkToLeaveFiftyPixelsEachSide) {
    const PictureCase& c = GetParam();
    const auto p = Gui::UnsupportedResolutionWindow::placePicture(c.screenWidth, 1000, c.pictureWidth, c.pictureHeight);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    // The y of the picture's top edge counts from the screen's top, negative going down. The
    // middle of a 1000-pixel screen is -500, and half the picture's height lifts the edge above
    // it: -500 + 32 = -468 for a height of 64.
    EXPECT_EQ(p.y, -500 + c.height / 2) << "centred vertically";
}

// The width allowed is the screen's less 50 on each side. JustWideEnough is the limit: 164 - 100 =
// 64 keeps the full size. Narrow has 150 - 100 = 50, so 64 x 32 becomes 50 x 25 with its
// proportions kept. Wide is not enlarged, only centred at (800 - 64) / 2 = 368.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortraitPictureTable,
    ::testing::Values(PictureCase{"Wide", 800, 64, 64, 368, 64, 64},
                      PictureCase{"JustWideEnough", 164, 64, 32, 50, 64, 32},
                      PictureCase{"Narrow", 150, 64, 32, 50, 50, 25},
                      PictureCase{"NarrowAndTall", 120, 40, 100, 50, 20, 50}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

class PortraitCoverRenderTest : public StartupNoticesTest {
protected:
    PortraitCoverRenderTest() : StartupNoticesTest(150, 240) {}
};

TEST_F(PortraitCoverRenderTest, NarrowScreen) {
    Gui::UnsupportedResolutionWindow cover;
    manager = makeManager();
    manager->addChild(&cover);
    cover.show();
    drawFrame(*manager);
    drawFrame(*manager);
    EXPECT_EQ(cover.size(), (Gui::Size{150, 240}));
    EXPECT_TRUE(log.contains("UnsupportedResolutionWindow shown."));
    // Five pixels from the corner lies within the 50-pixel border beside the picture, so the black
    // ground has to show there.
    EXPECT_TRUE(kivtest::nearColor(target().pixel(5, 5), {0, 0, 0, 255}));
    kivtest::expectRendering(target(), "portrait-cover", {4, 0.002});
    cover.hide();
    EXPECT_TRUE(log.contains("UnsupportedResolutionWindow hidden."));
}

TEST_F(StartupNoticesTest, TheBadgeHangsFromItsAnchorAndFitsItsText) {
    Gui::ConnectionWindow badge;
    manager = makeManager();
    manager->addChild(&badge);
    EXPECT_EQ(badge.getText(), "Unknown");
    const int margin = mmToPx(Gui::Window::MARGIN_MM);
    for (const char* text : {"AID", "A/C COM"}) {
        badge.setText(text);
        badge.setAnchor(380, 250);
        drawFrame(*manager);
        const Gui::Icon& icon = badge.getIcon();
        // The anchor fixes the badge's right edge, so a longer text makes it grow to the left:
        // position plus width stays 380 for both texts.
        EXPECT_EQ(badge.getPosition().x + badge.width(), 380) << text;
        EXPECT_EQ(badge.getPositionY(), 250) << text;
        EXPECT_EQ(icon.height(), badge.getLabel().getLineHeight()) << text;
        EXPECT_EQ(icon.width(), icon.height()) << text;
        // Three margins lie across the badge: before the icon, between icon and label, and after
        // the label. The label therefore starts at the icon's width plus two margins.
        EXPECT_EQ(badge.width(), badge.getLabel().getTextWidth() + icon.width() + 3 * margin) << text;
        EXPECT_EQ(badge.height(), icon.height() + 2 * margin) << text;
        EXPECT_EQ(badge.getLabel().getPosition().x, icon.width() + 2 * margin) << text;
    }
    manager->removeAllChildren();
}

class PortraitCheckTest : public kivtest::WindowManagerFixture {};

TEST_F(PortraitCheckTest, ASquareWindowAndAPortraitDispatcherGetNoCover) {
    makeWindowManager(800, 800);
    drawFrame(*manager);
    EXPECT_FALSE(manager->getUnsupportedResolutionWindow().isVisible()) << "a square counts as landscape";

    // Set before the second manager is built, so the mode is in force from its first frame. At 800
    // x 1280 the window is clearly portrait, which leaves the mode as the reason for the missing
    // cover.
    setApplicationModeText("dispatcher");
    makeWindowManager(800, 1280);
    drawFrame(*manager);
    EXPECT_FALSE(manager->getUnsupportedResolutionWindow().isVisible());
}

}  // namespace
}  // namespace startupnoticestest
