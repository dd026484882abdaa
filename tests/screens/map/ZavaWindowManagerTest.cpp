/*
 * Puts a window manager on a test screen and checks the rules it keeps: which windows stand in its
 * tree and in what order, when queued dialogs reach the screen, and how layout, idle reset, focus
 * and slide-in panels behave. The tests share the fixture's manager, clock and delegate, and move
 * time on by advancing the clock or passing larger steps to a frame. A dialog that is asked to
 * show appears when a frame is drawn, so a test acts, draws a frame and then looks. The
 * application mode decides between the pilot and the dispatcher windows.
 */
#include "screens/floating/MetarFloatingWindow.h"
#include "Zava/Graphics/GUI/Components/BlackBoxWindow.h"
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "platform/settings/AgreementRecord.h"
#include "platform/settings/IUserSettingsStore.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "screens/menus/TopMenu.h"
#include "tests/screens/map/WindowManagerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Gui::Window;
using Gui::ZavaWindowManager;
using kivtest::WindowManagerFixture;

/// A settings store holding one accepted agreement version.
class AcceptedAgreement : public IUserSettingsStore {
public:
    explicit AcceptedAgreement(std::string version) : mVersion(std::move(version)) {}
    // The value is filled in for every key, so a caller has to go by the status: only
    // AGREEMENT_SETTINGS_KEY gives FOUND, and a different key gives NO_VALUE with the version
    // still in the result.
    SettingsRead read(const std::string& key) const override {
        SettingsRead result;
        result.status = key == AGREEMENT_SETTINGS_KEY ? SettingsRead::FOUND : SettingsRead::NO_VALUE;
        result.value = mVersion;
        return result;
    }
    // Reports success but keeps nothing, so a later read still returns the version given to the
    // constructor.
    bool write(const std::string&, const std::string&, std::string&) override { return true; }

private:
    std::string mVersion;
};

class ZavaWindowManagerTest : public WindowManagerFixture {
protected:
    // Dereferences manager, so a test must have made one first. The seconds are the time step
    // handed to the frame; tests of animations pass larger steps to get through them in few
    // frames.
    void frame(double seconds = 1.0 / 60.0) { drawFrame(*manager, seconds); }

    /// Takes the start-up dialogs off the screen, as the user would.
    void dismissStartDialogs() {
        // This also works before the second dialog has appeared: after one frame the startup
        // warning still waits behind the agreement, and hiding it there takes it out of the queue,
        // so the dialog shown next is first in line.
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
    }

    // A window that is not among the children gives children().size(), one past the last index,
    // instead of an error, so comparing two positions means something only when both windows are
    // in the tree.
    std::size_t indexOf(const Window* window) const {
        const auto& children = manager->children();
        return static_cast<std::size_t>(std::find(children.begin(), children.end(), window) - children.begin());
    }
};

// Lists the modal dialogs bottom first. The three dispatcher dialogs go between the preflight
// dialog and the profile-renamed dialog, not at the end, so the order of the insertions is part of
// what is tested. This gives 29 dialogs for a pilot and 32 for a dispatcher; the agreement window
// comes last and so lies over the others.
std::vector<Window*> modalLayer(ZavaWindowManager& m, bool dispatcher) {
    std::vector<Window*> layer{&m.getClearRouteDialog(),
                               &m.getUplinkConfirmDialog(),
                               &m.getNewAiracDialog(),
                               &m.getAiracSwitchedDialog(),
                               &m.getAiracUpToDateDialog(),
                               &m.getAiracUnavailableDialog(),
                               &m.getLoadRouteDialog(),
                               &m.getManualFplDialog(),
                               &m.getLoadInProgressDialog(),
                               &m.getSettingsDialog(),
                               &m.getPeriodicReceivedSettingsDialog(),
                               &m.getOnceReceivedSettingsDialog(),
                               &m.getNoFlightDataDialog(),
                               &m.getDelayModalWindow(),
                               &m.getPreflightDialog()};
    if (dispatcher) {
        layer.insert(layer.end(), {&m.getDispatcherProfilesDialog(), &m.getSendWeatherToOne(),
                                   &m.getSendWeatherToMany()});
    }
    layer.push_back(&m.getProfileRenamedDialog());
    layer.insert(layer.end(), {&m.getCustomizationNotAvailableDialog(), &m.getCustomizationUpdatedDialog(),
                               &m.getUsageStatisticsDialog(), &m.getAidSelectionWindow(), &m.getLargeUplinkDialog(),
                               &m.getLargeDownloadDialog(), &m.getDispatchModeDialog(), &m.getActionNeededDialog(),
                               &m.getAboutDialog(), &m.getSignOutDialog(), &m.getCredentialDialog(),
                               &m.getStartupWarningDialog(), &m.getAgreementWindow()});
    return layer;
}

/// The whole tree in drawing order, bottom first.
std::vector<Window*> expectedTree(ZavaWindowManager& m, bool dispatcher) {
    // The result is compared with children() pointer by pointer, so a missing, extra, repeated or
    // swapped window fails the test. The groups below add up to 9 + 2 + 4 + 1 + 2 + 29 + 4 = 51
    // windows for a pilot and, without the product menu, to 9 + 2 + 4 + 2 + 32 + 4 = 53 for a
    // dispatcher.
    std::vector<Window*> tree{&m.getMapWindow(),
                              &m.getFlightLevelSelector().getNotificationWindow(),
                              &m.getMapCenterButton(),
                              &m.getZoomSelector(),
                              &m.getFlightLevelSelector(),
                              &m.getConnectionWindow(),
                              &m.getDispatchedWindow(),
                              &m.getStatusWindow(),
                              &m.getVerticalProfileWindow()};
    if (dispatcher) {
        tree.insert(tree.end(), {&m.getFlightListsContainer(), &m.getDispatcherWeatherWindow()});
    } else {
        tree.insert(tree.end(), {&m.getDataRecencyWindow(), &m.getAirportListWindow()});
    }
    // The first backdrop lies directly under the menu bar, so it covers the map windows but not
    // the menus. The modal backdrop added further down lies over the menus and floating windows
    // and under the dialogs.
    tree.insert(tree.end(), {&m.getTimeBar(), &m.getNotificationWindowManager(), &m.getBackdrop(), &m.getMenuBar()});
    if (!dispatcher) {
        tree.push_back(&m.getProductMenu());
    }
    tree.push_back(&m.getFloatingWindowsContainer());
    tree.push_back(&m.getModalBackdrop());
    const std::vector<Window*> layer = modalLayer(m, dispatcher);
    tree.insert(tree.end(), layer.begin(), layer.end());
    tree.insert(tree.end(),
                {&m.getDebugWindow(), m.getKeyboard(), &m.getUnsupportedResolutionWindow(), &m.getShutdownDialog()});
    return tree;
}

// Passing false leaves out the initialisation, which is enough here because the tree is compared
// as it stands once the manager is made. For the same reason the mode text has to be set before
// makeWindowManager. The hasChild checks also show that the windows of both modes exist in either
// mode; only their place in the tree differs.
TEST_F(ZavaWindowManagerTest, ThePilotAndDispatcherTreesHoldTheirWindowsInDrawingOrder) {
    for (const bool dispatcher : {false, true}) {
        SCOPED_TRACE(dispatcher ? "dispatcher" : "pilot");
        setApplicationModeText(dispatcher ? "dispatcher" : "pilot");
        ZavaWindowManager& windows = makeWindowManager(1280, 800, false);
        EXPECT_EQ(windows.children(), expectedTree(windows, dispatcher));
        EXPECT_EQ(windows.hasChild(&windows.getProductMenu()), !dispatcher);
        EXPECT_EQ(windows.hasChild(&windows.getFlightListsContainer()), dispatcher);
        manager.reset();
    }
}

// The whole tree is compared after each switch, so it is not enough for a refresh to add and
// remove the right windows: one appended at the end, instead of going back to its slot below the
// time bar, fails the test.
TEST_F(ZavaWindowManagerTest, AModeChangeSwapsTheModeWindowsOnRefresh) {
    setApplicationModeText("pilot");
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    ASSERT_TRUE(windows.hasChild(&windows.getAirportListWindow()));
    setApplicationModeText("dispatcher");
    windows.refresh();
    EXPECT_EQ(windows.children(), expectedTree(windows, true));
    setApplicationModeText("pilot");
    windows.refresh();
    EXPECT_EQ(windows.children(), expectedTree(windows, false));
}

TEST_F(ZavaWindowManagerTest, TheToolbarAndTheClickCatcherAreNeverInTheTree) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    int blackBoxes = 0;
    // Only the manager's direct children are looked at, by class name; a black box deeper in the
    // tree would not be counted.
    for (const Window* window : windows.children()) {
        EXPECT_NE(window->className(), "AirbusToolbar");
        blackBoxes += window->className() == "BlackBoxWindow" ? 1 : 0;
    }
    EXPECT_EQ(blackBoxes, 2);  // the manager's two backdrops
}

// No frame is drawn here, so this is the state straight after initialisation. The agreement and
// the startup warning are already queued by then and must still be invisible.
TEST_F(ZavaWindowManagerTest, VisibilityAtStart) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    for (Window* shown : std::initializer_list<Window*>{&windows.getMapWindow(), &windows.getTimeBar(),
                                                        &windows.getMenuBar(), &windows.getProductMenu(),
                                                        &windows.getZoomSelector(), &windows.getConnectionWindow()}) {
        EXPECT_TRUE(shown->isVisible()) << shown->className();
    }
    // Passing true also covers the three dispatcher dialogs, which exist whether or not the mode
    // puts them in the tree.
    for (Window* hidden : modalLayer(windows, true)) {
        EXPECT_FALSE(hidden->isVisible()) << hidden->className();
    }
    for (Window* hidden : std::initializer_list<Window*>{
             &windows.getDispatchedWindow(), &windows.getUnsupportedResolutionWindow(), &windows.getDebugWindow(),
             &windows.getShutdownDialog(), &windows.getAiracFloatingWindow(), &windows.getMetarFloatingWindow()}) {
        EXPECT_FALSE(hidden->isVisible()) << hidden->className();
    }
    EXPECT_EQ(windows.getVerticalProfileWindow().getFlickState(), Gui::FlickWindow::CLOSED);
    EXPECT_EQ(windows.getAirportListWindow().getFlickState(), Gui::FlickWindow::CLOSED);
    // Without customization neither slide-in panel offers its handle.
    EXPECT_FALSE(windows.getVerticalProfileWindow().isTabEnabled());
    EXPECT_FALSE(windows.getAirportListWindow().isHandleVisible());
    EXPECT_FALSE(windows.getMapCenterButton().isEnabled());
    EXPECT_EQ(windows.getConnectionWindow().getText(), "Unknown");
    EXPECT_EQ(windows.getZoomSelector().getMaximum(), 12.0);
    EXPECT_EQ(windows.getMapWindow().getMapManager(), mapManager());
}

// Both dialogs are queued by the initialisation. The first frame brings up only the one at the
// head of the queue; the warning follows with the frame drawn after the agreement is hidden.
TEST_F(ZavaWindowManagerTest, AnAgreementNotAcceptedComesFirstInTheDialogQueue) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    EXPECT_TRUE(windows.isModalQueued(&windows.getAgreementWindow()));
    EXPECT_TRUE(windows.isModalQueued(&windows.getStartupWarningDialog()));
    frame();
    EXPECT_TRUE(windows.getAgreementWindow().isVisible());
    EXPECT_FALSE(windows.getStartupWarningDialog().isVisible());
    windows.getAgreementWindow().hide();
    frame();
    EXPECT_TRUE(windows.getStartupWarningDialog().isVisible());
}

// Only a stored version equal to AGREEMENT_CLIENT_VERSION keeps the agreement out of the queue,
// while the startup warning is queued in all three cases. The manager is built by hand so that the
// store is in place before initialize, and the queue is checked without drawing a frame.
TEST_F(ZavaWindowManagerTest, AnAcceptedAgreementIsNotAskedAgain) {
    for (const auto& [version, asked] : std::vector<std::pair<std::string, bool>>{
             {AGREEMENT_CLIENT_VERSION, false}, {"Kiv_V1.0.0.0", true}, {"", true}}) {
        SCOPED_TRACE(version);
        AcceptedAgreement store(version);
        manager = std::make_unique<ZavaWindowManager>(nullptr, nullptr);
        manager->setAiracUpdateQuery([] { return false; });
        manager->setUserSettingsStore(&store);
        manager->initialize(mapManager(), mainView(), nullptr);
        manager->getMetarFloatingWindow().setSignedInQuery([] { return false; });
        EXPECT_EQ(manager->isModalQueued(&manager->getAgreementWindow()), asked);
        EXPECT_TRUE(manager->isModalQueued(&manager->getStartupWarningDialog()));
        // The manager was given the address of store, which lives for this pass only, so it is
        // destroyed before the store.
        manager.reset();
    }
}

// One missing collaborator is enough to fail, and the failed call must leave nothing half done:
// the map window still has no map manager and no warning is queued. The null third argument is not
// the cause, since other tests initialise successfully with it.
TEST_F(ZavaWindowManagerTest, InitialisationWithoutItsCollaboratorsFails) {
    for (const auto& [map, view] : std::vector<std::pair<MapManager*, ZavaViewMain*>>{
             {nullptr, mainView()}, {mapManager(), nullptr}, {nullptr, nullptr}}) {
        ZavaWindowManager& windows = makeWindowManager(1280, 800, false);
        try {
            windows.initialize(map, view, nullptr);
            // Records the failure without leaving the test, so the state checks after the catch
            // still run.
            ADD_FAILURE() << "initialised without map manager or main view";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "ZavaWindowManager::Implementation: wrong initialization.");
        }
        EXPECT_EQ(windows.getMapWindow().getMapManager(), nullptr);
        EXPECT_FALSE(windows.isModalQueued(&windows.getStartupWarningDialog()));
        manager.reset();
    }
}

// The lookup has to get from a nested window to the root: the clock window inside the time bar
// finds the same manager as the time bar itself. A root that is a plain WindowManager and a window
// with no parent both end in a runtime_error.
TEST_F(ZavaWindowManagerTest, AnyWindowOfTheTreeReachesTheManager) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    EXPECT_EQ(ZavaWindowManager::getManager(windows.getTimeBar()), &windows);
    EXPECT_EQ(ZavaWindowManager::getManager(windows.getTimeBar().getClockWindow()), &windows);

    auto plain = makeManager();
    Gui::Window child;
    plain->addChild(&child);
    EXPECT_THROW(ZavaWindowManager::getManager(child), std::runtime_error);
    // child is declared after plain and so is destroyed before it; taking it out first keeps plain
    // from holding a pointer to a dead window.
    plain->removeChild(&child);
    Gui::Window orphan;
    EXPECT_THROW(ZavaWindowManager::getManager(orphan), std::runtime_error);
}

// Initialising does not enable updates; the first frame does. A later resize calls for a new
// layout but must not switch them off again while that layout is still due.
TEST_F(ZavaWindowManagerTest, UpdatesWaitForTheFirstLayout) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    EXPECT_FALSE(windows.isUpdateEnabled());
    frame();
    EXPECT_TRUE(windows.isUpdateEnabled());
    windows.screenResized(1024, 768);
    EXPECT_TRUE(windows.isUpdateEnabled());
}

TEST_F(ZavaWindowManagerTest, IdleForThreeHoursClosesTheDialogsAndOffersTheSettingsOnce) {
    airacUpdatePending = true;
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    frame();
    dismissStartDialogs();
    windows.getAboutDialog().show();
    frame();
    ASSERT_TRUE(windows.getAboutDialog().isVisible());
    // Calls made during start-up are dropped, so the exact list compared below holds the reset's
    // call alone.
    delegate.clear();

    // The idle time adds up over both steps: one second short of the limit nothing happens, and
    // two more seconds bring it to one second past. That frame closes the dialog and makes the
    // single delegate call, and the new AIRAC dialog needs one more frame to appear. The last
    // count shows that the reset does not repeat while the idleness goes on.
    clock.advanceSeconds(ZavaWindowManager::IDLE_RESET_SECONDS - 1.0);
    frame();
    EXPECT_TRUE(windows.getAboutDialog().isVisible());
    EXPECT_EQ(delegate.count("ShowRouteText"), 0);

    clock.advanceSeconds(2.0);
    frame();
    EXPECT_FALSE(windows.getAboutDialog().isVisible());
    EXPECT_EQ(delegate.calls(), (std::vector<std::string>{"ShowRouteText(false)"}));
    frame();
    EXPECT_TRUE(windows.getNewAiracDialog().isVisible());
    EXPECT_EQ(delegate.count("ShowRouteText"), 1);
}

// The limit is passed while the warning is on screen, and the reset is put off, not dropped: the
// first frame after the warning is hidden runs it without any further advance of the clock.
TEST_F(ZavaWindowManagerTest, IdleResetWaitsWhileTheStartupWarningOrTheSettingsAreOnScreen) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    frame();
    windows.getAgreementWindow().hide();
    frame();
    ASSERT_TRUE(windows.getStartupWarningDialog().isVisible());
    delegate.clear();
    clock.advanceSeconds(ZavaWindowManager::IDLE_RESET_SECONDS + 60.0);
    frame();
    EXPECT_TRUE(windows.getStartupWarningDialog().isVisible());
    EXPECT_EQ(delegate.count("ShowRouteText"), 0);
    // Only when it is gone does the reset run.
    windows.getStartupWarningDialog().hide();
    frame();
    EXPECT_EQ(delegate.count("ShowRouteText"), 1);
}

// The count of ShowRouteText calls tells whether the reset has run. Two frames are drawn past the
// limit so that a reset acting one frame late would be noticed too. Once the settings are hidden
// the reset runs, and with no update pending it brings up no dialog.
TEST_F(ZavaWindowManagerTest, IdleResetLeavesTheSettingsDialogAlone) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    frame();
    dismissStartDialogs();
    windows.getSettingsDialog().show();
    frame();
    ASSERT_TRUE(windows.getSettingsDialog().isVisible());
    delegate.clear();
    clock.advanceSeconds(ZavaWindowManager::IDLE_RESET_SECONDS + 60.0);
    frame();
    frame();
    EXPECT_TRUE(windows.getSettingsDialog().isVisible());
    EXPECT_EQ(delegate.count("ShowRouteText"), 0);
    windows.getSettingsDialog().hide();
    frame();
    EXPECT_EQ(delegate.count("ShowRouteText"), 1);
    EXPECT_FALSE(windows.getNewAiracDialog().isVisible()) << "no AIRAC update waits";
}

/// Counts the layout passes the frames run.
class CountingWindowManager : public ZavaWindowManager {
public:
    CountingWindowManager() : ZavaWindowManager(nullptr, nullptr) {}
    // Counts the pass and then hands over to the real layout, so the windows are sized and shown
    // as in the plain manager.
    void relayout() override {
        ++passes;
        ZavaWindowManager::relayout();
    }
    int passes = 0;
};

// A resize does not lay anything out by itself; the next frame does, once. The counter therefore
// reads 1, 2 and 3 after the first three sizes, although two frames follow the second one.
TEST_F(ZavaWindowManagerTest, APortraitPilotScreenShowsTheUnsupportedResolutionWindow) {
    auto counting = std::make_unique<CountingWindowManager>();
    counting->setAiracUpdateQuery([] { return false; });
    counting->screenResized(800, 1280);
    counting->initialize(mapManager(), mainView(), nullptr);
    counting->getMetarFloatingWindow().setSignedInQuery([] { return false; });
    // Moving the pointer into the fixture does not move the object, so this reference stays valid
    // and still gives access to passes, which the base class does not have.
    CountingWindowManager& windows = *counting;
    manager = std::move(counting);
    frame();
    EXPECT_EQ(windows.passes, 1);
    EXPECT_TRUE(windows.getUnsupportedResolutionWindow().isVisible());
    EXPECT_EQ(windows.getUnsupportedResolutionWindow().size(), (Gui::Size{800, 1280}));
    ASSERT_TRUE(windows.getAgreementWindow().isVisible());
    std::vector<std::string> textView;
    // Writes each call down as text with the flag first: "1" and three insets when the text view
    // is to be shown, "0 0 0 0" when it is to go. The insets are not spelled out as numbers; the
    // first shown call is kept and compared with the later one.
    windows.getAgreementWindow().setTextViewCallback([&textView](bool show, int top, int side, int bottom) {
        textView.push_back(std::to_string(show) + " " + std::to_string(top) + " " + std::to_string(side) + " " +
                           std::to_string(bottom));
    });

    windows.screenResized(1280, 800);
    frame();
    frame();
    EXPECT_EQ(windows.passes, 2);
    EXPECT_FALSE(windows.getUnsupportedResolutionWindow().isVisible());
    EXPECT_TRUE(textView.empty()) << "the first page shows no text view";
    windows.getAgreementWindow().showTextPage();
    ASSERT_EQ(textView.size(), 1U);
    const std::string shown = textView.back();
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the show flag.
    EXPECT_EQ(shown.rfind("1 ", 0), 0U) << shown;

    // The text view has to go while the unsupported-resolution window is up, even though the
    // agreement is still on its text page. Back in landscape the layout brings it up again without
    // another call of showTextPage.
    windows.screenResized(800, 1280);
    frame();
    EXPECT_EQ(windows.passes, 3);
    EXPECT_TRUE(windows.getUnsupportedResolutionWindow().isVisible());
    EXPECT_EQ(textView.back(), "0 0 0 0");

    windows.screenResized(1280, 800);
    frame();
    frame();
    EXPECT_EQ(textView.back(), shown) << "shown again at the same insets";
}

// The same 800 by 1280 screen that brings up the window for a pilot is accepted in dispatcher
// mode.
TEST_F(ZavaWindowManagerTest, ADispatcherNeverSeesTheUnsupportedResolutionWindow) {
    setApplicationModeText("dispatcher");
    ZavaWindowManager& windows = makeWindowManager(800, 1280);
    frame();
    EXPECT_FALSE(windows.getUnsupportedResolutionWindow().isVisible());
}

// A call of show() queues a dialog, and a frame brings up the first in the queue when no other is
// on screen. Repeating show(), while waiting or already visible, must not add a second place:
// otherwise first would come back after second is hidden, which the last frame rules out. The
// modal backdrop is gone once the queue has run dry.
TEST_F(ZavaWindowManagerTest, QueuedDialogsAppearOneAtATimeInOrder) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    frame();
    dismissStartDialogs();
    Gui::ButtonDialog& first = windows.getUplinkConfirmDialog();
    Gui::ButtonDialog& second = windows.getSignOutDialog();
    first.show();
    second.show();
    first.show();  // already queued: one place
    frame();
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
    EXPECT_TRUE(windows.getModalBackdrop().isVisible());
    first.show();  // already on screen
    frame();
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(second.isVisible());

    first.hide();
    frame();
    EXPECT_FALSE(first.isVisible());
    EXPECT_TRUE(second.isVisible());
    second.hide();
    frame();
    EXPECT_FALSE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
    EXPECT_FALSE(windows.getModalBackdrop().isVisible());
}

// The groups of both menus count, so moving the focus from one menu to the other keeps the
// backdrop up, and only a null focus takes it down. The modal backdrop belongs to the dialogs and
// stays hidden throughout.
TEST_F(ZavaWindowManagerTest, TheFirstBackdropFollowsTheMenuFocus) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    frame();
    dismissStartDialogs();
    frame();
    EXPECT_FALSE(windows.getBackdrop().isVisible());
    // An open group of the top menu holds the focus.
    windows.setFocus(windows.getTopMenu().getGroups().front());
    frame();
    EXPECT_TRUE(windows.getBackdrop().isVisible());
    EXPECT_FALSE(windows.getModalBackdrop().isVisible());
    windows.setFocus(windows.getProductMenu().getGroups().back());
    frame();
    EXPECT_TRUE(windows.getBackdrop().isVisible());
    windows.setFocus(nullptr);
    frame();
    EXPECT_FALSE(windows.getBackdrop().isVisible());
}

// Progress runs from 0 to 1 over 0.25 seconds of frame time: after 0.1 it is 0.1 / 0.25 = 0.4, and
// 0.2 later it would be 1.2 but is held at 1. The middle value is compared with a float tolerance,
// the two ends exactly.
TEST_F(ZavaWindowManagerTest, ReturningToTheForegroundLaysTheScreenOutAfreshWithinAQuarterSecond) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    frame();
    windows.resetMenuCollapse();
    EXPECT_EQ(windows.getCollapseProgress(), 0.0f);
    frame(0.1);
    EXPECT_FLOAT_EQ(windows.getCollapseProgress(), 0.4f);
    frame(0.2);
    EXPECT_EQ(windows.getCollapseProgress(), 1.0f);
}

TEST_F(ZavaWindowManagerTest, OnlyOneSlideInPanelRestsOpen) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    frame();
    Gui::AirportListWindow& list = windows.getAirportListWindow();
    Gui::VerticalProfileWindow& profile = windows.getVerticalProfileWindow();
    // reopenPendingPanel brings up the panel that was asked for while the other one was still
    // open. It has to run once a panel has closed, hence the callback on both.
    list.setClosedCallback([&windows] { windows.reopenPendingPanel(); });
    profile.setClosedCallback([&windows] { windows.reopenPendingPanel(); });

    windows.setAirportListOpen(true);
    EXPECT_EQ(list.getFlickState(), Gui::FlickWindow::OPENING);
    EXPECT_FALSE(windows.isAirportListOpen());
    // At most 30 steps of 0.05, or 1.5 seconds of animation, so a panel that never comes to rest
    // ends the loop and fails the check after it instead of hanging the test.
    for (int i = 0; i < 30 && !windows.isAirportListOpen(); ++i) {
        frame(0.05);
    }
    ASSERT_TRUE(windows.isAirportListOpen());

    // The profile does not move yet: the request waits while the list closes. The loop below has
    // to cover both movements, the list closing and then the profile opening.
    windows.setVerticalProfileOpen(true);
    EXPECT_EQ(list.getFlickState(), Gui::FlickWindow::CLOSING);
    EXPECT_EQ(profile.getFlickState(), Gui::FlickWindow::CLOSED);
    for (int i = 0; i < 30 && !windows.isVerticalProfileOpen(); ++i) {
        frame(0.05);
    }
    EXPECT_TRUE(windows.isVerticalProfileOpen());
    EXPECT_EQ(list.getFlickState(), Gui::FlickWindow::CLOSED);

    windows.setVerticalProfileOpen(false);
    EXPECT_EQ(profile.getFlickState(), Gui::FlickWindow::CLOSING);
}

TEST_F(ZavaWindowManagerTest, PickingFlightsLiftsTheListsOverTheModalBackdropAndPutsThemBack) {
    setApplicationModeText("dispatcher");
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    frame();
    Gui::FlightListsContainer& lists = windows.getFlightListsContainer();
    windows.setFlightListsVisible(false);
    const std::size_t restingIndex = indexOf(&lists);
    ASSERT_EQ(restingIndex, indexOf(&windows.getDispatcherWeatherWindow()) - 1);

    // Showing this dialog starts the picking at once, without a frame. The lists go to the slot
    // directly over the preflight dialog, which is above the modal backdrop but below the place of
    // the dispatcher dialogs, and switch to flight numbers.
    windows.getDispatcherProfilesDialog().show();
    EXPECT_EQ(indexOf(&lists), indexOf(&windows.getPreflightDialog()) + 1);
    EXPECT_EQ(lists.getShownIndex(), Gui::FlightListsContainer::FLIGHT_NUMBER_LIST);
    EXPECT_TRUE(lists.isVisible());

    // Hiding a different dispatcher dialog, one that was not shown before, ends the picking too.
    // The lists come back next to the weather window, now directly over it where they began
    // directly under it, and are hidden again as setFlightListsVisible(false) had left them.
    windows.getSendWeatherToMany().hide();
    EXPECT_EQ(indexOf(&lists), indexOf(&windows.getDispatcherWeatherWindow()) + 1);
    EXPECT_EQ(lists.getShownIndex(), Gui::FlightListsContainer::FLIGHT_LIST);
    EXPECT_FALSE(lists.isVisible());
}

// closeImmediately takes the place of the closing animation, so the profile is fully closed when
// picking ends and can be seen to open again. The lists were not hidden beforehand, and so they
// stay visible afterwards.
TEST_F(ZavaWindowManagerTest, PickingFlightsClosesAnOpenProfileAndReopensItAfter) {
    setApplicationModeText("dispatcher");
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    frame();
    Gui::VerticalProfileWindow& profile = windows.getVerticalProfileWindow();
    profile.openImmediately();
    windows.setFlightSelectionMode(true);
    EXPECT_EQ(profile.getFlickState(), Gui::FlickWindow::CLOSING);
    EXPECT_TRUE(windows.getFlightListsContainer().isVisible());
    profile.closeImmediately();
    windows.setFlightSelectionMode(false);
    EXPECT_EQ(profile.getFlickState(), Gui::FlickWindow::OPENING);
    EXPECT_TRUE(windows.getFlightListsContainer().isVisible());
}

// The button is hidden until a callback is set. The callback hears of changes only: the second
// setFullscreen(true) matches the current state, so three calls leave just two entries.
TEST_F(ZavaWindowManagerTest, TheFullScreenStateGoesThroughTheMenuBarsButton) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    std::vector<bool> told;
    EXPECT_FALSE(windows.getMenuBar().getFullscreenButton().isVisible());
    windows.setFullscreenCallback([&told](bool fullscreen) { told.push_back(fullscreen); });
    EXPECT_TRUE(windows.getMenuBar().getFullscreenButton().isVisible());
    EXPECT_TRUE(windows.getMenuBar().getFullscreenButton().isVisible());
    windows.setFullscreen(true);
    windows.setFullscreen(true);
    EXPECT_TRUE(windows.isFullscreen());
    windows.setFullscreen(false);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(ZavaWindowManagerTest, ForwardedOperations) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    EXPECT_FALSE(windows.stopObservationsAnimation()) << "no playback ran";

    bool accepted = false;
    windows.setAgreementAcceptedCallback([&accepted] { accepted = true; });
    windows.getAgreementWindow().accept();
    EXPECT_TRUE(accepted);

    EXPECT_FALSE(windows.isAnyFloatingWindowVisible());
    windows.getMetarFloatingWindow().show();
    EXPECT_TRUE(windows.isAnyFloatingWindowVisible());
    // Updating the positions must leave an open window open and must not bring up a closed one.
    windows.updateFloatingWindowPositions();
    EXPECT_TRUE(windows.getMetarFloatingWindow().isVisible());
    EXPECT_FALSE(windows.getTextFloatingWindow().isVisible()) << "a map move shows no window";

    windows.fillTestAirportList();  // without a model there is nobody to take them
    EXPECT_TRUE(windows.getAirportListWindow().getContent().getItems().empty());
    // These compare addresses, so each getter has to hand out the very window that the menu bar or
    // the lists container holds.
    EXPECT_EQ(&windows.getAirportSearchWindow(), &windows.getMenuBar().getSearchWindow());
    EXPECT_EQ(&windows.getTopMenu(), &windows.getMenuBar().getTopMenu());
    EXPECT_EQ(&windows.getFlightListWindow(), &windows.getFlightListsContainer().getFlightListWindow());
    EXPECT_EQ(windows.getController(), nullptr);
    EXPECT_EQ(windows.className(), "ZavaWindowManager");
}

TEST_F(ZavaWindowManagerTest, RefreshWithoutFlightPlansClosesTheRouteDialogs) {
    ZavaWindowManager& windows = makeWindowManager(1280, 800);
    frame();
    dismissStartDialogs();
    windows.getClearRouteDialog().show();
    frame();
    ASSERT_TRUE(windows.getClearRouteDialog().isVisible());
    windows.getVerticalProfileWindow().openImmediately();
    // The flag is set directly because the clear-route dialog already has the screen and queued
    // dialogs appear one at a time.
    windows.getPreflightDialog().setVisibleFlag(true);
    // No frame is drawn after this call, so its effects are immediate: the route dialog is gone
    // and the tab is off, while the profile has only begun to close.
    windows.refresh();
    EXPECT_FALSE(windows.getClearRouteDialog().isVisible());
    EXPECT_EQ(windows.getVerticalProfileWindow().getFlickState(), Gui::FlickWindow::CLOSING);
    EXPECT_FALSE(windows.getVerticalProfileWindow().isTabEnabled());
    // The briefing dialog closes only while briefings are switched on.
    EXPECT_TRUE(windows.getPreflightDialog().isVisible());
}

}  // namespace
