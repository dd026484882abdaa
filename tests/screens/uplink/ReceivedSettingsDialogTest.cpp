/*
 * Tests the dialog that shows weather settings received from a dispatcher and asks the crew to
 * accept or decline them. A profile is handed to the dialog first and the dialog is then opened as
 * a modal window; clicking a button hides it, and the tests read the reported button and the
 * stored settings. Those settings consist of two sets behind a selector: a periodic answer goes
 * into the first and a single uplink into the second. A separate fixture compares the drawn dialog
 * with a stored picture.
 */
#include "Zava/Graphics/GUI/Components/LabeledCheckBox.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/uplink/ReceivedSettingsDialog.h"
#include "services/dispatcher/WeatherProfile.h"
#include "tests/screens/ScopedCustomization.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"
#include "weather/download/WxDownloadSettings.h"
#include "weather/records/WxProductCatalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace receivedsettingsdialogtest {

constexpr int kRadar = 0;
constexpr int kWinds = 6;

// A received profile whose values differ from what fillBothSets stores, so a value that was taken
// over can be told from one left alone. It stands outside the unnamed namespace because the
// rendering test further down uses it too.
inline WeatherProfile profileOf(const std::string& mode) {
    WeatherProfile profile("received");
    profile.subType = mode;
    // Once accepted, these two tiles turn up as the first and the last of the 96 coverage flags,
    // indexes 0 and 95.
    profile.tiles = {zuz::com::TileIndexes(0, 7), zuz::com::TileIndexes(11, 0)};
    profile.products = {WxProductCatalogue::getGroupKey(kRadar), WxProductCatalogue::getGroupKey(kWinds)};
    profile.observationsMinutes = -30;
    profile.forecastsMinutes = 360;
    profile.periodicEnabled = true;
    profile.periodicMinutes = 30;
    profile.infoMessage = "Storms along the route";
    return profile;
}

namespace {

class ReceivedSettingsDialogTest : public kivtest::GuiTest {
protected:
    ReceivedSettingsDialogTest() : GuiTest(1280, 800) { delegate.setWxDownloadSettings(&settings); }

    // Queues the dialog, asks it to show and then lets the manager bring up the next modal. The
    // profile has to be set before this. A failed assertion leaves just this function, so callers
    // wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void open(Gui::ReceivedSettingsDialog& dialog) {
        manager = makeManager();
        manager->screenResized(targetWidth(), targetHeight());
        manager->addModal(&dialog);
        dialog.show();
        manager->showNextModal();
        drawFrame(*manager);
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        ASSERT_TRUE(dialog.isVisible());
    }

    void click(const Gui::Window& control) {
        // A frame before the click brings positions up to date, since they are read from the
        // control right after it. The frame afterwards lets the result of the click take effect.
        drawFrame(*manager);
        driver->click((control.left() + control.right()) / 2, (control.top() + control.bottom()) / 2);
        drawFrame(*manager);
    }

    /// The controller's buttons pressed, in order.
    std::vector<std::string> pressed() const {
        std::vector<std::string> buttons;
        for (const std::string& call : delegate.calls()) {
            // Searching backwards from position 0 can match at the start alone, so this is a
            // prefix test. Other recorded calls are left out.
            if (call.rfind("ButtonPressed(", 0) == 0) {
                buttons.push_back(call);
            }
        }
        return buttons;
    }

    void TearDown() override {
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    /// Both value sets with a recognisable crew choice.
    void fillBothSets() {
        // The selector decides which set currentSettings refers to, so each is filled in turn and
        // the first is left selected. Coverage is all off and radar is off, so anything switched
        // on later must come from the dialog.
        for (const bool first : {true, false}) {
            settings.setSelector(first);
            WxDownloadValues& values = settings.currentSettings();
            values.autoUpdate = false;
            values.fetchMinutes = 120;
            values.coverage.assign(96, false);
            values.products = {{kRadar, 0, false}};
        }
        settings.setSelector(true);
    }

    // Radar and winds are licensed; the dialog offers only what the customization allows.
    kivtest::ScopedCustomization customization{std::map<std::string, std::string>{
        {"weather.observations.products.nex_rad.enabled", "1"}, {"weather.forecasts.products.winds.enabled", "1"}}};
    WxDownloadSettings settings;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(ReceivedSettingsDialogTest, ThePeriodicAnswerTellsWhetherTheCrewChangedAnything) {
    struct Case {
        const char* name;
        bool uncheckRadar;
        bool accept;
        const char* pressed;
    };
    // The same Uplink button reports 2 when the settings are taken as received and 4 once the crew
    // has changed them; declining reports 3. The sets are filled again in each round, so an
    // accepted case does not leak into the next.
    for (const Case& c : {Case{"unchanged", false, true, "ButtonPressed(2)"},
                          Case{"one product unchecked", true, true, "ButtonPressed(4)"},
                          Case{"declined", false, false, "ButtonPressed(3)"}}) {
        fillBothSets();
        Gui::ReceivedSettingsDialog dialog;
        dialog.setReceivedSettings(profileOf("periodic"));
        ASSERT_NO_FATAL_FAILURE(open(dialog));
        if (c.uncheckRadar) {
            dialog.getObservationsGroup().getRadar().setChecked(!dialog.getObservationsGroup().getRadar().isChecked(), true);
        }
        EXPECT_EQ(dialog.isChangedByCrew(), c.uncheckRadar) << c.name;
        // Opening the dialog may already have recorded calls; they are dropped so that only the
        // click counts.
        delegate.clear();
        click(c.accept ? dialog.getUplinkButton() : dialog.getCancelButton());
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_EQ(pressed(), std::vector<std::string>{c.pressed}) << c.name;
        EXPECT_TRUE(settings.getSelector()) << c.name;
        // Both values were stored as false, so they turn true exactly when the dialog was
        // accepted.
        EXPECT_EQ(settings.currentSettings().autoUpdate, c.accept) << c.name;
        EXPECT_EQ(settings.currentSettings().coverage[0], c.accept) << c.name;
    }
}

TEST_F(ReceivedSettingsDialogTest, AnAcceptedSingleUplinkGoesIntoTheSecondSet) {
    fillBothSets();
    // Set in the first set only, as that one is selected here. Finding it in the second set later
    // shows that it was carried across.
    settings.currentSettings().connectionType = "ACARS";
    Gui::ReceivedSettingsDialog dialog;
    dialog.setReceivedSettings(profileOf("once"));
    EXPECT_TRUE(settings.getSelector()) << "receiving writes nothing";
    ASSERT_NO_FATAL_FAILURE(open(dialog));
    delegate.clear();
    click(dialog.getUplinkButton());
    EXPECT_EQ(pressed(), std::vector<std::string>{"ButtonPressed(0)"});
    EXPECT_FALSE(settings.getSelector());
    // Accepting has moved the selector, so currentSettings now refers to the second set.
    const WxDownloadValues& second = settings.currentSettings();
    EXPECT_TRUE(second.coverage[0]);
    EXPECT_TRUE(second.coverage[95]);
    EXPECT_TRUE(second.userCanSelect);
    EXPECT_FALSE(second.autoUpdate) << "a single uplink leaves the automatic update alone";
    // The profile asks for an update every 30 minutes, yet the stored 120 stays, because a single
    // uplink carries no periodic update.
    EXPECT_EQ(second.fetchMinutes, 120);
    EXPECT_EQ(second.connectionType, "ACARS") << "the crew's connection stays in use";
    bool radar = false;
    for (const WxProductChoice& choice : second.products) {
        radar = radar || (choice.productId == kRadar && choice.enabled);
    }
    EXPECT_TRUE(radar);
    // The selector is turned back to look at the first set, whose coverage must still be all off.
    settings.setSelector(true);
    EXPECT_EQ(settings.currentSettings().coverage, std::vector<bool>(96, false)) << "the crew's own set is untouched";
}

TEST_F(ReceivedSettingsDialogTest, ADeclinedSingleUplinkWritesNothing) {
    fillBothSets();
    Gui::ReceivedSettingsDialog dialog;
    dialog.setReceivedSettings(profileOf("once"));
    ASSERT_NO_FATAL_FAILURE(open(dialog));
    delegate.clear();
    click(dialog.getCancelButton());
    EXPECT_EQ(pressed(), std::vector<std::string>{"ButtonPressed(1)"});
    EXPECT_TRUE(settings.getSelector());
    // Both sets are checked, since a write to the unselected one would otherwise go unnoticed.
    for (const bool first : {true, false}) {
        settings.setSelector(first);
        EXPECT_EQ(settings.currentSettings().coverage, std::vector<bool>(96, false)) << first;
        EXPECT_FALSE(settings.currentSettings().userCanSelect) << first;
    }
}

TEST_F(ReceivedSettingsDialogTest, TheModeDecidesTitleAndAutomaticUpdate) {
    struct Case {
        const char* mode;
        const char* title;
        bool autoUpdate;
    };
    // The received profile has its periodic values filled in for both modes. The mode alone
    // decides whether the group for automatic updates is visible.
    for (const Case& c : {Case{"periodic", "Weather Settings from Dispatcher", true},
                          Case{"once", "Single Weather Uplink from Dispatcher", false}}) {
        Gui::ReceivedSettingsDialog dialog;
        dialog.setReceivedSettings(profileOf(c.mode));
        ASSERT_NO_FATAL_FAILURE(open(dialog));
        EXPECT_EQ(dialog.getTitle(), c.title);
        EXPECT_EQ(dialog.getAutoUpdateGroup().isVisible(), c.autoUpdate) << c.mode;
        EXPECT_EQ(dialog.getMessageGroup().getText(), "Storms along the route");
        EXPECT_FALSE(dialog.isChangedByCrew()) << c.mode;
        dialog.hide();
    }
}

TEST_F(ReceivedSettingsDialogTest, ShowingAndHidingAreLoggedOnceEach) {
    Gui::ReceivedSettingsDialog dialog;
    dialog.setReceivedSettings(profileOf("once"));
    ASSERT_NO_FATAL_FAILURE(open(dialog));
    click(dialog.getCancelButton());
    int shown = 0;
    int hidden = 0;
    // Counts matching log lines. The dialog is opened once and closed by its own button, so a
    // second line would mean that a show or hide was handled twice.
    for (const kivtest::CapturingLogWriter::Line& line : log.lines()) {
        shown += line.text.find("ReceivedSettingsDialog shown.") != std::string::npos ? 1 : 0;
        hidden += line.text.find("ReceivedSettingsDialog hidden.") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
}

TEST_F(ReceivedSettingsDialogTest, AnUnknownModeKeepsThePreviousOne) {
    Gui::ReceivedSettingsDialog dialog;
    dialog.setReceivedSettings(profileOf("once"));
    // "weekly" is neither of the two modes used in these tests. The dialog ignores it and stays at
    // the mode set by the call before.
    dialog.setReceivedSettings(profileOf("weekly"));
    EXPECT_EQ(dialog.getMode(), Gui::ReceivedSettingsDialog::ONCE);
}

}  // namespace
}  // namespace receivedsettingsdialogtest

namespace receivedsettingsrendertest {
namespace {

// Uses a smaller target than the tests above and needs no driver, as nothing is clicked.
class ReceivedSettingsRenderTest : public kivtest::GuiTest {
protected:
    ReceivedSettingsRenderTest() : GuiTest(760, 540) { delegate.setWxDownloadSettings(&settings); }

    void TearDown() override {
        manager.reset();
        GuiTest::TearDown();
    }

    kivtest::ScopedCustomization customization{std::map<std::string, std::string>{
        {"weather.observations.products.nex_rad.enabled", "1"}, {"weather.forecasts.products.winds.enabled", "1"}}};
    WxDownloadSettings settings;
    std::unique_ptr<Gui::WindowManager> manager;
};

TEST_F(ReceivedSettingsRenderTest, Periodic) {
    Gui::ReceivedSettingsDialog dialog;
    dialog.setReceivedSettings(receivedsettingsdialogtest::profileOf("periodic"));
    manager = makeManager();
    manager->addModal(&dialog);
    dialog.show();
    manager->showNextModal();
    drawFrame(*manager);
    // The picture is compared after a second frame, so that layout changes made during the first
    // are already in it.
    drawFrame(*manager);
    kivtest::expectRendering(target(), "received-settings-periodic", {4, 0.002});
}

}  // namespace
}  // namespace receivedsettingsrendertest
