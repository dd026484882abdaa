/*
 * Checks how a weather dialog loads the active profile, writes settings back, shows the uplink
 * estimate and reacts to profile and flight changes. Tests usually prepare profiles and flights,
 * open the dialog, act through clicks or direct calls, and then read the profiles manager, the
 * recorded delegate calls or the dialog. A user's change does not alter the active profile itself
 * but goes into a working copy, which lasts until another profile is picked. Changes reach the
 * dialog during a frame, so several checks draw one first.
 */
#include "messaging/tiles/UplinkWxSettings.h"
#include "screens/uplink/WeatherDialogBase.h"
#include "tests/screens/uplink/WeatherDialogFixture.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace weatherdialogtest {
namespace {

using Strings = std::vector<std::string>;

TEST(WeatherDialogBaseTest, SizesAreShownInWholeUnits) {
    struct Case {
        int bytes;
        std::string text;
    };
    // The unit changes above 1048576, not at it, so exactly that many bytes are still 1024kB and
    // one more is 1MB. Fractions are dropped: the largest int is just under 2048 MB and reads
    // 2047MB. -1 means that no estimate is known, while other negative values count as zero.
    const Case cases[] = {
        {1048576, "1024kB"}, {1048577, "1MB"}, {1023, "less than 1 kB"}, {1024, "1kB"}, {1, "less than 1 kB"},
        {0, "0 B"},          {-5, "0 B"},      {-1, "N/A"},             {std::numeric_limits<int>::max(), "2047MB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Gui::WeatherDialogBase::formatUplinkSize(c.bytes), c.text) << c.bytes;
    }
}

TEST_F(WeatherDialogTest, ShowingAndHidingIsToldAndTheActiveProfileIsLoaded) {
    WeatherProfile beta("Beta");
    beta.setProductsFromText("RADAR,SIGMET,FAV_AIRPORTS");
    // Tile names give the row from the south plus 20, then the column. 20-0 is selector row 7,
    // column 0, bit 84; 27-11 is row 0, column 11, bit 11.
    beta.setTilesFromText("20-0,27-11");
    beta.observationsMinutes = -30;
    const std::string betaId = profiles.manager->addProfile(beta);
    ASSERT_TRUE(profiles.manager->setActiveProfile(betaId));
    // Lets the controller take in the profile change before the dialog is opened.
    frame();

    open();

    EXPECT_EQ(visibility, std::vector<bool>{true});
    EXPECT_TRUE(dialog->getObservationsGroup().getRadar().isChecked());
    EXPECT_TRUE(dialog->getObservationsGroup().isRelatedAirportsChecked());
    const std::vector<bool> tiles = dialog->getAreaGroup().getSelectedTiles();
    EXPECT_TRUE(tiles[84]) << "tile 20-0, the bottom-left cell";
    EXPECT_TRUE(tiles[11]) << "tile 27-11, the top-right cell";
    EXPECT_EQ(std::count(tiles.begin(), tiles.end(), true), 2);
    EXPECT_EQ(estimateText(), "Total estimated data to uplink: 2kB");
    EXPECT_EQ(delegate.count("getWxDownloadSettings"), 0) << "loading writes no download settings";
    // Despite its name the getter is compared with the profile's id, not with the shown name Beta.
    EXPECT_EQ(dialog->getProfileListGroup().getSelectedProfileName(), betaId);

    dialog->hide();
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
    EXPECT_TRUE(log.contains("WeatherDialogWithFlights hidden."));
}

TEST_F(WeatherDialogTest, RelatedAirportsAreWrittenBackOnlyWhileTheirBoxIsChecked) {
    zuz::com::UplinkWxSettings loaded;
    loaded.setProductsFromText("FAV_AIRPORTS,RADAR");
    dialog->applySettings(loaded);
    ASSERT_TRUE(dialog->getObservationsGroup().isRelatedAirportsChecked());
    zuz::com::UplinkWxSettings collected;
    dialog->collectSettings(collected);
    EXPECT_TRUE(collected.hasProduct("FAV_AIRPORTS"));
    EXPECT_TRUE(collected.hasProduct("RADAR"));

    dialog->getObservationsGroup().setRelatedAirportsChecked(false);
    // Collects into the same object again, so the product left there by the first call has to be
    // taken out and not just left unadded.
    dialog->collectSettings(collected);
    EXPECT_FALSE(collected.hasProduct("FAV_AIRPORTS"));
    EXPECT_EQ(delegate.count("getWxDownloadSettings"), 0);
}

TEST_F(WeatherDialogTest, TheTopLeftCellIsTheNorthWesternTileAndIdsSelectExactly) {
    open();
    clickTile(0, 0);
    zuz::com::UplinkWxSettings collected;
    dialog->collectTiles(collected);
    // The indexes are the column and then the row from the south, so the top row is 7.
    EXPECT_EQ(collected.tiles, (std::set<zuz::com::TileIndexes>{zuz::com::TileIndexes(0, 7)}));

    // 28-0 lies beyond the last row, 27, and 20-12 beyond the last column, 11; both are passed
    // over like the unreadable text. 23-4 is row 7 - 3 = 4 from the top, bit 4 * 12 + 4 = 52, and
    // 20-0 is bit 84.
    dialog->selectTilesById({"20-0", "28-0", "20-12", "nonsense", "23-4"});
    const std::vector<bool> tiles = dialog->getAreaGroup().getSelectedTiles();
    std::vector<int> set;
    for (int bit = 0; bit < static_cast<int>(tiles.size()); ++bit) {
        if (tiles[bit]) {
            set.push_back(bit);
        }
    }
    EXPECT_EQ(set, (std::vector<int>{52, 84}));
}

TEST_F(WeatherDialogTest, TheEstimateFollowsEveryTileAndProductChange) {
    open();
    // Forgets the estimates asked for while opening, so the count at the end covers the three
    // clicks.
    delegate.clear();
    delegate.setUplinkEstimate(3 * 1048576 + 5);
    clickBox(dialog->getObservationsGroup().getRadar());
    EXPECT_EQ(estimateText(), "Total estimated data to uplink: 3MB");
    delegate.setUplinkEstimate(-1);
    clickTile(1, 2);
    EXPECT_EQ(estimateText(), "Total estimated data to uplink: N/A");
    delegate.setUplinkEstimate(0);
    clickBox(dialog->getForecastsGroup().getWinds());
    EXPECT_EQ(estimateText(), "Total estimated data to uplink: 0 B");
    EXPECT_GE(delegate.count("EstimateUplinkSize"), 3);
}

TEST_F(WeatherDialogTest, AProductWithoutOffsetCountsZeroMinutes) {
    open();
    dialog->getObservationsGroup().selectNearestOffset(-30);
    // The entry is a copy, but it holds a pointer to the check box, so the dialog's own boxes
    // change.
    for (Gui::ProductEntry entry : dialog->getProductEntries()) {
        entry.checkBox->setChecked(entry.productId.value == 0 || entry.productId.value == 5, false);
    }
    delegate.clear();
    dialog->updateUplinkEstimate();
    const Strings calls = delegate.calls();
    ASSERT_EQ(calls.size(), 1U);
    // rfind with position 0 can match at the very start only, which makes this a prefix test.
    // Product 0 takes the chosen offset of -30 minutes and product 5, having none, is sent with 0.
    EXPECT_EQ(calls.front().rfind("EstimateUplinkSize(\"0:-30 5:0\", ", 0), 0U) << calls.front();
}

TEST_F(WeatherDialogTest, AProductChangeMakesOneWorkingCopyOfTheActiveProfile) {
    const std::string betaId = profiles.add("Beta");
    ASSERT_TRUE(profiles.manager->setActiveProfile(betaId));
    open();
    ASSERT_FALSE(profiles.manager->isActiveProfileModified());

    // The first change makes the working copy and the second must go into it; a second copy would
    // raise the number of profiles to 4.
    clickBox(dialog->getForecastsGroup().getWinds());
    clickBox(dialog->getObservationsGroup().getRadar());

    EXPECT_TRUE(profiles.manager->isActiveProfileModified());
    EXPECT_EQ(profiles.manager->getModifiedProfileId(), betaId);
    std::map<std::string, WeatherProfile> all;
    profiles.manager->getProfiles(all, true);
    EXPECT_EQ(all.count("WORKING_PROFILE"), 1U);
    EXPECT_EQ(all.size(), 3U) << "Beta, the default profile and the one working copy";
    EXPECT_TRUE(controller.getProfile().hasProduct("WINDS") || controller.getCurrentSettings().products.size() > 0);
    frame();
    const Strings items = dialog->getProfileListGroup().getComboBox().getCombo().getList().getItems();
    // The working copy carries an asterisk and follows the profile it was made from, ahead of the
    // default profile.
    EXPECT_EQ(items, (Strings{"Beta", "*Beta", "DEFAULT PROFILE"}));
}

TEST_F(WeatherDialogTest, NotificationsBetweenFramesLoadOnce) {
    open();
    // Works off what opening has left to do, so that the count starting at 0 covers the two
    // notifications alone.
    frame();
    dialog->loads = 0;
    profiles.notifications.notify("DispatcherActiveProfile", "changed");
    profiles.notifications.notify("DispatcherActiveProfile", "changed");
    // The first frame handles both notifications with one load, and the second shows that nothing
    // is left over for a later frame.
    frame();
    frame();
    EXPECT_EQ(dialog->loads, 1);
}

TEST_F(WeatherDialogTest, RemovingAFlightOutsideTheDefaultProfileOnlyMarksTheProfileModified) {
    WeatherProfile beta("Beta");
    beta.aircrafts = {"AB123"};
    const std::string betaId = profiles.manager->addProfile(beta);
    ASSERT_TRUE(profiles.manager->setActiveProfile(betaId));
    numbers.put("n1", "AB123");
    numbers.put("n2", "CD456");
    // The fake numbers tell nobody about new entries, so the flight manager is informed by hand.
    // It then matches AB123 against the aircraft of the active profile; CD456 is not among them.
    flights.flightNumberUpdated("n1", &numbers);
    flights.flightNumberUpdated("n2", &numbers);
    ASSERT_TRUE(flights.isFlightNumberInProfile("n1"));
    ASSERT_FALSE(flights.isFlightNumberInProfile("n2"));
    open();
    EXPECT_EQ(dialog->getFlightNumbersGroup().getFlightNumbers(), Strings{"AB123"});

    // Removing a flight that the profile does not contain leaves AB123 in place but still marks
    // the profile as modified.
    dialog->onFlightRemoved("CD456");
    EXPECT_TRUE(flights.isFlightNumberInProfile("n1"));
    EXPECT_FALSE(flights.isFlightNumberInProfile("n2"));
    EXPECT_TRUE(profiles.manager->isActiveProfileModified());

    dialog->onFlightRemoved("AB123");
    EXPECT_FALSE(flights.isFlightNumberInProfile("n1"));
    // The flight list in the dialog is read after a frame, whereas the flight manager gives the
    // new state at once.
    frame();
    EXPECT_EQ(dialog->getFlightNumbersGroup().getFlightNumbers(), Strings{});
}

// Destroys the dialog while it is shown and then changes flights. If it were still registered with
// the flight manager, these calls would reach a deleted object. TearDown copes with the missing
// dialog by checking the pointer.
TEST_F(WeatherDialogTest, ADialogGoneWhileShownIsNoLongerToldOfFlights) {
    numbers.put("n1", "AB123");
    open();
    manager->removeChild(dialog.get());
    dialog.reset();
    flights.flightNumberUpdated("n1", &numbers);
    flights.setFlightNumberInProfile("n1", true);
    EXPECT_TRUE(flights.isFlightNumberInProfile("n1"));
}

TEST_F(WeatherDialogTest, PickingAProfileDropsTheWorkingCopy) {
    const std::string betaId = profiles.add("Beta");
    const std::string alphaId = profiles.add("alpha");
    ASSERT_TRUE(profiles.manager->setActiveProfile(betaId));
    open();
    clickBox(dialog->getObservationsGroup().getRadar());
    frame();
    ASSERT_EQ(dialog->getProfileListGroup().getComboBox().getCombo().getList().getItems().size(), 4U);

    const Gui::ComboBox& combo = dialog->getProfileListGroup().getComboBox().getCombo();
    click(combo);
    ASSERT_TRUE(combo.isOpen());
    const Gui::SimpleList& list = combo.getList();
    // Upper case sorts before lower case, so the open list reads Beta, *Beta, DEFAULT PROFILE,
    // alpha. Three and a half row heights below the top is the middle of the fourth row, alpha.
    driver->click(list.left() + 10, list.top() - 3 * list.getRowHeight() - list.getRowHeight() / 2);
    frame();

    EXPECT_EQ(profiles.manager->getActiveProfileId(), alphaId);
    // The list is back to three entries: picking alpha has removed *Beta, and Beta itself stays.
    EXPECT_EQ(combo.getList().getItems(), (Strings{"Beta", "DEFAULT PROFILE", "alpha"}));
}

TEST_F(WeatherDialogTest, RendersTheGroupsWithTheEstimateLine) {
    FakeStorage storage;
    storage.put("n1", {{48.0, 11.0}, {40.6, -73.8}});
    storage.put("n2", {{10.0, 10.0}});
    dialog->setFlightPlanStorage(&storage);
    open();
    for (Gui::ProductEntry entry : dialog->getProductEntries()) {
        entry.checkBox->setChecked(entry.productId.value % 2 == 0, false);
    }
    dialog->selectTilesById({"26-5", "26-6", "25-6", "26-2"});
    // The three names cover a plan with a leg, a plan of a single point and a name that the
    // storage does not know.
    dialog->showRoutes({"n1", "n2", "missing"});
    delegate.setUplinkEstimate(5 * 1048576);
    // Asks for the estimate explicitly so that the label shows the value set just above when the
    // frame is drawn.
    dialog->updateUplinkEstimate();
    frame();
    // y grows upwards, so a bottom of at least 0 and a right edge within the target width mean
    // that the dialog is not cut off there.
    EXPECT_GE(dialog->getBounds().bottom, 0);
    EXPECT_LE(dialog->getBounds().right, targetWidth());
    kivtest::expectRendering(target(), "weather-dialog-base", {4, 0.002});
}

}  // namespace
}  // namespace weatherdialogtest
