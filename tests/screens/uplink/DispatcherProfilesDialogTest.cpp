/*
 * Drives the profiles dialog by clicks on its buttons and checks that the profiles manager in
 * memory, the list on screen and the database file agree afterwards. open() builds the dialog,
 * which loads the store into the shared manager, and makes the default profile active. Tests then
 * add profiles directly on the manager, click through the save, rename or delete dialogs, and run
 * frames so that the controller acts and the windows redraw. expectStoreMatchesList reads the file
 * again with a second manager.
 */
#include "screens/uplink/DispatcherProfilesDialog.h"
#include "tests/screens/uplink/WeatherDialogFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace profilesdialogtest {
namespace {

using Names = std::map<std::string, std::string>;

/// key -> name of every profile but the temporary ones.
Names namesOf(dispatcher::IProfilesManager& manager) {
    std::map<std::string, WeatherProfile> profiles;
    manager.getProfiles(profiles, false);
    Names names;
    for (const auto& [key, profile] : profiles) {
        names[key] = profile.name;
    }
    return names;
}

/// The profiles manager dialog over the real profiles manager on a store in a
/// temporary folder, the real dispatcher controller and the application's
/// flight manager on fake flight numbers.
class DispatcherProfilesDialogTest : public kivtest::GuiTest {
protected:
    DispatcherProfilesDialogTest() : GuiTest(720, 640) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skip in the base SetUp does not return from this method, so the rest has to be left
        // out here.
        if (IsSkipped()) {
            return;
        }
        controller.setMapManager(&map);
        controller.setFlightManager(&flights);
        delegate.setFlightManager(&flights);
        delegate.setUplinkEstimate(2048);
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    // Also runs after a skipped SetUp, when dialog, driver and manager are still null. The dialog
    // leaves the manager before it is destroyed, and the driver goes before the manager it was
    // built on.
    void TearDown() override {
        if (dialog) {
            manager->removeChild(dialog.get());
        }
        dialog.reset();
        driver.reset();
        manager.reset();
        controller.setFlightManager(nullptr);
        GuiTest::TearDown();
    }

    /// Builds the dialog, which opens the store, and shows it.
    void open() {
        // The dialog gets the store's folder, opens profiles.sqlite3 in it and fills the manager
        // that services() hands out, so a test that wants another manager replaces it before this
        // line.
        dialog = std::make_unique<Gui::DispatcherProfilesDialog>(&controller, services(), store.path().string());
        dialog->setVisibilityCallback([](bool) {});
        dialog->setSize(dialog->preferredWidth(), targetHeight() - 8);
        manager->addModal(dialog.get());
        dialog->centerInParent();
        dialog->show();
        manager->showNextModal();
        // As the weather panel does at its first update: the first profile listed becomes active.
        profiles->setActiveProfile(profiles->getDefaultProfileId());
        frame();
        // A failed ASSERT leaves only this helper, which is why tests wrap open() in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(dialog->isVisible());
    }

    // Hands out the profiles pointer as it is at the time of the call, so a test may replace the
    // manager between two dialogs. The sources of the flight manager and the controller below work
    // alike.
    Gui::ProfileServices services() {
        return Gui::ProfileServices{[this] { return std::shared_ptr<dispatcher::IProfilesManager>(profiles); },
                                    [this] { return &notifications; }};
    }

    // The controller runs before the drawing, so what it changes is in the same picture. Tests
    // that change profiles directly on the manager run a frame before they click.
    void frame() {
        controller.update();
        drawFrame(*manager);
    }

    // Clicks the middle of the window and runs one frame, so the effect can be checked on return.
    void click(const Gui::Window& window) {
        driver->click((window.left() + window.right()) / 2, (window.top() + window.bottom()) / 2);
        frame();
    }

    void type(Gui::ProfileNameDialog& nameDialog, const std::string& text) {
        nameDialog.getNameField().setText(text, true, true);
        frame();
    }

    /// A stored profile with that name and product; its key.
    std::string add(const std::string& name, const std::string& products = "RADAR") {
        WeatherProfile profile(name);
        profile.setProductsFromText(products);
        return profiles->addProfile(profile);
    }

    /// The list in the dialog equals the store read again from disk.
    void expectStoreMatchesList() {
        // A second manager reads the file, so only what was really written counts; its own
        // notifications object keeps its messages out of the fixture's. The default profile is
        // added because the live manager lists it too. The combo box is compared by its number of
        // rows, not by names.
        profiletest::DispatchingNotifications quiet;
        dispatcher::ProfilesManager reopened(nullptr, &quiet);
        ASSERT_TRUE(reopened.load((store.path() / "profiles.sqlite3").string()));
        reopened.addDefaultProfile();
        EXPECT_EQ(namesOf(reopened), namesOf(*profiles));
        const Gui::ComboBox& combo = dialog->getProfileListGroup().getComboBox().getCombo();
        EXPECT_EQ(combo.getList().getCount(), static_cast<int>(namesOf(*profiles).size()));
    }

    kivtest::TempDir store;
    profiletest::DispatchingNotifications notifications;
    // Declared after notifications, whose address it takes; the flight manager and the controller
    // likewise come after the fakes they use. Members die in reverse order, so these outlive the
    // dialog.
    std::shared_ptr<dispatcher::ProfilesManager> profiles =
        std::make_shared<dispatcher::ProfilesManager>(nullptr, &notifications);
    weatherdialogtest::FakeMap map;
    weatherdialogtest::MapSwitchingDelegate controllerDelegate{map};
    weatherdialogtest::FakeNumbers numbers;
    FlightManager flights{nullptr, &numbers,
                          FlightManager::Sources{[this] { return std::shared_ptr<dispatcher::IProfilesManager>(profiles); },
                                                 [this] { return &notifications; }}};
    DispatcherController controller{DispatcherController::Sources{
        [this] { return std::shared_ptr<dispatcher::IProfilesManager>(profiles); }, [this] { return &notifications; },
        [] { return nullptr; }, [this] { return &controllerDelegate; }}};
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::DispatcherProfilesDialog> dialog;
};

TEST_F(DispatcherProfilesDialogTest, BuildingTheDialogOpensTheStoreWithTheDefaultProfile) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(std::filesystem::exists(store.path() / "profiles.sqlite3"));
    EXPECT_EQ(namesOf(*profiles).size(), 1U);
    // Despite the method's name, the list gives back the profile's key, hence the comparison with
    // an id.
    EXPECT_EQ(dialog->getProfileListGroup().getSelectedProfileName(), profiles->getDefaultProfileId());
}

// Covers a file that is not a database and an empty one without write permission. SQLite accepts
// an empty file as a new database, so in the second case it is the permissions that stop it. Both
// times the dialog must still build and the manager must hold the default profile alone.
TEST_F(DispatcherProfilesDialogTest, AStoreThatCannotBeReadLeavesOnlyTheDefaultProfile) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        const std::filesystem::path file = store.path() / "profiles.sqlite3";
        std::filesystem::remove(file);
        if (readOnly) {
            // The file has to be created before its folder loses the write permission.
            std::ofstream(file) << "";
            std::filesystem::permissions(file, std::filesystem::perms::owner_read);
            std::filesystem::permissions(store.path(), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
        } else {
            std::ofstream(file) << "this is no database, only text that is long enough to look like a header";
        }
        dialog.reset();
        profiles = std::make_shared<dispatcher::ProfilesManager>(nullptr, &notifications);
        dialog = std::make_unique<Gui::DispatcherProfilesDialog>(&controller, services(), store.path().string());
        EXPECT_EQ(namesOf(*profiles), (Names{{profiles->getDefaultProfileId(), "DEFAULT PROFILE"}}));
        // Write permission is given back so that the next pass can remove the file and the
        // temporary folder can be cleared.
        std::filesystem::permissions(store.path(), std::filesystem::perms::owner_all);
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

// OK on a taken name closes the name dialog and opens the question; the backdrop must be gone once
// that is answered. Beta keeps its key, takes over the settings of the active default profile and
// becomes active, so two profiles remain, not three.
TEST_F(DispatcherProfilesDialogTest, SaveAsAnExistingNameAsksFirstThenOverwritesAndActivates) {
    ASSERT_NO_FATAL_FAILURE(open());
    const std::string beta = add("Beta", "RADAR");
    frame();
    click(dialog->getProfileListGroup().getSaveAsButton());
    Gui::ProfileNameDialog& saveAs = dialog->getSaveAsDialog();
    ASSERT_TRUE(saveAs.isVisible());
    EXPECT_TRUE(dialog->getBackdrop().isVisible());

    type(saveAs, "Beta");
    click(saveAs.getOkButton());
    Gui::OverrideProfileDialog& confirm = dialog->getOverrideDialog();
    ASSERT_TRUE(confirm.isVisible());
    EXPECT_FALSE(saveAs.isVisible());
    EXPECT_EQ(confirm.getProfileName(), "Beta");

    click(confirm.getOkButton());
    frame();
    EXPECT_FALSE(confirm.isVisible());
    EXPECT_FALSE(dialog->getBackdrop().isVisible());
    EXPECT_EQ(profiles->getActiveProfileId(), beta);
    EXPECT_EQ(namesOf(*profiles).size(), 2U);
    WeatherProfile stored;
    ASSERT_TRUE(profiles->getProfile(beta, stored));
    // Beta was added with RADAR, so the missing product proves that its old settings were
    // replaced.
    EXPECT_FALSE(stored.hasProduct("RADAR")) << "the default profile's settings were saved over Beta";
    expectStoreMatchesList();
}

// A free name skips the question: one OK stores the profile, and the list selects it by its new
// key.
TEST_F(DispatcherProfilesDialogTest, SaveAsANewNameAddsAMasterProfileAndActivatesIt) {
    ASSERT_NO_FATAL_FAILURE(open());
    click(dialog->getProfileListGroup().getSaveAsButton());
    type(dialog->getSaveAsDialog(), "Night ops");
    click(dialog->getSaveAsDialog().getOkButton());
    frame();
    WeatherProfile active;
    ASSERT_TRUE(profiles->getActiveProfile(active));
    EXPECT_EQ(active.name, "Night ops");
    EXPECT_EQ(active.type, "master");
    EXPECT_EQ(active.subType, "periodic");
    EXPECT_EQ(dialog->getProfileListGroup().getSelectedProfileName(), active.profileId);
    expectStoreMatchesList();
}

// The key identifies the profile and the name is only a label: after the confirmed rename, Alpha's
// key carries the name Beta and is still the active one.
TEST_F(DispatcherProfilesDialogTest, RenameToAnExistingNameAsksFirstAndKeepsTheKey) {
    ASSERT_NO_FATAL_FAILURE(open());
    const std::string alpha = add("Alpha");
    const std::string beta = add("Beta");
    ASSERT_TRUE(profiles->setActiveProfile(alpha));
    frame();
    click(dialog->getProfileListGroup().getRenameButton());
    Gui::ProfileNameDialog& rename = dialog->getRenamingDialog();
    ASSERT_TRUE(rename.isVisible());

    type(rename, "Beta");
    click(rename.getOkButton());
    ASSERT_TRUE(dialog->getOverrideDialog().isVisible());
    EXPECT_EQ(namesOf(*profiles).at(alpha), "Alpha") << "nothing renamed before the confirmation";

    click(dialog->getOverrideDialog().getOkButton());
    frame();
    EXPECT_EQ(profiles->getActiveProfileId(), alpha);
    EXPECT_EQ(namesOf(*profiles).at(alpha), "Beta");
    expectStoreMatchesList();
    (void)beta;
}

// The next profile in the list takes over, or the one before when the last is deleted: Night, in
// the middle, gives way to Ops, and Ops, at the end, to Night.
TEST_F(DispatcherProfilesDialogTest, DeletingTheActiveProfileActivatesItsNeighbour) {
    struct Case {
        const char* deleted;
        const char* next;
    };
    // Listed by name: "DEFAULT PROFILE", "Night", "Ops".
    for (const Case& each : {Case{"Night", "Ops"}, Case{"Ops", "Night"}}) {
        SCOPED_TRACE(each.deleted);
        // The dialog and the old manager are let go before the file is removed, so open() starts a
        // new store with the default profile only.
        dialog.reset();
        profiles = std::make_shared<dispatcher::ProfilesManager>(nullptr, &notifications);
        std::filesystem::remove(store.path() / "profiles.sqlite3");
        ASSERT_NO_FATAL_FAILURE(open());
        std::map<std::string, std::string> keys{{"Night", add("Night")}, {"Ops", add("Ops")}};
        ASSERT_TRUE(profiles->setActiveProfile(keys.at(each.deleted)));
        frame();

        click(dialog->getProfileListGroup().getDeleteButton());
        ASSERT_TRUE(dialog->getDeleteDialog().isVisible());
        click(dialog->getDeleteDialog().getDeleteButton());
        frame();

        EXPECT_FALSE(namesOf(*profiles).contains(keys.at(each.deleted)));
        EXPECT_EQ(profiles->getActiveProfileId(), keys.at(each.next));
        expectStoreMatchesList();
        // The next pass begins by destroying the dialog, so it is taken out of the manager here.
        manager->removeChild(dialog.get());
    }
}

// The delete dialog must act on the profile it named when it opened, not on the one active at the
// click. It names Beta while Gamma becomes active, so Beta goes and Gamma stays active.
TEST_F(DispatcherProfilesDialogTest, TheConfirmedProfileIsDeletedEvenWhenAnotherBecameActiveMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(open());
    const std::string beta = add("Beta");
    const std::string gamma = add("Gamma");
    ASSERT_TRUE(profiles->setActiveProfile(beta));
    frame();
    click(dialog->getProfileListGroup().getDeleteButton());
    ASSERT_EQ(dialog->getDeleteDialog().getProfileName(), "Beta");

    // The switch comes from another thread, but join follows at once, so it is complete before the
    // next frame and the result does not depend on timing.
    std::thread service([this, &gamma] { profiles->setActiveProfile(gamma); });
    service.join();
    frame();
    click(dialog->getDeleteDialog().getDeleteButton());
    frame();

    const Names names = namesOf(*profiles);
    EXPECT_FALSE(names.contains(beta));
    EXPECT_TRUE(names.contains(gamma));
    EXPECT_EQ(profiles->getActiveProfileId(), gamma);
    expectStoreMatchesList();
}

// Marking the active default profile as modified gives the pick something to drop. Beta must then
// show in each group: the interval switched on at 60, both flight numbers in order, and a single
// checked product.
TEST_F(DispatcherProfilesDialogTest, PickingAProfileLoadsItAndDropsTheModifiedCopy) {
    WeatherProfile beta("Beta");
    beta.setProductsFromText("SATELLITE");
    beta.periodicEnabled = true;
    beta.periodicMinutes = 60;
    beta.aircrafts = {"KIV1", "KIV2"};
    ASSERT_NO_FATAL_FAILURE(open());
    const std::string betaKey = profiles->addProfile(beta);
    profiles->setActiveProfileModified();
    frame();
    ASSERT_TRUE(profiles->isActiveProfileModified());

    dialog->getProfileListGroup().getComboBox().selectProfile(betaKey, true);
    frame();

    EXPECT_EQ(profiles->getActiveProfileId(), betaKey);
    EXPECT_FALSE(profiles->isActiveProfileModified());
    EXPECT_EQ(dialog->getAutoUpdateGroup().getInterval().getValue(), std::make_pair(true, 60));
    EXPECT_EQ(dialog->getFlightNumbersGroup().getFlightNumbers(), (std::vector<std::string>{"KIV1", "KIV2"}));
    const auto checked = dialog->getCheckedProducts();
    EXPECT_EQ(checked.size(), 1U);
    expectStoreMatchesList();
}

// Stops at the open question: Beta exists already, so OK on that name leads to the confirmation
// instead of saving.
TEST_F(DispatcherProfilesDialogTest, RendersTheOverrideConfirmationOverItsBackdrop) {
    ASSERT_NO_FATAL_FAILURE(open());
    add("Beta");
    frame();
    click(dialog->getProfileListGroup().getSaveAsButton());
    type(dialog->getSaveAsDialog(), "Beta");
    click(dialog->getSaveAsDialog().getOkButton());
    frame();
    ASSERT_TRUE(dialog->getOverrideDialog().isVisible());
    kivtest::expectRendering(target(), "profiles-dialog-override", {4, 0.002});
}

}  // namespace
}  // namespace profilesdialogtest
