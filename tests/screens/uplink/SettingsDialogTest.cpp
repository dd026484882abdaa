/*
 * Drives the uplink settings dialog through a window manager and checks what ends up in the
 * download settings. A test seeds the settings, has open() show the dialog as a modal, works its
 * controls or buttons, then reads back the settings and the ButtonPressed calls that the delegate
 * recorded. The settings keep two sets of values behind one selector, so a read depends on which
 * set is current. Stored values must be seeded before open(), because the dialog loads them on
 * being shown. A second fixture compares the drawn dialog with a named reference rendering.
 */
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/GUI/Components/ZavaKeyboard.h"
#include "Zava/Graphics/GUI/Components/ComboBoxMinutes.h"
#include "Zava/Graphics/GUI/Components/LabeledCheckBox.h"
#include "screens/uplink/SettingsDialog.h"
#include "tests/screens/ScopedCustomization.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"
#include "weather/download/WxDownloadSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace settingsdialogtest {
namespace {

/// The crew's settings dialog in a window manager, over download settings of its own.
class SettingsDialogTest : public kivtest::GuiTest {
protected:
    // Members are built before this body runs, so the delegate receives the address of settings
    // that already exist.
    SettingsDialogTest() : GuiTest(1280, 800) { delegate.setWxDownloadSettings(&settings); }

    /// Queues the dialog in a fresh manager and draws until it is shown; asked for that many times while it
    /// waits its turn, as the controller may.
    void open(Gui::Window& dialog, int asked = 1) {
        // A real keyboard: typed characters reach the focused field through it.
        manager = std::make_unique<Gui::WindowManager>([] { return std::make_unique<Gui::ZavaKeyboard>(); });
        manager->screenResized(targetWidth(), targetHeight());
        manager->addModal(&dialog);
        for (int i = 0; i < asked; ++i) {
            dialog.show();
        }
        // The show() calls above were made while the dialog was still queued; this is the step
        // that brings it up.
        manager->showNextModal();
        drawFrame(*manager);
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        // A failed ASSERT leaves only this helper, not the test that called it, so the callers
        // wrap open() in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(dialog.isVisible());
    }

    // Clicks the centre of the control. The frame before the click makes the bounds those of a
    // drawn layout, and the frame after it lets pending changes settle before the test checks
    // them.
    void click(const Gui::Window& control) {
        drawFrame(*manager);
        driver->click((control.left() + control.right()) / 2, (control.top() + control.bottom()) / 2);
        drawFrame(*manager);
    }

    /// The controller's buttons pressed, in order.
    std::vector<std::string> pressed() const {
        std::vector<std::string> buttons;
        for (const std::string& call : delegate.calls()) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test; other recorded calls are skipped.
            if (call.rfind("ButtonPressed(", 0) == 0) {
                buttons.push_back(call);
            }
        }
        return buttons;
    }

    // The driver was built on the manager, so it is released first, and both are gone before the
    // base class cleans up.
    void TearDown() override {
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // Makes the set under selector true current and returns it by reference. The selector stays
    // true afterwards, so a test that wants the other set must switch it back itself.
    WxDownloadValues& first() {
        settings.setSelector(true);
        return settings.currentSettings();
    }

    // Radar and winds are licensed; the dialog offers only what the customization allows.
    kivtest::ScopedCustomization customization{std::map<std::string, std::string>{
        {"weather.observations.products.nex_rad.enabled", "1"}, {"weather.forecasts.products.winds.enabled", "1"}}};
    WxDownloadSettings settings;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

// Returns the first choice with this id, or null if there is none. The pointer goes into the
// vector, so it must not be kept across a new assignment to products.
WxProductChoice* findProduct(WxDownloadValues& values, int id) {
    for (WxProductChoice& choice : values.products) {
        if (choice.productId == id) {
            return &choice;
        }
    }
    return nullptr;
}

TEST_F(SettingsDialogTest, ShowSelectsTheOffsetsNearestTheStoredProducts) {
    // Each entry is product id, offset in minutes and enabled. Product 0 shows up in the
    // observations group and product 6 in the forecasts group, where 360 minutes reads as 6 hours.
    first().products = {{0, -30, true}, {6, 360, true}};
    Gui::SettingsDialog dialog;
    ASSERT_NO_FATAL_FAILURE(open(dialog));
    EXPECT_EQ(dialog.getTitle(), "Uplink Wx Settings");
    EXPECT_EQ(dialog.getObservationsGroup().getOffsetCombo().getSelectedText(), "-30 min");
    EXPECT_EQ(dialog.getForecastsGroup().getOffsetCombo().getSelectedText(), "+6 hrs");
}

TEST_F(SettingsDialogTest, UplinkWritesEveryProductEvenWithNoneChecked) {
    first().products = {{0, -30, true}, {6, 360, true}};
    Gui::SettingsDialog dialog;
    ASSERT_NO_FATAL_FAILURE(open(dialog));
    for (const Gui::ProductEntry& entry : dialog.getProductEntries()) {
        entry.checkBox->setChecked(false, true);
    }
    // Calls recorded while opening and unchecking are dropped, so pressed() reports the click
    // alone.
    delegate.clear();
    click(dialog.getUplinkButton());
    EXPECT_FALSE(dialog.isVisible());
    // An unchecked product is stored with enabled set to false rather than left out, so the count
    // matches the dialog's entries and not the number of checked boxes.
    EXPECT_EQ(settings.currentSettings().products.size(), dialog.getProductEntries().size());
    for (const WxProductChoice& choice : settings.currentSettings().products) {
        EXPECT_FALSE(choice.enabled) << choice.productId;
    }
    EXPECT_TRUE(settings.currentSettings().userCanSelect);
    EXPECT_EQ(pressed(), std::vector<std::string>{"ButtonPressed(0)"});
}

TEST_F(SettingsDialogTest, CancelWritesNothing) {
    first().products = {{0, -30, true}};
    first().coverage.assign(96, false);
    Gui::SettingsDialog dialog;
    ASSERT_NO_FATAL_FAILURE(open(dialog));
    // A copy, not a reference: it has to keep the old values if the dialog were to write to the
    // settings.
    const std::vector<WxProductChoice> before = settings.currentSettings().products;
    dialog.getObservationsGroup().getRadar().setChecked(false, true);
    dialog.getAreaGroup().setSelectedTiles(std::vector<bool>(96, true));
    delegate.clear();
    click(dialog.getCancelButton());
    EXPECT_FALSE(dialog.isVisible());
    // Cancel reports button 1, where uplink reports button 0.
    EXPECT_EQ(pressed(), std::vector<std::string>{"ButtonPressed(1)"});
    ASSERT_EQ(settings.currentSettings().products.size(), before.size());
    EXPECT_EQ(findProduct(settings.currentSettings(), 0)->enabled, true);
    EXPECT_EQ(settings.currentSettings().coverage, std::vector<bool>(96, false));
    // Uplink turns this flag on, so finding it still false is one more sign that nothing was
    // saved.
    EXPECT_FALSE(settings.currentSettings().userCanSelect);
}

TEST_F(SettingsDialogTest, TheConnectionTypesFollowTheInstallation) {
    struct Case {
        bool firstState;
        const char* acars;
        std::vector<std::string> offered;
        bool enabled;
    };
    // ACARS needs both the first-state flag and the customization. The first two cases each lack
    // one of them and leave a single type, with which the combo is disabled.
    for (const Case& c : {Case{false, "1", {"Broadband"}, false}, Case{true, "0", {"Broadband"}, false},
                          Case{true, "1", {"Broadband", "ACARS"}, true}}) {
        // Hides the fixture's member of the same name and lasts for one pass of the loop, so a
        // case does not carry its value into the next. It stands before the dialog is built and
        // updated.
        const kivtest::ScopedCustomization customization(
            std::map<std::string, std::string>{{"connection.acars.enabled", c.acars}});
        delegate.setFirstStateFlag(c.firstState);
        Gui::SettingsDialog dialog;
        dialog.updateConnectionTypes();
        Gui::ComboBox& types = dialog.getConnectionTypeGroup().getTypes();
        EXPECT_EQ(types.getList().getItems(), c.offered) << c.firstState << c.acars;
        EXPECT_EQ(types.isEnabled(), c.enabled) << c.firstState << c.acars;
    }
}

TEST_F(SettingsDialogTest, TilesTheControllerChoseSurviveTheNextShowOnly) {
    first().coverage.assign(96, false);
    Gui::SettingsDialog dialog;
    // The 96 tiles lie in rows of 12, with row 27 first. Thus 20-0 is (27 - 20) * 12 + 0 = 84, and
    // 27-11 is 0 * 12 + 11 = 11.
    dialog.selectTilesById({"20-0", "27-11"});
    dialog.keepAreaOnNextShow();
    ASSERT_NO_FATAL_FAILURE(open(dialog));
    const std::vector<bool> shown = dialog.getAreaGroup().getSelectedTiles();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 2);
    EXPECT_TRUE(shown[84]);
    EXPECT_TRUE(shown[11]);
    // The request to keep the area is used up by one show.
    EXPECT_FALSE(dialog.isAreaKeptOnNextShow());
    dialog.hide();
    ASSERT_NO_FATAL_FAILURE(open(dialog));
    // The chosen tiles were never uplinked, so the second show loads the stored area, which is
    // still empty.
    EXPECT_EQ(dialog.getAreaGroup().getSelectedTiles(), std::vector<bool>(96, false));
}

// At the start the controller asks for the dialog again while it still waits behind another (the sign-in's
// customization, found current, leads to the settings): the tiles it chose along the restored plan are still
// what the crew confirms, not the empty stored area.
TEST_F(SettingsDialogTest, TilesTheControllerChoseSurviveASecondRequestWhileTheDialogWaitsItsTurn) {
    first().coverage.assign(96, false);
    Gui::SettingsDialog dialog;
    dialog.selectTilesById({"26-6"});
    dialog.keepAreaOnNextShow();
    // Two requests arrive before the dialog is shown. If the first used up the kept area, the
    // second would load the empty stored tiles over the chosen one.
    ASSERT_NO_FATAL_FAILURE(open(dialog, 2));
    delegate.clear();
    click(dialog.getUplinkButton());
    std::vector<bool> expected(96, false);
    // Tile 26-6 is in the second row: (27 - 26) * 12 + 6 = 18.
    expected[18] = true;
    EXPECT_EQ(settings.currentSettings().coverage, expected);
    EXPECT_EQ(pressed(), std::vector<std::string>{"ButtonPressed(0)"});
}

// A dispatcher's single uplink leaves its own set in force; the crew's change must land in theirs and stay.
TEST_F(SettingsDialogTest, UplinkAfterASingleUplinkKeepsTheCrewsChange) {
    first().products = {{0, -30, false}};
    first().coverage.assign(96, false);
    // The second set is given opposite values, radar on and every tile chosen, so the checks below
    // can tell which set the dialog used. The selector is left on it when the dialog opens.
    settings.setSelector(false);
    settings.currentSettings().products = {{0, -30, true}};
    settings.currentSettings().coverage.assign(96, true);
    Gui::SettingsDialog dialog;
    ASSERT_NO_FATAL_FAILURE(open(dialog));
    // Showing the dialog has already moved the selector back to the crew's set.
    EXPECT_TRUE(settings.getSelector());
    EXPECT_FALSE(dialog.getObservationsGroup().getRadar().isChecked()) << "the crew's own set is shown";
    // Toggling from the shown state makes this a real change, here from off to on.
    dialog.getObservationsGroup().getRadar().setChecked(!dialog.getObservationsGroup().getRadar().isChecked(), true);
    click(dialog.getUplinkButton());
    EXPECT_TRUE(settings.getSelector());
    ASSERT_NE(findProduct(settings.currentSettings(), 0), nullptr);
    EXPECT_TRUE(findProduct(settings.currentSettings(), 0)->enabled);
    EXPECT_EQ(pressed(), std::vector<std::string>{"ButtonPressed(0)"});
}

}  // namespace
}  // namespace settingsdialogtest

namespace settingsdialogrendertest {
namespace {

// Draws the dialog on a smaller screen for a picture comparison. It needs no driver, since nothing
// is clicked.
class SettingsDialogRenderTest : public kivtest::GuiTest {
protected:
    SettingsDialogRenderTest() : GuiTest(760, 540) { delegate.setWxDownloadSettings(&settings); }

    void TearDown() override {
        manager.reset();
        GuiTest::TearDown();
    }

    void showModal(Gui::Window& dialog) {
        manager = makeManager();
        manager->addModal(&dialog);
        dialog.show();
        manager->showNextModal();
        drawFrame(*manager);
        // The second frame picks up whatever the first one left to be laid out, so the compared
        // picture is a settled one.
        drawFrame(*manager);
    }

    kivtest::ScopedCustomization customization{std::map<std::string, std::string>{
        {"weather.observations.products.nex_rad.enabled", "1"}, {"weather.forecasts.products.winds.enabled", "1"}}};
    WxDownloadSettings settings;
    std::unique_ptr<Gui::WindowManager> manager;
};

TEST_F(SettingsDialogRenderTest, Pilot) {
    // Everything visible is seeded through this reference before the dialog is shown, because that
    // is when it loads the values.
    WxDownloadValues& values = settings.currentSettings();
    values.products = {{0, -30, true}, {6, 360, true}};
    values.coverage.assign(96, false);
    // The assignment runs from right to left and copies the bit along. With 12 tiles to a row, 40
    // and 41 are neighbours and 52 lies one row on from 40.
    values.coverage[40] = values.coverage[41] = values.coverage[52] = true;
    values.autoUpdate = true;
    values.fetchMinutes = 30;
    values.connectionType = "Broadband";
    // The estimate is 5 above three times 2^20, or 3145733, so the drawn size comes from a value
    // that is not a round multiple.
    delegate.setUplinkEstimate(3 * 1048576 + 5);
    Gui::SettingsDialog dialog;
    showModal(dialog);
    kivtest::expectRendering(target(), "settings-dialog-pilot", {4, 0.002});
}

}  // namespace
}  // namespace settingsdialogrendertest
