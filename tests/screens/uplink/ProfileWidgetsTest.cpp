/*
 * Tests the profile combo box, the group around it, and the name, delete and override dialogs,
 * mostly by clicking and typing on a drawn screen. The combo box tests work on bare objects with
 * hand-made profiles, while the others use fixtures that put the widgets over a real profiles
 * manager. A change in that manager reaches the group without an explicit refresh, and the tests
 * draw a frame before they read the result. In the other direction a click travels through the
 * driver and the window manager, and the test then asks the profiles manager what became active.
 */
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/GUI/Components/ZavaKeyboard.h"
#include "screens/uplink/DeleteProfileDialog.h"
#include "screens/uplink/OverrideProfileDialog.h"
#include "screens/uplink/ProfileComboBox.h"
#include "screens/uplink/ProfileListGroup.h"
#include "screens/uplink/ProfileNameDialog.h"
#include "tests/screens/uplink/ProfileTestSupport.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace profilewidgetstest {
namespace {

using Strings = std::vector<std::string>;

std::map<std::string, WeatherProfile> profilesNamed(const std::map<std::string, std::string>& names) {
    std::map<std::string, WeatherProfile> profiles;
    for (const auto& [key, name] : names) {
        profiles.emplace(key, WeatherProfile(name));
    }
    return profiles;
}

// In byte order '*' comes before the capitals and the capitals before small letters, which puts
// "alpha" last. The saved profile k3, really named "*Beta", takes its sorted place at the front,
// while the working copy with the same text is moved behind "Beta".
TEST(ProfileComboBoxTest, NamesSortByteWiseWithTheWorkingCopyRightAfterItsBase) {
    Gui::ProfileComboBox combo;
    combo.setProfiles(profilesNamed({{"k1", "Beta"},
                                     {"k2", "alpha"},
                                     {"DEFAULT_PROFILE", "DEFAULT PROFILE"},
                                     {"WORKING_PROFILE", "*Beta"},
                                     {"k3", "*Beta"}}));
    EXPECT_EQ(combo.getCombo().getList().getItems(), (Strings{"*Beta", "Beta", "*Beta", "DEFAULT PROFILE", "alpha"}));

    // Two rows now read "*Beta", so the text cannot tell them apart. The selection has to be kept
    // by key or position for both of these checks to hold.
    combo.selectProfile("WORKING_PROFILE", false);
    EXPECT_EQ(combo.getSelectedProfileName(), "WORKING_PROFILE");
    combo.selectProfile("k3", false);
    EXPECT_EQ(combo.getSelectedProfileName(), "k3");
    combo.selectProfile("unknown", false);
    EXPECT_EQ(combo.getSelectedProfileName(), "k3") << "an unknown key selects the first position";
}

TEST(ProfileComboBoxTest, TheNeighbourIsTheNextOneOrBeforeTheLast) {
    Gui::ProfileComboBox combo;
    // An empty list has no neighbour and no selection, and selecting a key in it must do no harm
    // even when the change is to be reported.
    EXPECT_EQ(combo.getNeighbourProfileName(), "");
    combo.selectProfile("any", true);
    EXPECT_EQ(combo.getSelectedProfileName(), "");

    combo.setProfiles(profilesNamed({{"a", "A"}, {"b", "B"}, {"c", "C"}}));
    struct Case {
        std::string selected;
        std::string neighbour;
    };
    // With A, B, C listed, "a" gives "b" and "b" gives "c". The last one has no successor, so "c"
    // falls back to "b".
    for (const Case& c : {Case{"a", "b"}, Case{"b", "c"}, Case{"c", "b"}}) {
        combo.selectProfile(c.selected, false);
        EXPECT_EQ(combo.getNeighbourProfileName(), c.neighbour) << c.selected;
    }
    // A single profile has neither a successor nor a predecessor, so the answer is the empty
    // string.
    combo.setProfiles(profilesNamed({{"only", "Only"}}));
    combo.selectProfile("only", false);
    EXPECT_EQ(combo.getNeighbourProfileName(), "");
}

TEST(ProfileComboBoxTest, APickTellsTheKeyOfThePosition) {
    Gui::ProfileComboBox combo;
    std::string told;
    combo.setOnSelectionChanged([&told](const std::string& key) { told = key; });
    // Sorted by name, "Alpha" (x2) is at position 0 and "Zulu" (x1) at position 1, the reverse of
    // the key order. The callback must therefore translate the position in the sorted list back to
    // the key.
    combo.setProfiles(profilesNamed({{"x1", "Zulu"}, {"x2", "Alpha"}}));
    combo.selectProfile("x1", true);
    EXPECT_EQ(told, "x1");
    told.clear();
    // With false as the second argument the selection changes silently, so the callback leaves the
    // cleared string alone.
    combo.selectProfile("x2", false);
    EXPECT_EQ(told, "");
}

/// The group (or a dialog) on a screen of its own, over the real profiles manager.
class ProfileWidgetsTest : public kivtest::GuiTest {
protected:
    ProfileWidgetsTest() : GuiTest(480, 240) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be asked for
        // again before a manager is made. The derived fixtures repeat this check for the same
        // reason.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        // Hosts the pop-up list, as the weather dialog does.
        host.setPosition(0, targetHeight());
        host.setSize(targetWidth(), targetHeight());
        manager->addChild(&host);
    }

    void TearDown() override {
        group.reset();
        host.removeAllChildren();
        // The driver was built on the window manager, so it is let go first.
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // Builds and shows a new group. The handlers come before buildChildren because they decide
    // which children are made, and the size comes after it because the buttons add to the
    // preferred height. The pop-up is attached to the host, which covers the whole target, so the
    // open list has room beyond the group's own bounds.
    Gui::ProfileListGroup& showGroup(bool withButtons) {
        group = std::make_unique<Gui::ProfileListGroup>(profiles.services());
        if (withButtons) {
            group->setButtonHandlers([] {}, [] {}, [] {}, [] {});
        }
        group->buildChildren();
        group->setPosition(4, -4);
        group->setSize(targetWidth() - 8, group->getPreferredHeight());
        host.addChild(group.get());
        group->attachPopup(&host);
        group->refresh();
        frame();
        return *group;
    }

    void frame() { drawFrame(*manager); }

    /// The combo box of the group shown, clicked once in its middle to open its list.
    const Gui::ComboBox& clickCombo() {
        const Gui::ComboBox& combo = group->getComboBox().getCombo();
        const Gui::Bounds b = combo.getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
        return combo;
    }

    /// Opens the list and clicks its row.
    void pick(int row) {
        const Gui::ComboBox& combo = clickCombo();
        ASSERT_TRUE(combo.isOpen());
        const Gui::SimpleList& list = combo.getList();
        // Aims at the middle of the row. Vertical coordinates grow upwards, so rows are counted
        // down from the top: with a row height of 20, row 2 is hit at top - 40 - 10. The list is
        // taken as unscrolled.
        driver->click(list.left() + 10, list.top() - row * list.getRowHeight() - list.getRowHeight() / 2);
        frame();
    }

    Strings items() { return group->getComboBox().getCombo().getList().getItems(); }

    // Gives the first row with this text, which matters when two profiles share a name. A missing
    // name records a failure and returns 0, so the caller continues with the first row instead of
    // an invalid index.
    int rowOf(const std::string& name) {
        const Strings listed = items();
        for (std::size_t k = 0; k < listed.size(); ++k) {
            if (listed[k] == name) {
                return static_cast<int>(k);
            }
        }
        ADD_FAILURE() << name << " is not listed";
        return 0;
    }

    // Declared first and therefore destroyed last, because the group's services point into it.
    profiletest::RealProfiles profiles;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    Gui::Window host;
    std::unique_ptr<Gui::ProfileListGroup> group;
};

TEST_F(ProfileWidgetsTest, TheListIsSortedAndTheWorkingCopyIsSelectedWhileModified) {
    const std::string beta = profiles.add("Beta");
    profiles.add("alpha");
    ASSERT_TRUE(profiles.manager->setActiveProfile(beta));
    // Marking the active profile as modified is what brings the working copy into the list. Two
    // added profiles, the default one and the copy make four rows.
    profiles.manager->setActiveProfileModified();

    showGroup(false);

    EXPECT_EQ(items(), (Strings{"Beta", "*Beta", "DEFAULT PROFILE", "alpha"}));
    EXPECT_EQ(group->getSelectedProfileName(), "WORKING_PROFILE");
    EXPECT_EQ(group->getComboBox().getCombo().getSelectedText(), "*Beta");
}

TEST_F(ProfileWidgetsTest, TheOpenListShowsTheWorkingCopyUnderItsBase) {
    const std::string beta = profiles.add("Beta");
    profiles.add("alpha");
    ASSERT_TRUE(profiles.manager->setActiveProfile(beta));
    profiles.manager->setActiveProfileModified();
    showGroup(true);
    const Gui::ComboBox& combo = clickCombo();
    ASSERT_TRUE(combo.isOpen());
    // The bottom edge of the target is 0, so this checks that the opened list does not run off the
    // screen.
    EXPECT_GE(combo.getList().bottom(), 0);
    kivtest::expectRendering(target(), "profile-combo-open", {4, 0.002});
}

// No empty row under the profiles: the open list has a row per profile, and scrolls beyond five.
TEST_F(ProfileWidgetsTest, TheOpenListIsAsTallAsItsProfilesUpToFiveRows) {
    const std::pair<int, int> cases[] = {{0, 1}, {2, 3}, {4, 5}, {6, 5}};  // profiles added, rows shown
    // Profiles stay in the manager from one case to the next, so each round adds just the
    // difference: 0, then 2, then 2 more, then 2 more.
    int added = 0;
    for (const auto& [count, rows] : cases) {
        SCOPED_TRACE(count);
        for (; added < count; ++added) {
            profiles.add("Profile " + std::to_string(added));
        }
        showGroup(true);
        const Gui::ComboBox& combo = clickCombo();
        ASSERT_TRUE(combo.isOpen());
        const Gui::SimpleList& list = combo.getList();
        // The default profile is counted too. Four added profiles give five rows and no scroll
        // bar; six give seven items in five visible rows, so the bar appears.
        EXPECT_EQ(items().size(), static_cast<std::size_t>(count + 1));
        EXPECT_EQ(list.height(), rows * list.getRowHeight());
        EXPECT_EQ(list.isScrollBarShown(), count + 1 > rows);
        // The focus is taken away before the group is destroyed, since the window manager lives on
        // into the next round, which builds a new group.
        manager->setFocus(nullptr);
        group.reset();
        host.removeAllChildren();
        frame();
    }
}

TEST_F(ProfileWidgetsTest, PickingAProfileDropsTheWorkingCopyAfterTheNotifications) {
    const std::string beta = profiles.add("Beta");
    const std::string alpha = profiles.add("alpha");
    ASSERT_TRUE(profiles.manager->setActiveProfile(beta));
    profiles.manager->setActiveProfileModified();
    showGroup(false);
    ASSERT_EQ(items().size(), 4U);

    // "alpha" is row 3 while the working copy is still listed. Activating it removes "*Beta" and
    // so shifts the rows, and the pick must still arrive at the key that was clicked.
    pick(rowOf("alpha"));

    EXPECT_EQ(profiles.manager->getActiveProfileId(), alpha);
    EXPECT_FALSE(profiles.manager->isActiveProfileModified());
    EXPECT_FALSE(group->getComboBox().getCombo().isOpen());
    frame();
    EXPECT_EQ(items(), (Strings{"Beta", "DEFAULT PROFILE", "alpha"}));
    EXPECT_EQ(group->getSelectedProfileName(), alpha);
}

TEST_F(ProfileWidgetsTest, ARenamedProfileIsStillPickedByItsKeyWhenANewOneTakesItsOldName) {
    const std::string beta = profiles.add("Beta");
    showGroup(false);
    // The group is already on screen here and is not refreshed by hand. The rename and the new
    // profile must reach it through the notifications before the frame below.
    ASSERT_TRUE(profiles.manager->renameProfile(beta, "Gamma"));
    const std::string newBeta = profiles.add("Beta");
    frame();
    ASSERT_EQ(items(), (Strings{"Beta", "DEFAULT PROFILE", "Gamma"}));
    EXPECT_NE(newBeta, beta);

    // The new "Beta" has taken the old name, but "Gamma" still carries the old key. A lookup by a
    // remembered name would activate the wrong profile.
    pick(rowOf("Gamma"));

    EXPECT_EQ(profiles.manager->getActiveProfileId(), beta);
}

TEST_F(ProfileWidgetsTest, ASelectionOverrideReplacesTheActivation) {
    const std::string beta = profiles.add("Beta");
    showGroup(false);
    const std::string active = profiles.manager->getActiveProfileId();
    int overrides = 0;
    // The override runs in place of the activation, so the manager keeps its active profile
    // although another row was clicked. The last check confirms that the clicked profile was not
    // already the active one, which would make the test empty.
    group->setSelectionOverride([&overrides] { ++overrides; });
    pick(rowOf("Beta"));
    EXPECT_EQ(overrides, 1);
    EXPECT_EQ(profiles.manager->getActiveProfileId(), active);
    EXPECT_NE(active, beta);
}

TEST_F(ProfileWidgetsTest, TheButtonsFollowTheManagersState) {
    const std::string beta = profiles.add("Beta");
    showGroup(true);
    struct Row {
        const char* state;
        std::string active;
        bool modified;
        bool save, saveAs, rename, remove;
    };
    // Saving needs a modified regular profile, while renaming and deleting need an unmodified one.
    // Saving under a new name is possible in all four states. The default profile can be neither
    // saved, renamed nor deleted.
    const Row rows[] = {
        {"default, unmodified", "DEFAULT_PROFILE", false, false, true, false, false},
        {"default, modified", "DEFAULT_PROFILE", true, false, true, false, false},
        {"regular, unmodified", beta, false, false, true, true, true},
        {"regular, modified", beta, true, true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        // The rows run on one manager, one after the other. Activating a profile also drops the
        // modification left by the row before, so "regular, unmodified" really starts unmodified
        // after "default, modified".
        profiles.manager->setActiveProfile(row.active);
        if (row.modified) {
            profiles.manager->setActiveProfileModified();
        }
        frame();
        EXPECT_EQ(group->getSaveButton().isEnabled(), row.save);
        EXPECT_EQ(group->getSaveAsButton().isEnabled(), row.saveAs);
        EXPECT_EQ(group->getRenameButton().isEnabled(), row.rename);
        EXPECT_EQ(group->getDeleteButton().isEnabled(), row.remove);
    }
}

TEST_F(ProfileWidgetsTest, ButtonsAreShownOnlyWithTheirHandlers) {
    Gui::ProfileListGroup& plain = showGroup(false);
    EXPECT_EQ(plain.children().size(), 1U);
    const int oneRow = plain.getPreferredHeight();
    // Without the fourth handler the combo box stays the group's sole child, whereas a missing
    // first handler does not hold the buttons back. Calling buildChildren again must replace the
    // children, or the count would grow with each call.
    plain.setButtonHandlers(nullptr, [] {}, [] {}, nullptr);
    plain.buildChildren();
    EXPECT_EQ(plain.children().size(), 1U);
    plain.setButtonHandlers(nullptr, [] {}, [] {}, [] {});
    plain.buildChildren();
    EXPECT_EQ(plain.children().size(), 5U);
    EXPECT_GT(plain.getPreferredHeight(), oneRow);
}

TEST_F(ProfileWidgetsTest, TheListenersLeaveWithTheGroup) {
    const std::size_t before = profiles.notifications.listeners();
    showGroup(false);
    // A group registers two listeners. It is removed from the host before it is destroyed, so the
    // host is not left with a pointer to it.
    EXPECT_EQ(profiles.notifications.listeners(), before + 2);
    host.removeChild(group.get());
    group.reset();
    EXPECT_EQ(profiles.notifications.listeners(), before);
}

/// The name dialog on screen with its field focused, counting its callables.
class ProfileNameDialogTest : public ProfileWidgetsTest {
protected:
    void SetUp() override {
        ProfileWidgetsTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // A real keyboard: typed characters reach the focused field through it.
        manager->removeChild(&host);
        // This manager replaces the one from the base SetUp, after the host was taken out of it.
        // It is not made by makeManager, so it is given the screen size by hand, and the driver
        // has to be built again for it.
        manager = std::make_unique<Gui::WindowManager>([] { return std::make_unique<Gui::ZavaKeyboard>(); });
        manager->screenResized(targetWidth(), targetHeight());
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        // Each callable reads the name at the moment of the click, so the record shows the button
        // pressed as well as the name the dialog would hand over.
        dialog = std::make_unique<Gui::ProfileNameDialog>([this] { called.push_back("new " + dialog->getName()); },
                                                          [this] { called.push_back("existing " + dialog->getName()); },
                                                          [this] { called.push_back("cancel"); }, profiles.services());
        dialog->setTitleAndButton("Save As");
        dialog->setPosition(4, targetHeight() - 4);
        manager->addChild(dialog.get());
        dialog->show();
        frame();
    }

    void TearDown() override {
        dialog.reset();
        ProfileWidgetsTest::TearDown();
    }

    // The click in the middle of the field gives it the focus before the keys are sent. The text
    // already in the field is not cleared here, so a caller that needs an empty field sets it
    // first.
    void typeName(const std::string& text) {
        const Gui::Bounds b = dialog->getNameField().getField().getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        driver->type(text);
        frame();
    }

    void clickOk() {
        const Gui::Bounds b = dialog->getOkButton().getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    std::unique_ptr<Gui::ProfileNameDialog> dialog;
    Strings called;
};

TEST_F(ProfileNameDialogTest, TypedNamesAreValidatedTrimmed) {
    profiles.add("Beta");
    struct Case {
        std::string typed;
        std::string message;
        bool ok;
    };
    // An existing name is a warning that leaves OK enabled, because the profile may be
    // overwritten; an empty name and the default profile's name block it. The comparison is
    // case-sensitive, so "default profile" passes as a new name. The spaces around " Beta " must
    // not hide the match.
    const Case cases[] = {
        {" Beta ", "Profile with this name already exists.", true},
        {"   ", "Empty name is not allowed.", false},
        {"", "Empty name is not allowed.", false},
        {"DEFAULT PROFILE", "Default profile cannot be overwritten.", false},
        {"default profile", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.typed + "'");
        dialog->setName("");
        typeName(c.typed);
        EXPECT_EQ(dialog->getMessageLabel().getText(), c.message);
        EXPECT_EQ(dialog->getOkButton().isEnabled(), c.ok);
    }
    // Setting the name from code goes through the same trimming and check as typing, including
    // tabs and line breaks.
    dialog->setName("\tGamma \r\n");
    EXPECT_EQ(dialog->getName(), "Gamma");
    EXPECT_TRUE(dialog->getOkButton().isEnabled());
}

TEST_F(ProfileNameDialogTest, OkTellsWhetherTheNameExists) {
    profiles.add("Beta");
    typeName(" Beta ");
    clickOk();
    dialog->setName("Delta");
    clickOk();
    // OK is disabled for this name, so the click that follows must leave no entry. Four clicks
    // therefore give three entries in the list below.
    dialog->setName("DEFAULT PROFILE");
    clickOk();
    const Gui::Bounds b = dialog->getCancelButton().getBounds();
    driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
    EXPECT_EQ(called, (Strings{"existing Beta", "new Delta", "cancel"}));
    EXPECT_TRUE(dialog->isVisible()) << "the owner hides it";
}

TEST_F(ProfileNameDialogTest, AThirtyFirstCharacterCannotBeTyped) {
    typeName(std::string(31, 'x'));
    EXPECT_EQ(dialog->getName(), std::string(30, 'x'));
}

TEST_F(ProfileWidgetsTest, TheNameDialogShowsTheExistingNameMessage) {
    profiles.add("Beta");
    Gui::ProfileNameDialog dialog(nullptr, nullptr, nullptr, profiles.services());
    dialog.setTitleAndButton("Save As");
    dialog.setPosition(4, targetHeight() - 4);
    manager->addChild(&dialog);
    dialog.show();
    dialog.setName("Beta");
    frame();
    EXPECT_EQ(dialog.getMessageLabel().getText(), "Profile with this name already exists.");
    EXPECT_LE(dialog.getBounds().right, targetWidth());
    EXPECT_GE(dialog.getBounds().bottom, 0);
    kivtest::expectRendering(target(), "profile-name-dialog-exists", {4, 0.002});
    // The dialog is a local object and the window manager lives until TearDown, so it must be
    // taken out before the scope ends.
    manager->removeChild(&dialog);
}

TEST_F(ProfileWidgetsTest, ConfirmationsNameTheProfileAndCallTheirButtons) {
    Strings called;
    Gui::DeleteProfileDialog remove([&] { called.push_back("delete"); }, [&] { called.push_back("cancel"); });
    // The word override is special only in certain places of a declaration, so it is a valid
    // variable name here.
    Gui::OverrideProfileDialog override([&] { called.push_back("cancel"); });
    override.setOnOk([&] { called.push_back("ok"); });
    remove.setProfileName("Beta");
    override.setProfileName("Gamma");
    EXPECT_EQ(remove.getTitle(), "Delete profile Beta?");
    EXPECT_EQ(override.getTitle(), "Override profile Gamma?");
    remove.setPosition(4, targetHeight() - 4);
    manager->addChild(&remove);
    remove.show();
    frame();
    // Places the second dialog four pixels below the first: positions name the top edge, so the
    // height is subtracted. Both must fit on the target, or the clicks below would miss, which is
    // why the bottom edge is asserted.
    override.setPosition(4, remove.getPositionY() - remove.height() - 4);
    manager->addChild(&override);
    override.show();
    frame();
    ASSERT_GE(override.getBounds().bottom, 0);
    for (Gui::TextButton* button : {&remove.getDeleteButton(), &remove.getCancelButton(), &override.getOkButton()}) {
        const Gui::Bounds b = button->getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
        // The delete dialog leaves the screen after its second button, and the remaining click is
        // meant for the other dialog.
        if (button == &remove.getCancelButton()) {
            manager->removeChild(&remove);
            frame();
        }
    }
    EXPECT_EQ(called, (Strings{"delete", "cancel", "ok"}));
    EXPECT_LT(remove.getCancelButton().getPosition().x, remove.getDeleteButton().getPosition().x);
    manager->removeChild(&override);
}

}  // namespace
}  // namespace profilewidgetstest
