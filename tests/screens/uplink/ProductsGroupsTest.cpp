/*
 * Checks the observations and forecasts groups, whose check boxes and offset combos are entered in
 * one shared table and whose user changes are reported through a callback. The fixture builds both
 * groups over that table, counts the callbacks and answers feature questions from a map that a
 * test can alter between calls. Some tests call the groups directly; others first put them on
 * screen with showGroups and then click. updateAvailability applies the feature switches to one
 * product and remembers the result in a map owned by the caller, so successive calls have to share
 * that map.
 */
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/display/DisplayScale.h"
#include "screens/uplink/ForecastsProductsGroup.h"
#include "screens/uplink/ObservationsProductsGroup.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"
#include "weather/download/WxDownloadSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace productsgroupstest {
namespace {

using Strings = std::vector<std::string>;

// Any one of these switches is enough to keep the radar available. The order matters to the test
// that turns on RADAR_KEYS[2], the Australian one.
const Strings RADAR_KEYS = {
    "weather.observations.products.nex_rad.enabled", "weather.observations.products.europe.enabled",
    "weather.observations.products.australia.enabled", "weather.observations.products.japan.enabled"};

/// Both product groups with their table, a count of the changes they report and
/// the feature switches they see, on a 640 x 200 screen.
class ProductsGroupsTest : public kivtest::GuiTest {
protected:
    explicit ProductsGroupsTest(int width = 640, int height = 200) : GuiTest(width, height) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        for (const std::string& key : RADAR_KEYS) {
            features[key] = true;
        }
        // The groups add their entries to table as they are constructed, so the observations come
        // first and the forecasts after them.
        observations = std::make_unique<Gui::ObservationsProductsGroup>("Observations", table, [this] { ++changes; });
        forecasts = std::make_unique<Gui::ForecastsProductsGroup>("Forecasts", table, [this] { ++changes; });
        // Looks the key up afresh on each call, so a test can flip a feature after the groups are
        // built. A key that was never set is created as false, which means switched off.
        const auto featureSwitch = [this](const std::string& key) { return features[key]; };
        observations->setFeatureSwitch(featureSwitch);
        forecasts->setFeatureSwitch(featureSwitch);
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    void TearDown() override {
        // The manager holds bare pointers to the groups after showGroups, so it is destroyed
        // before them, and the driver before the manager it refers to. After a skipped set-up all
        // four are null and the resets do nothing.
        driver.reset();
        manager.reset();
        observations.reset();
        forecasts.reset();
        GuiTest::TearDown();
    }

    void showGroups() {
        observations->setPosition(4, targetHeight() - 4);
        // The first group starts at x = 4, so 8 plus its width leaves a gap of 4 between the two.
        forecasts->setPosition(8 + observations->width(), targetHeight() - 4);
        manager->addChild(observations.get());
        manager->addChild(forecasts.get());
        observations->attachPopup(observations.get());
        forecasts->attachPopup(forecasts.get());
        drawFrame(*manager);
    }

    // Clicks the box itself and not its label, then draws. The group has to be on screen, so
    // showGroups comes first.
    void clickBoxOf(Gui::LabeledCheckBox& box) {
        const Gui::Bounds b = box.getBox().getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        drawFrame(*manager);
    }

    // Returns a copy, but its pointers still lead to the group's own controls. A miss marks the
    // test as failed and gives back an entry with nothing but the id filled in.
    Gui::ProductEntry entryOf(std::int32_t productId) const {
        for (const Gui::ProductEntry& entry : table) {
            if (entry.productId == ProductGroupId(productId)) {
                return entry;
            }
        }
        ADD_FAILURE() << "no entry for " << productId;
        return {ProductGroupId(productId)};
    }

    std::map<std::string, bool> features;
    std::vector<Gui::ProductEntry> table;
    int changes = 0;
    std::unique_ptr<Gui::ObservationsProductsGroup> observations;
    std::unique_ptr<Gui::ForecastsProductsGroup> forecasts;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(ProductsGroupsTest, EveryProductIsRegisteredWithItsBoxAndTheOffsetOfItsGroup) {
    struct Expected {
        std::int32_t id;
        std::string label;
        bool withOffset;
        bool forecast;
    };
    // Listed in the order of registration, which is not the order of the ids. Airport Wx, PIREP
    // and SIGMET take no offset, so their combo pointer must be null.
    const Expected expected[] = {
        {0, "Radar", true, false},       {1, "Satellite", true, false},   {2, "Lightning", true, false},
        {5, "Airport Wx", false, false}, {10, "PIREP", false, false},     {7, "Cb Tops FCST", true, true},
        {6, "Winds FCST", true, true},   {8, "CAT FCST", true, true},     {9, "Icing FCST", true, true},
        {4, "SIGMET", false, true},
    };
    // Stops the test on a different count, because the loop below indexes both lists with the same
    // k.
    ASSERT_EQ(table.size(), std::size(expected));
    for (std::size_t k = 0; k < table.size(); ++k) {
        SCOPED_TRACE(expected[k].label);
        EXPECT_EQ(table[k].productId, ProductGroupId(expected[k].id));
        ASSERT_NE(table[k].checkBox, nullptr);
        EXPECT_EQ(table[k].checkBox->getLabel().getText(), expected[k].label);
        Gui::ComboBoxMinutes* offset =
            expected[k].forecast ? &forecasts->getOffsetCombo() : &observations->getOffsetCombo();
        EXPECT_EQ(table[k].offsetCombo, expected[k].withOffset ? offset : nullptr);
    }
}

TEST_F(ProductsGroupsTest, AStoredOffsetSelectsTheNearestChoiceOrTheNextLongerOne) {
    struct Case {
        Gui::ProductsGroup* group;
        int minutes;
        std::string shown;
        int selected;
    };
    // Between two choices the one further from zero wins, even when the other is nearer: 200 is
    // only 20 past 180, yet gives 360. Beyond the last choice the longest is kept, so -500 becomes
    // -180.
    const Case cases[] = {
        {observations.get(), -20, "-30 min", -30}, {observations.get(), -60, "-1 hr", -60},
        {observations.get(), 0, "Latest", 0},      {observations.get(), -500, "-3 hrs", -180},
        {forecasts.get(), 200, "+6 hrs", 360},     {forecasts.get(), 180, "+3 hrs", 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        c.group->selectNearestOffset(c.minutes);
        EXPECT_EQ(c.group->getOffsetCombo().getSelectedText(), c.shown);
        EXPECT_EQ(c.group->getSelectedMinutes(), c.selected);
    }
    // Offsets selected by the program are not reported as changes.
    EXPECT_EQ(changes, 0);
    // With no choices left the group answers 1, which cannot be confused with the 0 of "Latest".
    observations->getOffsetCombo().setItems({}, {});
    EXPECT_EQ(observations->getSelectedMinutes(), 1);
}

TEST_F(ProductsGroupsTest, PickingAProductOrAnOffsetTellsTheDialog) {
    showGroups();
    clickBoxOf(*entryOf(5).checkBox);
    EXPECT_TRUE(entryOf(5).checkBox->isChecked());
    EXPECT_EQ(changes, 1);
    // The second argument asks for the change to be reported, so this counts like a pick by the
    // user. The fourth choice is 9 hours, or 540 minutes.
    forecasts->getOffsetCombo().setSelectedIndex(3, true);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(forecasts->getSelectedMinutes(), 540);
}

TEST_F(ProductsGroupsTest, RadarWithoutAnyOfItsFeaturesIsUncheckedOnceGreyedAndLocked) {
    showGroups();
    Gui::LabeledCheckBox& radar = observations->getRadar();
    // Checked without reporting, so that the count of 1 below comes from updateAvailability alone.
    radar.setChecked(true, false);
    for (const std::string& key : RADAR_KEYS) {
        features[key] = false;
    }
    Gui::ProductsGroup::Availability last;
    const WxProductChoice radarChoice{0, -15, true};
    // The result tells whether the availability differs from the one recorded in last. On first
    // sight nothing is recorded, so it is false even though the box is unchecked and the change
    // reported.
    EXPECT_FALSE(observations->updateAvailability(radarChoice, last));
    EXPECT_FALSE(radar.isChecked());
    EXPECT_FALSE(radar.getBox().isEnabled());
    EXPECT_FALSE(radar.getLabel().isEnabled());
    EXPECT_EQ(changes, 1);
    // The same state again finds the box already unchecked, so nothing is reported twice.
    EXPECT_FALSE(observations->updateAvailability(radarChoice, last));
    EXPECT_EQ(changes, 1);
    clickBoxOf(radar);
    EXPECT_FALSE(radar.isChecked());
    EXPECT_EQ(changes, 1);

    // One region is enough to bring the radar back. The availability now differs from the record,
    // so the call returns true, and the box is checked again because the choice passed in says so.
    features[RADAR_KEYS[2]] = true;
    EXPECT_TRUE(observations->updateAvailability(radarChoice, last));
    EXPECT_TRUE(radar.isChecked());
    EXPECT_TRUE(radar.getBox().isEnabled());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(last.at(ProductGroupId(0)), true);
}

TEST_F(ProductsGroupsTest, AnAvailableProductSeenFirstKeepsItsChoice) {
    Gui::ProductsGroup::Availability last;
    forecasts->getWinds().setChecked(false, false);
    features["weather.forecasts.products.winds.enabled"] = true;
    EXPECT_FALSE(forecasts->updateAvailability({6, 0, false}, last));
    EXPECT_FALSE(forecasts->getWinds().isChecked());
    EXPECT_TRUE(forecasts->getWinds().getBox().isEnabled());
    features["weather.forecasts.products.winds.enabled"] = false;
    // Returns true because the record made by the first call said available. The box was unchecked
    // already, so only its enabled state changes.
    EXPECT_TRUE(forecasts->updateAvailability({6, 0, false}, last));
    EXPECT_FALSE(forecasts->getWinds().isChecked());
    EXPECT_FALSE(forecasts->getWinds().getBox().isEnabled());
}

TEST_F(ProductsGroupsTest, ProductsWithoutFeatureSwitchesAreLeftAlone) {
    // The map holds just the radar keys here; other keys read as false anyway.
    for (auto& [key, on] : features) {
        on = false;
    }
    for (Gui::ProductEntry& entry : table) {
        entry.checkBox->setChecked(true, false);
    }
    Gui::ProductsGroup::Availability last;
    // Both groups are asked about each id, so every product is also put to the group that does not
    // own it, which must ignore it.
    for (const std::int32_t id : {5, 4, 7, 8, 9}) {
        SCOPED_TRACE(id);
        const WxProductChoice choice{id, 0, true};
        EXPECT_FALSE(observations->updateAvailability(choice, last));
        EXPECT_FALSE(forecasts->updateAvailability(choice, last));
    }
    // Products without a switch leave no record, so they can never count as changed later.
    EXPECT_TRUE(last.empty());
    EXPECT_EQ(changes, 0);
    for (const Gui::ProductEntry& entry : table) {
        EXPECT_TRUE(entry.checkBox->isChecked());
        EXPECT_TRUE(entry.checkBox->getBox().isEnabled());
    }
}

TEST_F(ProductsGroupsTest, RelatedAirportsIsEnabledByTheAirportListFeature) {
    features["airport_list.enabled"] = false;
    observations->updateRelatedAirportsAvailability();
    EXPECT_FALSE(observations->getRelatedAirports().getBox().isEnabled());
    features["airport_list.enabled"] = true;
    observations->updateRelatedAirportsAvailability();
    EXPECT_TRUE(observations->getRelatedAirports().getBox().isEnabled());
}

// Reads the bytes unaltered, without newline translation. A file that cannot be opened gives an
// empty string, which is why the caller checks for that.
std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ProductsGroupsTest, RelatedAirportsToggledWithoutConfirmLeavesTheStoredSettingsAlone) {
    kivtest::TempDir dir;
    const std::filesystem::path file = dir.path() / "AppState.xml";
    zuz::ZavaXMLConfigManager config(file.string(), "ZavaPlus");
    WxDownloadSettings settings;
    settings.setConfigManager(&config);
    settings.load();
    // Starts from false, so that the checked box below disagrees with the stored value and a leak
    // would show.
    settings.currentSettings().favoriteAirports = false;
    delegate.setWxDownloadSettings(&settings);
    // Saved once before the snapshot, so that the comparison at the end is between two files
    // written by the same path.
    settings.save();
    ASSERT_TRUE(config.save());
    const std::string before = contentsOf(file);
    ASSERT_FALSE(before.empty());

    showGroups();
    clickBoxOf(observations->getRelatedAirports());
    EXPECT_TRUE(observations->isRelatedAirportsChecked());
    EXPECT_EQ(changes, 0);
    // Setting the box by call is not reported either. It ends checked, still the opposite of the
    // stored flag.
    observations->setRelatedAirportsChecked(false);
    observations->setRelatedAirportsChecked(true);
    EXPECT_EQ(changes, 0);
    // The group is destroyed while its box disagrees with the settings, to show that its
    // destruction does not write them. It leaves the manager first, which would otherwise keep a
    // dangling pointer.
    manager->removeChild(observations.get());
    observations.reset();

    EXPECT_FALSE(settings.currentSettings().favoriteAirports);
    settings.save();
    ASSERT_TRUE(config.save());
    EXPECT_EQ(contentsOf(file), before);
    // The settings are local to this test, so the delegate must drop their address before they go
    // out of scope.
    delegate.setWxDownloadSettings(nullptr);
}

class ProductsGroupsRenderTest : public ProductsGroupsTest {
protected:
    ProductsGroupsRenderTest() : ProductsGroupsTest(420, 120) {}
};

TEST_F(ProductsGroupsRenderTest, TwoOffsetsAndAGreyedRadar) {
    // Must precede the construction below, since the groups from SetUp were built at another
    // scale.
    DisplayScale::getInstance().setHmiScale(1.5);
    // Built again at the smaller scale.
    table.clear();
    // The table was emptied because its entries point into the groups that these assignments
    // destroy; entryOf would otherwise find the old ones first. Replacing the groups is possible
    // here because showGroups has not yet given them to the manager.
    observations = std::make_unique<Gui::ObservationsProductsGroup>("Observations", table, [] {});
    forecasts = std::make_unique<Gui::ForecastsProductsGroup>("Forecasts", table, [] {});
    const auto featureSwitch = [this](const std::string& key) { return features[key]; };
    observations->setFeatureSwitch(featureSwitch);
    for (const std::string& key : RADAR_KEYS) {
        features[key] = false;
    }
    Gui::ProductsGroup::Availability last;
    // With all four radar features off, the chosen radar is unchecked and greyed.
    observations->updateAvailability({0, 0, true}, last);
    for (const std::int32_t id : {1, 2, 5, 7, 6, 4}) {
        entryOf(id).checkBox->setChecked(true, false);
    }
    observations->setRelatedAirportsChecked(true);
    observations->selectNearestOffset(-30);
    forecasts->selectNearestOffset(360);
    showGroups();
    // Both groups must lie wholly inside the 420 x 120 picture. The y axis points upwards, so its
    // lower edge is 0.
    EXPECT_LE(forecasts->getBounds().right, targetWidth());
    EXPECT_GE(std::min(observations->getBounds().bottom, forecasts->getBounds().bottom), 0);
    kivtest::expectRendering(target(), "groups-products", {4, 0.002});
}

}  // namespace
}  // namespace productsgroupstest
