/*
 * Checks by simulated clicks what the customization dialogs of a real window manager do to the
 * feature settings. The fixture starts with one feature switched on and has the manager receive
 * the opposite value before the windows are built, so a change is waiting when a dialog opens. A
 * test swaps in a recording notification manager, presses a button by its label, and then compares
 * three things: whether the dialog is still visible, which notifications were posted in what
 * order, and which value the feature reports. The recorder also samples the dialog's visibility at
 * the moment of posting, which a check after the click could not show.
 */
#include "framework/notifications/INotificationManager.h"
#include "screens/dialogs/CustomizationNotAvailableDialog.h"
#include "screens/dialogs/CustomizationUpdatedDialog.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/startup/StartupWarningDialog.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "tests/screens/ScopedCustomization.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/gui/GuiDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace customizationdialogstest {
namespace {

/// Records each notification with whether the dialog was on screen when it was posted.
class VisibilityAtNotify final : public zuz::INotificationManager {
public:
    // Keeps a reference, so the dialog must outlive this object. The tests take it from the window
    // manager, which lives until TearDown.
    explicit VisibilityAtNotify(const Gui::Window& dialog) : mDialog(dialog) {}
    int registerListener(const std::string& name, const Callback& callback) override {
        return recorded.registerListener(name, callback);
    }
    void unregister(const std::string& name, int handle) override { recorded.unregister(name, handle); }
    bool notify(const std::string& type, const std::string& content) override {
        // Sampled before forwarding, so visible[i] belongs to the i-th recorded entry and shows
        // the state that listeners would meet.
        visible.push_back(mDialog.isVisible());
        return recorded.notify(type, content);
    }

    kivtest::RecordingNotifications recorded;
    std::vector<bool> visible;

private:
    const Gui::Window& mDialog;
};

class CustomizationDialogsTest : public kivtest::WindowManagerFixture {
protected:
    CustomizationDialogsTest() : WindowManagerFixture(640, 400) {}

    void SetUp() override {
        WindowManagerFixture::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the lines
        // below would go on to build windows in a skipped test.
        if (IsSkipped()) {
            return;
        }
        // The active value is "1" from the features member. Receiving "0" does not replace it yet:
        // pressing Later still leaves the query true, and Now turns it false.
        features.manager.receive("preflightbriefing.enabled", "0");
        makeWindowManager(640, 400);
        // Hidden so that clicks meant for the dialog under test cannot land on these two windows.
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    void TearDown() override {
        // The driver was built on the window manager, so it goes before the base class tears its
        // state down. After a skipped SetUp it is null and the reset does nothing.
        driver.reset();
        WindowManagerFixture::TearDown();
    }

    void frame() { drawFrame(*manager); }

    /// Shows the dialog and presses its button of that label.
    void press(Gui::ButtonDialog& dialog, const std::string& label) {
        dialog.show();
        frame();
        // A fatal assertion leaves just this helper, not the calling test, whose later checks
        // still run.
        ASSERT_TRUE(dialog.isVisible());
        for (const auto& button : dialog.getButtons()) {
            if (button->getText() == label) {
                const Gui::Bounds b = button->getBounds();
                // The click goes to the middle of the button: with left 100 and right 180 it lands
                // at x = 140.
                driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
                frame();
                return;
            }
        }
        // Reached when no label matched, because a match returns from inside the loop.
        FAIL() << "no button " << label;
    }

    std::vector<std::string> labelsOf(const Gui::ButtonDialog& dialog) const {
        std::vector<std::string> labels;
        for (const auto& button : dialog.getButtons()) {
            labels.push_back(button->getText());
        }
        return labels;
    }

    // Members are constructed before SetUp runs, so the value "1" is in force by the time the
    // windows are made.
    kivtest::ScopedCustomization features{std::map<std::string, std::string>{{"preflightbriefing.enabled", "1"}}};
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(CustomizationDialogsTest, NowHidesTheDialogThenAppliesTheReceivedFeatures) {
    Gui::CustomizationUpdatedDialog& dialog = manager->getCustomizationUpdatedDialog();
    VisibilityAtNotify notifications(dialog);
    features.manager.setNotifications(&notifications);
    EXPECT_EQ(labelsOf(dialog), (std::vector<std::string>{"Later", "Now"}));
    EXPECT_EQ(dialog.getTitle(), "");

    press(dialog, "Now");

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(notifications.recorded.entries(), (std::vector<kivtest::RecordingNotifications::Entry>{
                                                    {"CustomizationWillChange", ""}, {"CustomizationChanged", ""}}));
    // Two samples for two notifications: the dialog was already hidden at the first one, before
    // the features changed.
    EXPECT_EQ(notifications.visible, (std::vector<bool>{false, false}));
    EXPECT_FALSE(features.manager.QueryBool("preflightbriefing.enabled"));
    EXPECT_TRUE(log.contains("CustomizationUpdatedDialog shown."));
    EXPECT_TRUE(log.contains("CustomizationUpdatedDialog hidden."));
}

TEST_F(CustomizationDialogsTest, LaterLeavesTheFeaturesUntilTheNextStart) {
    Gui::CustomizationUpdatedDialog& dialog = manager->getCustomizationUpdatedDialog();
    VisibilityAtNotify notifications(dialog);
    features.manager.setNotifications(&notifications);

    press(dialog, "Later");

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(notifications.recorded.entries(),
              (std::vector<kivtest::RecordingNotifications::Entry>{{"CustomizationPostponed", ""}}));
    EXPECT_EQ(notifications.visible, std::vector<bool>{false});
    // The received "0" is still waiting, so the query answers with the old "1".
    EXPECT_TRUE(features.manager.QueryBool("preflightbriefing.enabled"));
}

TEST_F(CustomizationDialogsTest, TheMissingCustomizationNoticeOnlyCloses) {
    Gui::CustomizationNotAvailableDialog& dialog = manager->getCustomizationNotAvailableDialog();
    kivtest::RecordingNotifications notifications;
    features.manager.setNotifications(&notifications);
    EXPECT_EQ(labelsOf(dialog), std::vector<std::string>{"OK"});

    press(dialog, "OK");

    // A single element also proves that the text was not wrapped on the 640 pixel wide screen.
    EXPECT_EQ(dialog.getMessageLines(),
              std::vector<std::string>{"Missing customization data. Some features might be disabled."});

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(notifications.entries().empty());
}

}  // namespace
}  // namespace customizationdialogstest
