/*
 * Holds the shared click points of the first start against the real windows, drawn at one fixed
 * screen size. Each test builds the window manager, brings one dialog or menu on screen, draws it,
 * and only then compares points with bounds and pixels, because both come from what was last laid
 * out and drawn. Points count y from the top while windows count it from the bottom, so the
 * helpers flip y before comparing. Some tests also click the points to see that the expected thing
 * opens or is picked.
 */
#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "screens/dialogs/AboutDialog.h"
#include "screens/dialogs/CredentialDialog.h"
#include "screens/dialogs/CustomizationUpdatedDialog.h"
#include "Zava/Map/MapManager.h"
#include "navdata/airac/NavPointInfo.h"
#include "screens/map/MapWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/menus/MenuBar.h"
#include "screens/search/AirportSearchWindow.h"
#include "screens/uplink/ObservationsProductsGroup.h"
#include "screens/uplink/ProductEntry.h"
#include "screens/uplink/SettingsDialog.h"
#include "screens/startup/StartupWarningDialog.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/MenuProbe.h"
#include "tools/firststart/FirstStartLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace firststartlayouttest {
namespace {

using namespace firststart;

// The points are absolute pixels, so they hold for this size and do not scale with it. The
// fixture's screen and each flip of y use these same constants.
constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 800;

/// The first start's dialogs on the 1280 x 800 screen of 339 mm that the demo driver and the
/// end-to-end test click: every point of the shared layout must hit the control it names, and a
/// button's point must show the main button's colour there (the drivers wait for that colour).
class FirstStartLayoutTest : public kivtest::WindowManagerFixture {
protected:
    FirstStartLayoutTest() : WindowManagerFixture(SCREEN_WIDTH, SCREEN_HEIGHT) {}

    // Hides the other modal dialogs first, so the pixels read afterwards belong to this one, and
    // draws three frames before a caller measures anything. A failed ASSERT leaves only this
    // function, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void showOnly(Gui::Window& dialog) {
        manager->hideAllModals();
        dialog.show();
        for (int k = 0; k < 3; ++k) {
            drawFrame(*manager);
        }
        ASSERT_TRUE(dialog.isVisible()) << dialog.className();
    }

    // A click position with the name used in failure messages. When mainButton is false the colour
    // is not checked at all; it does not demand that the main button's colour be absent.
    struct Point {
        const char* name;
        int x;
        int y;  // from the screen's top, as the X display counts
        bool mainButton;
    };

    // Flips y before comparing: a point 300 from the top is 500 from the bottom of the 800-pixel
    // screen. The comparisons are strict, so a point on the very edge of the control is a miss.
    // The failure message turns the bounds back into distances from the top, so they can be read
    // against the point.
    void expectOn(const Gui::Window& control, const Point& point) {
        const int y = SCREEN_HEIGHT - point.y;
        const Gui::Bounds b = control.getBounds();
        EXPECT_TRUE(point.x > b.left && point.x < b.right && y > b.bottom && y < b.top)
            << point.name << " (" << point.x << ", " << point.y << ") misses " << control.className() << " at x "
            << b.left << ".." << b.right << ", y " << SCREEN_HEIGHT - b.top << ".." << SCREEN_HEIGHT - b.bottom;
        if (point.mainButton) {
            // The target holds the last frame drawn, so the control must have been drawn in its
            // present place before this call. The row is the flipped y, as for the bounds.
            const auto pixel = target().pixel(point.x, y);
            EXPECT_TRUE(firststart::isMainButtonFill(pixel[0], pixel[1], pixel[2]))
                << point.name << " is no main-button pixel: " << int(pixel[0]) << " " << int(pixel[1]) << " "
                << int(pixel[2]);
        }
    }

    // The link is tested in its page's own coordinates: x counts from the page's left edge, and y
    // from its top edge, negative going down. With the page's top at 700, a point 300 from the
    // screen's top gives 800 - 300 - 700 = -200.
    void expectOnLink(const Gui::Window& page, const Gui::EulaLink& link, const Point& point) {
        const int x = point.x - page.left();
        const int y = SCREEN_HEIGHT - point.y - page.top();
        EXPECT_TRUE(link.contains(x, y)) << point.name << " (" << point.x << ", " << point.y << ") misses the link at x "
                                         << page.left() + link.getX() << ".." << page.left() + link.getX() + link.getWidth()
                                         << ", y " << SCREEN_HEIGHT - page.top() - link.getTop() << ".."
                                         << SCREEN_HEIGHT - page.top() - link.getTop() + link.getHeight();
    }
};

TEST_F(FirstStartLayoutTest, EveryPointHitsItsControl) {
    makeWindowManager(SCREEN_WIDTH, SCREEN_HEIGHT);
    Gui::ZavaWindowManager& windows = *manager;

    Gui::WindowsEulaWindow& agreement = windows.getAgreementWindow();
    ASSERT_NO_FATAL_FAILURE(showOnly(agreement));
    expectOn(agreement.getInitialPage().getAgreeButton(), {"first page's Agree", kAgreeX, kAgreeY, true});
    expectOnLink(agreement.getInitialPage(), agreement.getInitialPage().getLink(),
                 {"License Agreement", kLicenseLinkX, kLicenseLinkY, false});
    // The two pages belong to the same window, so after the switch it is shown and drawn again;
    // otherwise the colour check would read the first page's pixels.
    agreement.showTextPage();
    ASSERT_NO_FATAL_FAILURE(showOnly(agreement));
    expectOn(agreement.getTextPage().getAgreeButton(), {"text page's Agree", kTextAgreeX, kTextAgreeY, true});
    expectOnLink(agreement.getTextPage(), agreement.getTextPage().getBackLink(), {"Back", kBackX, kBackY, false});
    agreement.showFirstPage();

    ASSERT_NO_FATAL_FAILURE(showOnly(windows.getStartupWarningDialog()));
    expectOn(windows.getStartupWarningDialog().getOkButton(), {"warning OK", kWarningOkX, kWarningOkY, true});

    Gui::CredentialDialog& signIn = windows.getCredentialDialog();
    ASSERT_NO_FATAL_FAILURE(showOnly(signIn));
    expectOn(signIn.getUserIdField().getField(), {"user ID", kUserIdX, kUserIdY, false});
    expectOn(signIn.getPasswordField().getField(), {"password", kPasswordX, kPasswordY, false});
    expectOn(signIn.getSignInButton(), {"Sign In", kSignInX, kSignInY, true});
    // The correction after a refused sign-in shows a message row: the points still hold.
    signIn.setMessage("Wrong user ID or password");
    ASSERT_NO_FATAL_FAILURE(showOnly(signIn));
    expectOn(signIn.getUserIdField().getField(), {"user ID with a message", kUserIdX, kUserIdY, false});
    expectOn(signIn.getPasswordField().getField(), {"password with a message", kPasswordX, kPasswordY, false});
    expectOn(signIn.getSignInButton(), {"Sign In with a message", kSignInX, kSignInY, true});

    // The notice's point lies on its "Later", never a main button: a first start meets no notice, and a
    // point on "Now" would coincide with the navigation-data offer's "Yes".
    Gui::CustomizationUpdatedDialog& notice = windows.getCustomizationUpdatedDialog();
    ASSERT_NO_FATAL_FAILURE(showOnly(notice));
    expectOn(*notice.getButtons().front(), {"notice", kNoticeOkX, kNoticeOkY, false});

    Gui::ButtonDialog& airac = windows.getNewAiracDialog();
    ASSERT_NO_FATAL_FAILURE(showOnly(airac));
    // The affirmative button is the last in the list and the declining one the first, so back() is
    // "Yes" and front() is "No".
    expectOn(*airac.getButtons().back(), {"AIRAC Yes", kAiracYesX, kAiracYesY, true});
    expectOn(*airac.getButtons().front(), {"AIRAC No", kAiracNoX, kAiracNoY, false});
    // Takes a point as the layout gives it, with y from the top, and reads whichever dialog was
    // drawn last. The same call therefore answers for the offer here and for the notice further
    // down.
    const auto mainAt = [this](int x, int y) {
        const auto pixel = target().pixel(x, SCREEN_HEIGHT - y);
        return firststart::isMainButtonFill(pixel[0], pixel[1], pixel[2]);
    };
    // A driver that waits for the main button's colour at one dialog's point must not find it
    // while the other dialog is up. So the offer is tested at the notice's point here, and the
    // notice at the offer's point below.
    EXPECT_FALSE(mainAt(kAiracNoticeOkX, kAiracNoticeOkY)) << "the offer looks like the notice in its place";

    Gui::ButtonDialog& airacNotice = windows.getAiracUpToDateDialog();
    ASSERT_NO_FATAL_FAILURE(showOnly(airacNotice));
    expectOn(*airacNotice.getButtons().front(), {"AIRAC notice OK", kAiracNoticeOkX, kAiracNoticeOkY, true});
    EXPECT_FALSE(mainAt(kAiracYesX, kAiracYesY)) << "the notice looks like the offer";

    Gui::SettingsDialog& settings = windows.getSettingsDialog();
    ASSERT_NO_FATAL_FAILURE(showOnly(settings));
    expectOn(settings.getUplinkButton(), {"settings Uplink", kConfirmX, kConfirmY, true});
    expectOn(settings.getCancelButton(), {"settings Cancel", kSettingsCancelX, kSettingsCancelY, false});
    // Finds the box by product id, so the order of the entries does not matter. Entries without a
    // check box are passed over, and a product that has none gives null, which the loop below
    // asserts before it uses the result.
    const auto boxOf = [&settings](std::int32_t product) -> const Gui::Window* {
        for (const Gui::ProductEntry& entry : settings.getProductEntries()) {
            if (entry.productId == ProductGroupId(product) && entry.checkBox != nullptr) {
                return &entry.checkBox->getBox();
            }
        }
        return nullptr;
    };
    for (const auto& [product, point] :
         {std::pair{Gui::ObservationsProductsGroup::RADAR, Point{"Radar box", kRadarBoxX, kRadarBoxY, false}},
          std::pair{Gui::ObservationsProductsGroup::SATELLITE,
                    Point{"Satellite box", kSatelliteBoxX, kSatelliteBoxY, false}},
          std::pair{Gui::ObservationsProductsGroup::LIGHTNING,
                    Point{"Lightning box", kLightningBoxX, kLightningBoxY, false}}}) {
        const Gui::Window* box = boxOf(product);
        ASSERT_NE(box, nullptr) << point.name;
        expectOn(*box, point);
    }
    const auto isMain = [this](int x, int y) {
        const auto pixel = target().pixel(x, SCREEN_HEIGHT - y);
        return firststart::isMainButtonFill(pixel[0], pixel[1], pixel[2]);
    };
    // With the settings on screen, none of the three points where other dialogs are expected may
    // show the main button's colour, or a wait for one of those dialogs would end here.
    EXPECT_FALSE(isMain(kAiracYesX, kAiracYesY)) << "the settings look like the offer of navigation data";
    EXPECT_FALSE(isMain(kNoticeOkX, kNoticeOkY)) << "the settings look like a notice";
    EXPECT_FALSE(isMain(kAiracNoticeOkX, kAiracNoticeOkY)) << "the settings look like the navigation data notice";
}

// The running program offers full screen, so the full-screen button takes the bar's corner beside
// the magnifier, as here. The picture's y counts from the top, the toolkit's from the bottom.
TEST_F(FirstStartLayoutTest, TheSearchPointsOpenTheBoxAndPickTheFirstRow) {
    makeWindowManager(SCREEN_WIDTH, SCREEN_HEIGHT);
    manager->setFullscreenCallback([](bool) {});
    manager->hideAllModals();
    manager->getAgreementWindow().hide();
    manager->getStartupWarningDialog().hide();
    drawFrame(*manager);
    Gui::MenuBar& bar = manager->getMenuBar();
    Gui::AirportSearchWindow& search = bar.getSearchWindow();
    std::vector<std::string> picked;
    // Returns the same two rows whatever is typed, so the test depends on where the first row lies
    // and not on how airports are matched.
    search.setAirportSearch([](const std::string&, std::vector<nav::SearchResultEntry>& results) {
        results = {{"EGLL", "LHR", "LONDON HEATHROW"}, {"EGKK", "LGW", "LONDON GATWICK"}};
    });
    search.setOnItemSelected([&picked](const std::string& name, ApplicationDelegate::NavPointType, const LatLon*) {
        picked.push_back(name);
    });

    expectOn(bar.getSearchButton(), {"search button", kSearchButtonX, kSearchButtonY, false});
    kivtest::GuiDriver driver(*manager);
    driver.click(kSearchButtonX, SCREEN_HEIGHT - kSearchButtonY);
    ASSERT_TRUE(bar.isSearchOpen());
    // The test draws no frame of its own between the click and the typing, so the field must
    // already have the focus while the box is still on its way in.
    EXPECT_TRUE(search.isFocused()) << "letters typed while the box slides in reach its field";
    driver.type("EGL");
    EXPECT_EQ(search.getText(), "EGL");
    // Gives the slide time to finish. The result list is measured with the box at rest, and the
    // exact 1.0 below catches a slide that needs more than these 30 frames.
    for (int k = 0; k < 30; ++k) {
        drawFrame(*manager);
    }
    ASSERT_EQ(bar.getSearchProgress(), 1.0f) << "the box has slid in";
    ASSERT_TRUE(search.getResults().isVisible());
    // This shows only that the point lies somewhere in the list. The click that follows settles
    // the row: EGLL is the first entry, and a point one row too low would pick EGKK.
    expectOn(search.getResults(), {"first result", kFirstResultX, kFirstResultY, false});
    driver.click(kFirstResultX, SCREEN_HEIGHT - kFirstResultY);
    EXPECT_EQ(picked, std::vector<std::string>{"EGLL"}) << "the point picks the first row";

    // Where the map shows its centre.
    mapManager()->setCenter(51.0, -1.0);
    drawFrame(*manager);
    double x = 0.0;
    double y = 0.0;
    // Converts the very coordinate the map was centred on, so x and y are the centre in the map
    // window's own space, with y from its bottom. Adding the window's left and bottom edges gives
    // screen coordinates, and y is then flipped to match the point. One pixel of tolerance absorbs
    // rounding.
    MapManager::latLonToScreen(51.0, -1.0, x, y);
    const Gui::MapWindow& map = manager->getMapWindow();
    EXPECT_NEAR(map.left() + x, kMapCentreX, 1.0);
    EXPECT_NEAR(SCREEN_HEIGHT - (map.bottom() + y), kMapCentreY, 1.0);
}

// The about dialog that Help > About opens: its "Report Issue" with and without navigation data,
// whose line the dialog adds.
TEST_F(FirstStartLayoutTest, ReportIssueLiesWhereItsPointIs) {
    makeWindowManager(SCREEN_WIDTH, SCREEN_HEIGHT);
    Gui::AboutDialog& about = manager->getAboutDialog();
    ASSERT_NO_FATAL_FAILURE(showOnly(about));
    expectOn(about.getReportButton(), {"Report Issue", kReportIssueX, kReportIssueY, true});

    about.setAiracSource([](std::string& cycle, std::string& validFrom) {
        cycle = "202403";
        validFrom = "2024-03-21";
    });
    // Shown and drawn again after the source is set, so the button is measured with the cycle
    // known. The same point has to hold in both states, because a driver has just one pair of
    // coordinates for this button.
    ASSERT_NO_FATAL_FAILURE(showOnly(about));
    expectOn(about.getReportButton(), {"Report Issue with a cycle", kReportIssueX, kReportIssueY, true});
}

// The items are measured only after a click at the Help point has opened the group, so that point
// is proved by its effect as well as by bounds. The item points are compared but not clicked, so
// neither item's action runs.
TEST_F(FirstStartLayoutTest, TheHelpGroupOpensWhereItsPointsLie) {
    makeWindowManager(SCREEN_WIDTH, SCREEN_HEIGHT);
    Gui::ZavaWindowManager& windows = *manager;
    windows.hideAllModals();
    drawFrame(windows);
    // The group, and the items below, are looked up by caption. A caption that is not found gives
    // null, and the test stops before using it.
    Gui::Menu::Group* help = kivtest::findMenuGroup(windows.getTopMenu(), "Help");
    ASSERT_NE(help, nullptr);
    expectOn(*help, {"Help", kHelpMenuX, kHelpMenuY, false});

    kivtest::GuiDriver driver(windows);
    driver.click(kHelpMenuX, SCREEN_HEIGHT - kHelpMenuY);
    for (int k = 0; k < 3; ++k) {
        drawFrame(windows);
    }
    ASSERT_TRUE(help->isOpen());
    for (const auto& [caption, point] : {std::pair{"Sign In", Point{"Sign In item", kSignInItemX, kSignInItemY, false}},
                                         std::pair{"About", Point{"About item", kAboutItemX, kAboutItemY, false}}}) {
        const Gui::Menu::Item* item = kivtest::findMenuItem(windows.getTopMenu(), caption);
        ASSERT_NE(item, nullptr) << caption;
        ASSERT_TRUE(item->isVisible()) << caption;
        expectOn(*item, point);
    }
}

}  // namespace
}  // namespace firststartlayouttest
