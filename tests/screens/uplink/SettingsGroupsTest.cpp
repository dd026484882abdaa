#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/DispatcherController.h"
#include "screens/uplink/AreaGroup.h"
#include "screens/uplink/AutoUpdateGroup.h"
#include "screens/uplink/ConnectionTypeGroup.h"
#include "screens/uplink/DispatcherMessageGroup.h"
#include "screens/uplink/FlightNumbersGroup.h"
#include "screens/uplink/TimeOptions.h"
#include "services/dispatcher/IProfilesManager.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "weather/download/WxDownloadSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace settingsgroupstest {
namespace {

using Strings = std::vector<std::string>;

TEST(TimeOptionsTest, TheThreeListsOfTimeChoices) {
    const TimeOptions observations = makeObservationTimeOptions();
    EXPECT_EQ(observations.count(), 7);
    // Observation offsets run back in time from 0, so the last entry is the smallest number.
    EXPECT_EQ(observations.minutesList(), (std::vector<int>{0, -5, -15, -30, -60, -120, -180}));
    EXPECT_EQ(observations.labelList().front(), "Latest");
    EXPECT_EQ(observations.labelList().back(), "-3 hrs");
    EXPECT_EQ(observations.firstMinutes(), 0);
    EXPECT_EQ(observations.lastMinutes(), -180);
    EXPECT_EQ(makeForecastTimeOptions().labelList(),
              (Strings{"Current", "+3 hrs", "+6 hrs", "+9 hrs", "+12 hrs", "+15 hrs", "+18 hrs", "+21 hrs"}));
    // The last forecast choice is 21 hours, and 21 * 60 = 1260 minutes.
    EXPECT_EQ(makeForecastTimeOptions().lastMinutes(), 1260);
    EXPECT_EQ(makeUpdateIntervalOptions().minutesList(), (std::vector<int>{5, 15, 30, 60, 120, 180}));
    EXPECT_EQ(makeUpdateIntervalOptions().labelList().at(3), "1 hr");
    const TimeOptions empty;
    // With no entries, first and last both give -1, a value that occurs in none of the three lists
    // above.
    EXPECT_EQ(empty.firstMinutes(), -1);
    EXPECT_EQ(empty.lastMinutes(), -1);
    EXPECT_EQ(empty.count(), 0);
}

/// Profiles that only count how often the active one is marked modified.
class CountingProfiles final : public dispatcher::IProfilesManager {
public:
    // Apart from the mark counter, the overrides do nothing and give fixed answers, so a test
    // cannot come to depend on profile data.
    void requestProfileUpdates() override {}
    void requestProfiles(const zuz::com::UniqueFlight&) override {}
    void sendProfiles() override {}
    bool load(const std::string&) override { return false; }
    void addDefaultProfile() override {}
    std::string addProfile(WeatherProfile&) override { return {}; }
    bool updateProfile(WeatherProfile&) override { return false; }
    bool renameProfile(const std::string&, const std::string&) override { return false; }
    bool deleteProfile(const std::string&) override { return false; }
    bool getProfile(const std::string&, WeatherProfile&) override { return false; }
    void getProfiles(std::map<std::string, WeatherProfile>&, bool) override {}
    std::string getBaseProfileId(const std::string&) override { return {}; }
    bool getActiveProfile(WeatherProfile&) override { return false; }
    std::string getActiveProfileId() override { return {}; }
    std::string getWorkingProfileId() override { return {}; }
    std::string getModifiedProfileId() override { return {}; }
    std::string getDefaultProfileId() override { return {}; }
    bool setActiveProfile(const std::string&) override { return false; }
    void setActiveProfileModified() override { ++marks; }
    // Derived from the counter, so the modified state and the number of marks cannot disagree.
    bool isActiveProfileModified() override { return marks > 0; }
    bool isProfileNameFree(const std::string&) override { return true; }
    bool parseReceivedSettings(const std::string&, dispatcher::DispatcherSettings&) override { return false; }
    void processReceivedProfiles(const zuz::com::Message&) override {}
    void processReceivedSaveAck(const zuz::com::Message&) override {}
    WeatherProfile makeProfile(const zuz::com::AocProfile&) override { return WeatherProfile(); }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    bool isDispatched() override { return false; }

    // Never reset, so a test that compares exact counts needs an instance of its own.
    int marks = 0;
};

/// A 400 x 300 screen with the application's download settings in the recording delegate.
class SettingsGroupsTest : public kivtest::GuiTest {
protected:
    SettingsGroupsTest() : GuiTest(400, 300) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skip in the base SetUp() returns from that function only, so it has to be checked here
        // before anything is built on it.
        if (IsSkipped()) {
            return;
        }
        settings = std::make_unique<WxDownloadSettings>();
        delegate.setWxDownloadSettings(settings.get());
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    // Runs after a skipped SetUp() too, where the pointers are still null and resetting them does
    // nothing. The driver goes before the manager it was built on, and the delegate lets go of the
    // settings before they are freed.
    void TearDown() override {
        driver.reset();
        manager.reset();
        delegate.setWxDownloadSettings(nullptr);
        settings.reset();
        GuiTest::TearDown();
    }

    // Places the group by its top left corner. Since y grows upwards, 290 on a screen 300 high is
    // 10 pixels below the top edge. The frame drawn at the end gives the group its layout, which
    // bounds and clicks rely on.
    void show(Gui::Window& group, int width, int height) {
        group.setPosition(10, 290);
        group.setSize(width, height);
        manager->addChild(&group);
        drawFrame(*manager);
    }

    // Takes the bounds as they are now, so the window must have been drawn by show() first.
    void clickMiddleOf(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        drawFrame(*manager);
    }

    WxDownloadValues& current() { return settings->currentSettings(); }

    // Builds the controller's sources. The first lambda holds a share of the profiles, which may
    // be null; the second captures the fixture, so a controller must not outlive the test.
    DispatcherController::Sources sources(std::shared_ptr<dispatcher::IProfilesManager> profiles) {
        DispatcherController::Sources s;
        s.profiles = [profiles] { return profiles; };
        s.delegate = [this]() -> ApplicationDelegate* { return &delegate; };
        return s;
    }

    std::unique_ptr<WxDownloadSettings> settings;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(SettingsGroupsTest, TheAreaGroupTakesItsSizeAndFillsItWithTheTileSelector) {
    Gui::AreaGroup area([] {});
    // The 10 x 10 asked for here does not last: the group sets its own size of 100 by 74 mm.
    show(area, 10, 10);
    EXPECT_EQ(area.size(), (Gui::Size{mmToPx(100.0), mmToPx(74.0)}));
    const Gui::TileSelector& selector = area.getTileSelector();
    EXPECT_EQ(selector.getPosition(), (Gui::Point{area.getMargin(), area.getContentTop()}));
    // The content top is measured upwards from the group's top edge and so is negative; adding it
    // takes the heading off the height. With height 200, content top -20 and margin 5, the
    // selector is 200 - 20 - 5 = 175 high.
    EXPECT_EQ(selector.size(),
              (Gui::Size{area.width() - 2 * area.getMargin(), area.height() + area.getContentTop() - area.getMargin()}));
}

TEST_F(SettingsGroupsTest, ACoverageOfAnotherLengthIsRefusedByTheAreaAndIgnoredWhenLoaded) {
    Gui::AreaGroup area([] {});
    std::vector<bool> tiles(96, false);
    tiles[5] = true;
    area.setSelectedTiles(tiles);
    // One below and one above the 96 tiles the selector holds, so both sides of the length check
    // are tried.
    for (const std::size_t size : {95u, 97u}) {
        SCOPED_TRACE(size);
        // EXPECT_THROW looks only at the type. The inner catch compares the message and then
        // throws the same exception on, so that the outer check still sees it.
        EXPECT_THROW(
            {
                try {
                    area.setSelectedTiles(std::vector<bool>(size, true));
                } catch (const std::exception& error) {
                    EXPECT_STREQ(error.what(), "TileSelector was supplied with short tile array.");
                    throw;
                }
            },
            std::exception);
        current().coverage.assign(size, true);
        // Emptied in each pass, so the message found below comes from this load and not from the
        // previous size.
        log.clear();
        area.loadFromDownloadSettings();
        EXPECT_TRUE(log.contains("Settings tile count != map selector size."));
        // Neither the throw nor the ignored load has touched the selection: tile 5 is still the
        // one chosen.
        EXPECT_EQ(area.getSelectedTiles(), tiles);
    }
    // A coverage of the right length is taken afterwards, so a refusal does not leave the group
    // stuck.
    current().coverage.assign(96, true);
    area.loadFromDownloadSettings();
    EXPECT_EQ(area.getSelectedTiles(), std::vector<bool>(96, true));
}

TEST_F(SettingsGroupsTest, SavingTheAreaLetsTheUserChooseEvenWithNoTileSelected) {
    Gui::AreaGroup area([] {});
    // Both values start as the opposite of what saving must leave, so the checks cannot pass on
    // untouched settings. The new group has no tile selected, and that empty selection replaces
    // the full one.
    current().userCanSelect = false;
    current().coverage.assign(96, true);
    area.saveToDownloadSettings();
    EXPECT_TRUE(current().userCanSelect);
    EXPECT_EQ(current().coverage, std::vector<bool>(96, false));
}

TEST_F(SettingsGroupsTest, TheAreaTellsItsCallbackOfEveryTileTheUserChanges) {
    int changes = 0;
    Gui::AreaGroup area([&changes] { ++changes; });
    show(area, 0, 0);
    clickMiddleOf(area.getTileSelector());
    // One click changes one tile and gives one call.
    EXPECT_EQ(changes, 1);
    const std::vector<bool> tiles = area.getSelectedTiles();
    EXPECT_EQ(std::count(tiles.begin(), tiles.end(), true), 1);
}

TEST_F(SettingsGroupsTest, AStoredIntervalSelectsTheNearestChoiceOrTheNextLongerOne) {
    struct Case {
        int minutes;
        std::string shown;
    };
    Gui::AutoUpdateGroup group(nullptr);
    // The shown choice is the first that is not shorter than the stored minutes: 7 becomes 15
    // although 5 is closer, and 45 becomes 60. Beyond the longest choice the last one is used, so
    // 200 shows 3 hrs, and 0 falls to the first, 5 min.
    for (const Case& c : {Case{45, "1 hr"}, Case{7, "15 min"}, Case{200, "3 hrs"}, Case{30, "30 min"}, Case{0, "5 min"}}) {
        SCOPED_TRACE(c.minutes);
        current().autoUpdate = true;
        current().fetchMinutes = c.minutes;
        group.loadFromDownloadSettings();
        EXPECT_EQ(group.getInterval().getCombo().getSelectedText(), c.shown);
        EXPECT_TRUE(group.getInterval().getValue().first);
    }
    current().autoUpdate = false;
    group.loadFromDownloadSettings();
    // With auto update off, the interval cannot be changed until the box is checked again.
    EXPECT_FALSE(group.getInterval().getCombo().isEnabled());
}

TEST_F(SettingsGroupsTest, SavingTheAutoUpdateWritesTheCheckAndTheMinutes) {
    Gui::AutoUpdateGroup group(nullptr);
    group.getInterval().setValue(true, 120, false);
    group.saveToDownloadSettings();
    EXPECT_TRUE(current().autoUpdate);
    // The minutes themselves are stored, not the position of the choice in the list.
    EXPECT_EQ(current().fetchMinutes, 120);
}

TEST_F(SettingsGroupsTest, AUserChangeGoesToTheControllerAndMarksTheProfileOnce) {
    // The test keeps its own share, so it can still read the counter after handing the profiles to
    // the controller.
    const auto profiles = std::make_shared<CountingProfiles>();
    DispatcherController controller(sources(profiles));
    Gui::AutoUpdateGroup group(&controller);
    show(group, group.getPreferredWidth(), group.getPreferredHeight());

    // The controller starts with 120 minutes and the profile brings 30. The different values show
    // at the end which one the click passed on.
    controller.setPeriodicUpdate(false, 120);
    group.loadFromController();
    EXPECT_EQ(group.getInterval().getCombo().getSelectedText(), "2 hrs");
    WeatherProfile profile;
    profile.periodicEnabled = false;
    profile.periodicMinutes = 30;
    group.loadFromProfile(profile);
    // Loading, whether from the controller or from a profile, does not count as a change by the
    // user.
    EXPECT_EQ(profiles->marks, 0);
    EXPECT_FALSE(profiles->isActiveProfileModified());

    clickMiddleOf(group.getInterval().getBox());
    EXPECT_EQ(profiles->marks, 1);
    EXPECT_TRUE(profiles->isActiveProfileModified());
    EXPECT_TRUE(controller.isPeriodicEnabled());
    // The click sends the check together with the interval the group was showing, so the profile's
    // 30 replaces the controller's 120.
    EXPECT_EQ(controller.getPeriodicMinutes(), 30);
}

TEST_F(SettingsGroupsTest, WithoutAProfilesManagerTheControllerIsStillUpdated) {
    // The profiles source returns a null pointer here, so there is nothing to mark as modified,
    // but the change must still reach the controller.
    DispatcherController controller(sources(nullptr));
    Gui::AutoUpdateGroup group(&controller);
    show(group, group.getPreferredWidth(), group.getPreferredHeight());
    clickMiddleOf(group.getInterval().getBox());
    EXPECT_TRUE(controller.isPeriodicEnabled());
    // Nothing was loaded before the click, and the controller ends up with 5, the shortest
    // interval choice.
    EXPECT_EQ(controller.getPeriodicMinutes(), 5);
}

TEST_F(SettingsGroupsTest, WithOneOfferedConnectionTypeTheComboIsDisabledAndShowsIt) {
    Gui::ConnectionTypeGroup group;
    // The numbers are type ids, not list positions: id 1 is ACARS even when it is the only entry.
    // Ids 0 and 2 are Broadband and A/C COM.
    group.setAvailableTypes({1});
    EXPECT_FALSE(group.getTypes().isEnabled());
    EXPECT_EQ(group.getTypes().getSelectedText(), "ACARS");
    group.setAvailableTypes({0, 1, 2});
    EXPECT_TRUE(group.getTypes().isEnabled());
    EXPECT_EQ(group.getTypes().getList().getItems(), (Strings{"Broadband", "ACARS", "A/C COM"}));
}

TEST_F(SettingsGroupsTest, TheStoredConnectionTypeIsSelectedByItsIdAndSavedByItsName) {
    struct Case {
        std::string stored;
        std::string shown;
    };
    Gui::ConnectionTypeGroup group;
    group.setAvailableTypes({0, 1, 2});
    // A stored name that is not offered ends at the last entry, A/C COM. Broadband comes just
    // before that case, so the result cannot be a selection left over from the previous pass.
    for (const Case& c : {Case{"A/C COM", "A/C COM"}, Case{"Broadband", "Broadband"}, Case{"Satellite", "A/C COM"}}) {
        SCOPED_TRACE(c.stored);
        current().connectionType = c.stored;
        group.loadFromDownloadSettings();
        EXPECT_EQ(group.getTypes().getSelectedText(), c.shown);
    }
    // With ids 0, 1 and 2 offered, index 1 is ACARS, and saving writes that name rather than the
    // number.
    group.getTypes().setSelectedIndex(1, false);
    group.saveToDownloadSettings();
    EXPECT_EQ(current().connectionType, "ACARS");
}

TEST_F(SettingsGroupsTest, FlightNumbersAreSplitAtEveryBlankAndSorted) {
    struct Case {
        std::string text;
        Strings items;
    };
    Gui::FlightNumbersGroup group("Selected Flight Numbers");
    int changes = 0;
    group.setOnChange([&changes] { ++changes; });
    // The order is that of text, not of numbers: 123 comes before 45, and KIV12 before KIV9. Two
    // blanks in a row leave an empty item between them, which sorts first, while a blank at the
    // end adds none.
    const Case cases[] = {
        {"45 123", {"123", "45"}},
        {"123  45", {"", "123", "45"}},
        {"KIV9 KIV12 AB1", {"AB1", "KIV12", "KIV9"}},
        {"KIV7 ", {"KIV7"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        changes = 0;
        group.setFlightNumbersText(c.text);
        EXPECT_EQ(group.getFlightNumbers(), c.items);
        EXPECT_EQ(group.isEmpty(), c.items.empty());
        // Setting the text reports one change however many numbers it holds, even for an empty
        // text.
        EXPECT_EQ(changes, 1);
    }
    // Relies on the last case above, which left the group empty.
    EXPECT_EQ(group.getFlightNumbersText(), "");
    group.setFlightNumbersText("B2 A1  C3");
    // The double blank gave an empty item. It sorts to the front, and joining the items with
    // blanks turns it into the leading blank.
    EXPECT_EQ(group.getFlightNumbersText(), " A1 B2 C3");
}

TEST_F(SettingsGroupsTest, RemovingAFlightNumberTellsTheRemovalThenTheChange) {
    Gui::FlightNumbersGroup group("Selected Flight Numbers");
    Strings told;
    group.setOnRemove([&told](const std::string& number) { told.push_back("removed " + number); });
    group.setOnChange([&told] { told.push_back("changed"); });
    group.setFlightNumbersText("KIV2 KIV1");
    // Setting the text has already reported a change, which must not be counted with the removal.
    told.clear();
    show(group, 240, 120);
    const Gui::CrossBoxList& list = group.getList();
    const Gui::Bounds b = list.getBounds();
    int crossX = -1;
    int crossY = -1;
    // Scans from the top down and from left to right for a point that hits the cross of item 0,
    // which is KIV1 after sorting. Once crossX is set, the outer loop stops as well. If no cross
    // is found, both stay at -1 and the assertion below ends the test before a click.
    for (int y = b.top; y >= b.bottom && crossX < 0; --y) {
        for (int x = b.left; x <= b.right; ++x) {
            if (list.crossBoxAt(x, y) == 0) {
                crossX = x;
                crossY = y;
                break;
            }
        }
    }
    ASSERT_GE(crossX, 0);
    driver->click(crossX, crossY);
    // The order matters to listeners: the removed number is told first, then the general change.
    EXPECT_EQ(told, (Strings{"removed KIV1", "changed"}));
    EXPECT_EQ(group.getFlightNumbers(), Strings{"KIV2"});
}

TEST_F(SettingsGroupsTest, TheFlightNumberColumnsFollowTheWidth) {
    Gui::FlightNumbersGroup group("Selected Flight Numbers");
    // Three cells of 28.86 mm with 5 pixels to spare give three columns. A width of 20 still gives
    // one, so the count does not drop to zero.
    for (const auto& [width, columns] : {std::pair{mmToPx(28.86) * 3 + 5, 3}, std::pair{20, 1}}) {
        group.setSize(width, 100);
        group.layout();
        EXPECT_EQ(group.getList().getColumns(), columns);
    }
}

// However tall the dialog leaves the group, the list shows whole rows of flight numbers and scrolls to the rest.
TEST_F(SettingsGroupsTest, TheFlightNumbersShowWholeRowsOnly) {
    Gui::FlightNumbersGroup group("Selected Flight Numbers");
    std::string numbers;
    // Thirty numbers, KIV100 to KIV129, are more than the heights tried below can show, so the
    // scroll bar is expected each time.
    for (int k = 100; k < 130; ++k) {
        numbers += "KIV" + std::to_string(k) + " ";
    }
    group.setFlightNumbersText(numbers);
    show(group, 400, 60);
    const Gui::CrossBoxList& list = group.getList();
    const int row = list.getCellHeight();
    // A row height of zero would make the remainder below a division by zero and keep the loop
    // from running at all.
    ASSERT_GT(row, 0);
    // The step is a little over a third of a row, so the heights fall at different points within a
    // row. With a row of 30 they are 90, 101, 112 and so on, up to but not including 210.
    for (int height = 3 * row; height < 7 * row; height += row / 3 + 1) {
        SCOPED_TRACE(height);
        // The height left for the list once the heading and the margin are taken off; the content
        // top is negative.
        const int space = height + group.getContentTop() - group.getMargin();
        group.setSize(400, height);
        group.layout();
        EXPECT_EQ(list.height() % row, 0) << list.height();
        EXPECT_GE(list.height(), row);
        EXPECT_LE(list.height(), space);
        // Together with the two checks above, this asks for the largest number of whole rows that
        // fits. With a row of 30 and a space of 81, the list must be 60 high, since 60 is more
        // than 81 - 30.
        EXPECT_GT(list.height(), space - row);
        EXPECT_TRUE(list.isScrollBarShown());
    }
}

TEST_F(SettingsGroupsTest, TheMessageTakesAtMostTwoHundredCharactersAndCanBeShownReadOnly) {
    Gui::DispatcherMessageGroup group;
    show(group, 300, group.getPreferredHeight());
    EXPECT_EQ(group.getPreferredHeight(), mmToPx(32.0));
    group.getTextField().requestFocus();
    // Types ten characters more than the limit; the extra ones are dropped and the first 200 stay.
    for (int k = 0; k < 210; ++k) {
        group.getTextField().keyTyped('A');
    }
    EXPECT_EQ(group.getText(), std::string(200, 'A'));
    // Setting the text replaces the full field instead of adding to it.
    group.setText("CHECK FUEL");
    EXPECT_EQ(group.getText(), "CHECK FUEL");
    group.setEditable(false);
    EXPECT_FALSE(group.getTextField().isEnabled());
}

}  // namespace
}  // namespace settingsgroupstest
