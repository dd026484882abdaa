/*
 * Checks the message dialogs against a table of their texts, buttons and the delegate calls a
 * button makes. One test lays the dialogs out and compares the wording, another shows a dialog
 * anew for each of its buttons and presses it. The remaining tests cover what the table does not
 * hold: the hand-over to the next startup window, text set by the caller, the clear route question
 * and the shutdown notice's place outside the queue. A dialog that goes through show() is expected
 * to be visible after the next drawn frame, which is why press draws one before it clicks.
 */
#include "screens/floating/MetarFloatingWindow.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "tests/screens/map/WindowManagerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Gui::ButtonDialog;
using Gui::ZavaWindowManager;

struct ButtonCase {
    std::string label;
    /// The delegate calls of a press, in order.
    std::vector<std::string> calls;
};

// One row for a dialog. The getter is stored as a member pointer that std::function calls on the
// manager given to it, so the table needs no window manager while it is built. The buttons stand
// in the dialog's own order, because their index is what press takes.
struct DialogCase {
    const char* name;
    std::function<ButtonDialog&(ZavaWindowManager&)> dialog;
    std::string title;
    std::vector<std::string> lines;
    std::vector<ButtonCase> buttons;
};

// Has to stay above DIALOG_CASES: within a file such objects are initialised in order of
// definition, and the table copies these lines into two rows.
const std::vector<std::string> LARGE_DOWNLOAD_LINES{"Amount of data to download exceeds 512 kB.",
                                                    "It may take a lot of time to uplink.",
                                                    "Consider deselecting tiles or products."};

// A new row is picked up by both table tests. The shutdown dialog's row has no buttons, so the
// press test passes it by, and the dispatched mode's row is empty of text because the caller
// supplies it.
const std::vector<DialogCase> DIALOG_CASES = {
    {"uplink confirmation",
     &ZavaWindowManager::getUplinkConfirmDialog,
     "",
     {"Are you sure you want to uplink weather?"},
     {{"No", {}}, {"Yes", {"ButtonPressed(5)"}}}},
    {"new AIRAC data",
     &ZavaWindowManager::getNewAiracDialog,
     "",
     {"New AIRAC data available.", "Do you want to download current navigation database?"},
     {{"No", {}}, {"Yes", {"ButtonPressed(11)"}}}},
    {"AIRAC switched", &ZavaWindowManager::getAiracSwitchedDialog, "", {"AIRAC database was switched"}, {{"OK", {}}}},
    {"AIRAC up to date",
     &ZavaWindowManager::getAiracUpToDateDialog,
     "",
     {"Navigation data is up to date.", "The AIRAC data offered came in meanwhile."},
     {{"OK", {}}}},
    {"AIRAC cycle unavailable",
     &ZavaWindowManager::getAiracUnavailableDialog,
     "",
     {"AIRAC cycle corresponding to the loaded flight plan is unavailable"},
     {{"OK", {}}}},
    {"shutting down", &ZavaWindowManager::getShutdownDialog, "", {"Application shutting down..."}, {}},
    {"usage statistics",
     &ZavaWindowManager::getUsageStatisticsDialog,
     "",
     {"Velmora would like to collect usage statistics ", "that we use to make this product better. ",
      "Is it okay to collect, store and send this data ? "},
     {{"Decline", {"ButtonPressed(18)"}}, {"Accept", {"ButtonPressed(17)"}}}},
    {"large download from the settings",
     &ZavaWindowManager::getLargeDownloadDialog,
     "Large download",
     LARGE_DOWNLOAD_LINES,
     {{"Back", {"ShowRouteText(false)"}}, {"Download", {"DownloadWeatherData()"}}}},
    {"large download from the uplink",
     &ZavaWindowManager::getLargeUplinkDialog,
     "Large download",
     LARGE_DOWNLOAD_LINES,
     {{"Cancel", {}}, {"Download", {"DownloadWeatherData()"}}}},
    {"dispatched mode", &ZavaWindowManager::getDispatchModeDialog, "", {}, {{"OK", {}}}},
    {"action needed",
     &ZavaWindowManager::getActionNeededDialog,
     "Action Needed",
     {"Please notify the EFB user(s) about the new update."},
     {{"OK", {}}}},
    {"sign out",
     &ZavaWindowManager::getSignOutDialog,
     "Sign Out",
     {"You will not be able to retrieve data", " from server after you sign out."},
     {{"Cancel", {}}, {"Sign Out", {"ButtonPressed(24)"}}}},
    {"no flight data",
     &ZavaWindowManager::getNoFlightDataDialog,
     "No data assigned for flight",
     {"Please check with dispatcher about it."},
     {{"OK", {}}}},
};

class MessageDialogsTest : public kivtest::WindowManagerFixture {
protected:
    void SetUp() override {
        WindowManagerFixture::SetUp();
        makeWindowManager(1280, 800);
        drawFrame(*manager);
        // The two startup windows are hidden first, so that they do not stand before the dialogs
        // the tests queue.
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
    }

    /// Shows the dialog through the queue and presses its button.
    void press(ButtonDialog& dialog, std::size_t button) {
        dialog.show();
        drawFrame(*manager);
        // A failed assertion leaves only this function, so the caller's own checks still run.
        ASSERT_TRUE(dialog.isVisible());
        delegate.clear();
        Gui::PointerEvent event;
        // The handler is called directly, so the button's place on the screen plays no part; at()
        // throws on an index the dialog does not have.
        dialog.getButtons().at(button)->onClick(event);
    }
};

TEST_F(MessageDialogsTest, EveryDialogHasItsTitleTextAndButtons) {
    for (const DialogCase& dialogCase : DIALOG_CASES) {
        SCOPED_TRACE(dialogCase.name);
        ButtonDialog& dialog = dialogCase.dialog(*manager);
        dialog.layoutIfDirty();
        EXPECT_EQ(dialog.getTitle(), dialogCase.title);
        EXPECT_EQ(dialog.getMessageLines(), dialogCase.lines);
        std::vector<std::string> labels;
        for (const auto& button : dialog.getButtons()) {
            labels.push_back(button->getText());
        }
        std::vector<std::string> expected;
        for (const ButtonCase& button : dialogCase.buttons) {
            expected.push_back(button.label);
        }
        EXPECT_EQ(labels, expected);
    }
}

TEST_F(MessageDialogsTest, EveryButtonTellsTheDelegateAndClosesItsDialog) {
    for (const DialogCase& dialogCase : DIALOG_CASES) {
        for (std::size_t i = 0; i < dialogCase.buttons.size(); ++i) {
            SCOPED_TRACE(std::string(dialogCase.name) + ": " + dialogCase.buttons[i].label);
            ButtonDialog& dialog = dialogCase.dialog(*manager);
            // Each button needs a fresh showing, because the press before it closed the dialog.
            press(dialog, i);
            EXPECT_EQ(delegate.calls(), dialogCase.buttons[i].calls);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_FALSE(manager->isModalQueued(&dialog));
        }
    }
}

TEST_F(MessageDialogsTest, ADownloadFromTheSettingsHandsOverToTheNextStartupWindow) {
    int handedOver = 0;
    manager->setStartupWindowClosedAction([&handedOver] { ++handedOver; });
    press(manager->getLargeDownloadDialog(), 1);
    EXPECT_EQ(handedOver, 0) << "no controller to hand over to";

    // The second manager is initialised by hand so that it gets a controller, and the action is
    // set again because the first one went with the old manager.
    manager.reset();
    makeWindowManager(1280, 800, false);
    static long controllerPlaceholder = 0;  // kept, never used here
    // The address only has to be non-null. No GuiManagerBase stands behind it, so nothing called
    // in this test may use it as one.
    manager->initialize(mapManager(), mainView(), reinterpret_cast<GuiManagerBase*>(&controllerPlaceholder));
    manager->getMetarFloatingWindow().setSignedInQuery([] { return false; });
    manager->setStartupWindowClosedAction([&handedOver] { ++handedOver; });
    drawFrame(*manager);
    manager->getAgreementWindow().hide();
    manager->getStartupWarningDialog().hide();
    press(manager->getLargeDownloadDialog(), 1);
    EXPECT_EQ(handedOver, 1);
    // This dialog makes the same delegate call for its download but hands nothing over, so the
    // count stays at 1.
    press(manager->getLargeUplinkDialog(), 1);
    EXPECT_EQ(handedOver, 1);
}

TEST_F(MessageDialogsTest, TheDispatchedModeDialogTakesItsTextFromTheCaller) {
    ButtonDialog& dialog = manager->getDispatchModeDialog();
    dialog.setTitleAndMessage("Dispatched mode activated", "Flight dispatched due to ETD in less than 3 hours.");
    dialog.layoutIfDirty();
    EXPECT_EQ(dialog.getTitle(), "Dispatched mode activated");
    EXPECT_EQ(dialog.getMessageLines(),
              (std::vector<std::string>{"Flight dispatched due to ETD in less than 3 hours."}));
    ASSERT_EQ(dialog.getButtons().size(), 1u);
}

TEST_F(MessageDialogsTest, TheClearRouteDialogAsksBeforeClearing) {
    Gui::ClearRouteDialog& dialog = manager->getClearRouteDialog();
    dialog.layoutIfDirty();
    EXPECT_EQ(dialog.getMessageLines(), (std::vector<std::string>{"Are you sure you want to clear the flight plan?"}));
    // Button 0 declines and leaves the log empty; press then shows the dialog again before it
    // clicks button 1.
    press(dialog, 0);
    EXPECT_TRUE(delegate.calls().empty());
    press(dialog, 1);
    EXPECT_EQ(delegate.calls(), (std::vector<std::string>{"ClearRoute()"}));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MessageDialogsTest, TheShutdownDialogStaysOutOfTheQueue) {
    ButtonDialog& dialog = manager->getShutdownDialog();
    // The flag is set directly instead of through show(), so the notice is visible without a place
    // in the queue, and the About dialog does not have to wait behind it.
    dialog.setVisibleFlag(true);
    manager->getAboutDialog().show();
    drawFrame(*manager);
    EXPECT_TRUE(manager->getAboutDialog().isVisible()) << "the shutdown notice holds back no dialog";
}

}  // namespace
