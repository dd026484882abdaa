/*
 * Runs the Linux GUI controller against fakes for the launcher, network, display and
 * notifications, and checks what reaches the opener, the log, the pop-ups and the windows. The
 * fixture's make() builds the controller from a Platform and an Environment, and makeWithWindows()
 * adds the window tree that the pop-up, clipboard, touch and full-screen tests need. The launcher
 * writes into the fixture's call list and reads its two settings by reference, so a test can
 * change how the opener behaves after the controller exists. Notices queued by the controller show
 * up only after update(), so tests run it before they look.
 */
#include "Zava/Zava_Main/GuiManagerLinux.h"

#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/MultilineTextField.h"
#include "Zava/Zava_Main/NoticePath.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/platform/IPlatformHelpers.h"
#include "platform/net/INetworkState.h"
#include "platform/shell/IProcessLauncher.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/MapManager.h"
#include "screens/dialogs/LoadRouteDialog.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/UrlButton.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/map/ZoomSelector.h"
#include "screens/menus/MenuBar.h"
#include "tests/Zava/Zava_Main/support/MainViewServices.h"
#include "tests/support/FakeDisplayDevice.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Keeps references to the fixture's members instead of copies, so a new value of launcherOpens or
// openerStatus counts from the next open on. The referenced members must therefore outlive the
// launcher.
class RecordingLauncher final : public shell::IProcessLauncher {
public:
    RecordingLauncher(Calls& calls, const bool& opens, const int& openerStatus)
        : mCalls(calls), mOpens(opens), mOpenerStatus(openerStatus) {}

    // Program and arguments are joined with single spaces: "p" with "a" and "b" is recorded as
    // "spawn p a b". The exit handler is dropped, so a spawned program never reports an end.
    bool spawnDetached(const std::string& program, const std::vector<std::string>& args, ExitHandler) override {
        std::string call = "spawn " + program;
        for (const std::string& arg : args) {
            call += " " + arg;
        }
        mCalls.push_back(call);
        return true;
    }
    // Gives the two ways an open can fail: false means the opener did not start and no status
    // follows, while true with a non-zero status means it started and then failed.
    bool openWithDefaultApp(const std::string& target, ExitHandler onExit) override {
        mCalls.push_back("open " + target);
        if (!mOpens) {
            return false;
        }
        // The opener ends at once, as xdg-open does when it finds no program for the file.
        if (onExit) {
            // The handler runs before this call returns, so the controller has to cope with a
            // status that arrives while it is still inside its own open request.
            onExit(mOpenerStatus);
        }
        return true;
    }

private:
    Calls& mCalls;
    const bool& mOpens;
    const int& mOpenerStatus;
};

// The answer is set at construction, so a test of the other state has to build another controller.
class FixedNetwork final : public net::INetworkState {
public:
    explicit FixedNetwork(bool available) : mAvailable(available) {}
    bool isInternetAvailable() const override { return mAvailable; }

private:
    bool mAvailable;
};

class SilentNotifications final : public zuz::INotificationManager {
public:
    // Ids count up from 1 and the callback is dropped, so no listener registered here is ever
    // called.
    int registerListener(const std::string&, const Callback&) override { return ++mLast; }
    void unregister(const std::string&, int) override {}
    bool notify(const std::string&, const std::string&) override { return true; }

private:
    int mLast = 0;
};

class GuiManagerLinuxTest : public kivtest::GuiTest {
protected:
    // The delegate and the mode text are set outside the fixture, so each test starts from the
    // same values and TearDown clears the mode text again. The folders are made here because tests
    // write files into them, some before the controller is built.
    void SetUp() override {
        GuiTest::SetUp();
        ApplicationDelegate::setInstance(nullptr);
        setApplicationModeText("pilot");
        std::filesystem::create_directories(briefings());
        std::filesystem::create_directories(folder.path() / "UserManual");
        std::filesystem::create_directories(folder.path() / "bin");
    }

    void TearDown() override {
        // The controller goes first because InitWindow gave it a plain pointer to the view, and
        // both go before the base class takes down its own part.
        controller.reset();
        view.reset();
        setApplicationModeText("");
        GuiTest::TearDown();
    }

    std::filesystem::path briefings() const { return folder.path() / "briefings"; }

    // Each call replaces the fixture's controller, so a reference from an earlier call is dead
    // afterwards. The new controller is built before the old one is destroyed; a test that must
    // not have both at once resets the member first.
    GuiManagerLinux& make(bool online = true) {
        GuiManagerLinux::Platform platform;
        platform.launcher = std::make_unique<RecordingLauncher>(calls, launcherOpens, openerStatus);
        platform.network = std::make_unique<FixedNetwork>(online);
        // The last argument is the pixels per inch: the display test reads 96 back and the pinch
        // test turns it into centimetres.
        platform.display = std::make_unique<kivtest::FakeDisplayDevice>(320, 240, 85, 64, 96.0);
        platform.folders.executable = (folder.path() / "bin").string();
        // These two folders are the ones documents may be opened from. The PDF test puts one file
        // beside them, in the parent folder, to see it refused.
        platform.folders.documents = {briefings().string(), (folder.path() / "UserManual").string()};
        GuiManagerBase::Environment environment;
        // The callbacks capture the fixture and are asked when the controller needs an answer. The
        // dispatcher and the data pool are null here, so the tests run the controller without
        // either.
        environment.notifications = [this] { return &notifications; };
        environment.dispatcher = [] { return nullptr; };
        environment.isSignedIn = [] { return false; };
        environment.dataPool = [] { return nullptr; };
        environment.userDataPath = [this] { return (folder.path() / "UserData.json").string(); };
        controller = std::make_unique<GuiManagerLinux>(std::move(platform), std::move(environment));
        return *controller;
    }

    /// The controller with its window tree laid out on a 320 x 240 screen.
    GuiManagerLinux& makeWithWindows() {
        GuiManagerLinux& made = make();
        made.setWxDataManager(&services.weather);
        // The fixture keeps ownership of the view and lends it as a plain pointer, so it must stay
        // alive as long as the controller does.
        made.InitWindow(&services.airac, view.get());
        made.draw();
        return made;
    }

    // The update comes before the draw, so changes made by queued work are already in the picture
    // that this frame draws.
    static void frame(GuiManagerLinux& made) {
        made.update(1.0 / 60.0);
        made.draw();
    }

    /// FPLN > Load > Clipboard, as the menu opens it.
    static Gui::LoadRouteDialog& openClipboardPage(GuiManagerLinux& made) {
        Gui::LoadRouteDialog& dialog = made.getWindowManager()->getLoadRouteDialog();
        dialog.show();
        dialog.getTabBar().setSelectedTab(dialog.getClipboardTab(), true);
        // Callers read widget bounds and click in their middle, so the newly shown page gets two
        // frames before the dialog is handed out.
        frame(made);
        frame(made);
        return dialog;
    }

    // The pinch test sends phase 1 to start, 0 for a move and 2 to end. The two points are the
    // fingers, with y counted from the top of the screen.
    static TouchGesture gesture(int phase, double x1, double y1, double x2, double y2) {
        TouchGesture touch;
        touch.phase = phase;
        touch.x1 = x1;
        touch.y1 = y1;
        touch.x2 = x2;
        touch.y2 = y2;
        return touch;
    }

    kivtest::TempDir folder;
    kivtest::MainViewServices services;
    // Built from services by its initializer, so services has to be declared above it.
    std::unique_ptr<ZavaViewMain> view = services.makeView();
    SilentNotifications notifications;
    // Declared before the controller, whose launcher holds a reference to it, so it is destroyed
    // later.
    Calls calls;
    /// Whether the desktop's opener starts, and the status it ends with.
    bool launcherOpens = true;
    int openerStatus = 0;
    // Declared last and therefore destroyed first, while everything it borrows from the fixture
    // still exists.
    std::unique_ptr<GuiManagerLinux> controller;
};

TEST_F(GuiManagerLinuxTest, OnlyWebAndSuiteLinksReachTheOpenerAsOneArgument) {
    struct Case {
        std::string url;
        bool opened;
    };
    // The refused cases cover a local file, text that looks like a command option, a script, an
    // empty text and sheer length: the last one has an accepted scheme but 8 + 10240 = 10248
    // characters.
    const std::vector<Case> cases = {
        {"https://x", true},         {"http://x", true},   {"file:///etc/passwd", false}, {"-x", false},
        {"javascript:alert(1)", false}, {"", false},        {"https://" + std::string(10240, 'a'), false},
    };
    GuiManagerLinux& made = make();
    for (const Case& c : cases) {
        // Cut to 40 characters so that the very long link does not fill the failure message.
        SCOPED_TRACE(c.url.substr(0, 40));
        calls.clear();

        made.OpenURL(c.url);

        // The whole list is compared, so a second call or a spawned program would fail the case as
        // well as a changed link would.
        EXPECT_EQ(calls, c.opened ? Calls{"open " + c.url} : Calls{});
    }
}

TEST_F(GuiManagerLinuxTest, ASuiteButtonWhoseOpenerFailsReportsTheApplicationMissing) {
    // The button below is not given the controller, yet its link has to arrive at the recording
    // launcher, so the controller must exist before the button is used.
    make();
    // Works on the launcher already inside the controller, because that launcher holds a reference
    // to this flag.
    launcherOpens = false;
    Gui::UrlButton button("TakeOff", 0, "aibtoperf://takeoff/launch?x-source=airkiv", true);

    button.openApplication();

    EXPECT_EQ(calls, Calls{"open aibtoperf://takeoff/launch?x-source=airkiv"});
    bool errorLine = false;
    // Walks the lines because level and text must match on the same line, including the line break
    // at its end; a search through the whole log would not show the level.
    for (const auto& line : log.lines()) {
        errorLine = errorLine ||
                    (line.level == zuz::LOG_ERROR && line.text == "Can not open aibtoperf://takeoff/launch?x-source=airkiv\n");
    }
    EXPECT_TRUE(errorLine) << log.all();
    EXPECT_TRUE(log.contains("Application load error\nFlySmart with Airbus TakeOff is not available. Please install it "
                             "from your Apple AppStore."));

    // Without the clearing, the message of the failed first attempt would still be found and the
    // last check would fail.
    log.clear();
    launcherOpens = true;
    button.openApplication();
    EXPECT_FALSE(log.contains("Can not open")) << "an opened link reports nothing";
}

TEST_F(GuiManagerLinuxTest, OnlyPdfFilesInsideTheDocumentFoldersAreOpened) {
    const std::filesystem::path inside = briefings() / "brief.pdf";
    const std::filesystem::path outside = folder.path() / "outside.pdf";
    // Has a PDF name and lies in a document folder but leads to the file outside. Its refusal
    // shows that the place it leads to decides, not the place of the link.
    const std::filesystem::path link = briefings() / "escape.pdf";
    // Gets the same PDF content as the others, so only its file name can be the reason for the
    // refusal.
    const std::filesystem::path desktop = briefings() / "run.desktop";
    for (const auto& file : {inside, outside, desktop}) {
        std::ofstream(file) << "%PDF-1.4";
    }
    std::filesystem::create_symlink(outside, link);
    struct Case {
        std::filesystem::path path;
        bool opened;
    };
    const std::vector<Case> cases = {
        {inside, true}, {outside, false}, {link, false}, {desktop, false}, {briefings(), false},
    };
    GuiManagerLinux& made = make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        calls.clear();

        made.OpenDPF(c.path.string());

        // Only the number of calls is compared here; the manual test below checks the path that is
        // handed over.
        EXPECT_EQ(calls.size(), c.opened ? 1U : 0U);
    }
}

TEST_F(GuiManagerLinuxTest, TheManualOpensOnlyWhenItExists) {
    GuiManagerLinux& made = make();

    // The manual folder exists but is still empty, so this covers the missing file and not a
    // missing folder.
    made.ShowManual();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.contains("User_Manual.pdf error code"));

    std::ofstream(folder.path() / "UserManual" / "User_Manual.pdf") << "%PDF-1.4";
    made.ShowManual();
    // The opener gets the resolved path, so the expected one is resolved too. A temporary folder
    // reached through a link would otherwise make the two texts differ.
    EXPECT_EQ(calls,
              Calls{"open " + std::filesystem::canonical(folder.path() / "UserManual" / "User_Manual.pdf").string()});
}

TEST_F(GuiManagerLinuxTest, AManualOrBriefingThatCannotBeOpenedIsToldToTheUser) {
    std::ofstream(briefings() / "KIV100.pdf") << "%PDF-1.4";
    GuiManagerLinux& made = makeWithWindows();
    // Returns the titles on show after two updates, without drawing. Earlier notices may still be
    // among them, so the checks look for one title and do not compare the whole list.
    const auto shownTitles = [&made] {
        // The failure reaches the controller's task queue, which shows the pop-up in a later frame.
        made.update(0.05);
        made.update(0.05);
        std::vector<std::string> titles;
        for (const Gui::NotificationData& shown : made.getWindowManager()->getNotificationWindowManager().getShown()) {
            titles.push_back(shown.title);
        }
        return titles;
    };

    const auto shows = [](const std::vector<std::string>& titles, const std::string& title) {
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    };
    made.ShowManual();
    EXPECT_TRUE(shows(shownTitles(), "User manual not found"));

    made.OpenDPF((briefings() / "KIV100.pdf").string());
    // The opener ended with status 0 here, which counts as opened, so no notice with the file's
    // name may appear.
    EXPECT_FALSE(shows(shownTitles(), "KIV100.pdf not opened")) << "the viewer opened it";

    // The opener still starts, as launcherOpens stays true, but now ends with 3. The notice
    // therefore has to come from the exit status and not from a failed start.
    openerStatus = 3;
    made.OpenDPF((briefings() / "KIV100.pdf").string());
    EXPECT_TRUE(shows(shownTitles(), "KIV100.pdf not opened"));
}

TEST_F(GuiManagerLinuxTest, AnIssueReportThatCannotBeWrittenIsToldWithItsFolderAndStartsNothing) {
    // The report is written in the current folder; as root a folder in its place stops the write.
    const std::filesystem::path work = folder.path() / "work";
    // The folder inside makes report.xml a non-empty folder, which can neither be overwritten as a
    // file nor removed by a plain delete.
    std::filesystem::create_directories(work / "report.xml" / "blocked");
    kivtest::ScopedWorkingFolder working(work);
    GuiManagerLinux& made = makeWithWindows();
    // Drops whatever was recorded while the windows were built, so the later check concerns the
    // report alone.
    calls.clear();
    made.SendIssueReport("support@kiv.example", "Subject", "Body", "");
    // Two updates let the queued notice reach the notification window, as in the test above.
    made.update(0.05);
    made.update(0.05);
    EXPECT_TRUE(calls.empty()) << "no reporter is started on a report that is not there";
    std::vector<std::string> shown;
    for (const Gui::NotificationData& notice : made.getWindowManager()->getNotificationWindowManager().getShown()) {
        shown.push_back(notice.title + "|" + notice.text);
    }
    // The path is read back from the system because it may be spelled differently from work, and
    // it goes through the same wrapping as the notice, so a long path breaks at the same places.
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "Issue report not sent|The report cannot be written in this folder:\n" +
                            wrappedNoticePath(std::filesystem::current_path().string()) +
                            "\nAsk for access to that folder."),
              shown.end());
}

TEST_F(GuiManagerLinuxTest, TheInternetStateIsTheSystemsAnswer) {
    EXPECT_TRUE(make(true).IsInternetAvailable());
    // The online controller is destroyed before the offline one is built; without this, make()
    // would have both alive for a moment.
    controller.reset();
    EXPECT_FALSE(make(false).IsInternetAvailable());
}

TEST_F(GuiManagerLinuxTest, TheDisplayDeviceIsTheControllersAndSystemMessagesOnlyLog) {
    GuiManagerLinux& made = make();

    made.SystemMessage("Title", "Text");

    // Stops the test on null, because the next line dereferences the pointer.
    ASSERT_NE(made.getDisplayDevice(), nullptr);
    EXPECT_EQ(made.getDisplayDevice()->getPixelsPerInch(), 96.0);
    EXPECT_TRUE(log.contains("SystemMessage is not implemented on this platform.\nTitle\nText"));
    // A system message starts no program: its title and text go to the log only.
    EXPECT_TRUE(calls.empty());
}

TEST_F(GuiManagerLinuxTest, TheClipboardIsLentByTheWindow) {
    GuiManagerLinux& made = make();

    made.setClipboardManager(&clipboard);

    // Compares addresses, so the controller must hand out the very object it was lent.
    EXPECT_EQ(made.getClipboardManager(), &clipboard);
}

// The program builds its windows before the window lends the clipboard.
TEST_F(GuiManagerLinuxTest, TheFlightPlanBoxPastesFromTheClipboardLentAfterItWasBuilt) {
    GuiManagerLinux& made = makeWithWindows();
    made.setClipboardManager(&clipboard);
    Gui::ZavaWindowManager& windows = *made.getWindowManager();
    Gui::LoadRouteDialog& dialog = openClipboardPage(made);
    Gui::FlightPlanCopyPasteWindow& page = dialog.getPastePage();
    // Stops the test early, since a click in the middle of a hidden button would say nothing about
    // pasting.
    ASSERT_TRUE(page.getClearPasteButton().isVisible());
    kivtest::GuiDriver driver(windows);
    const auto clickOn = [&](const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        // Half the sum of two opposite edges is the middle whichever way the axis runs: edges at
        // 40 and 100 give 70.
        driver.click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame(made);
    };

    clipboard.setText("(FPL-KIV100-IS)");
    clickOn(page.getClearPasteButton());
    EXPECT_EQ(page.getMessageField().getText(), "(FPL-KIV100-IS)");

    // Ctrl+V into the focused box, emptied first.
    page.getMessageField().setText("");
    clipboard.setText("(FPL-KIV200-IS)");
    // 22 is the control code of Ctrl+V, V being the 22nd letter. The second clipboard text differs
    // from the first, so a leftover of the click's paste cannot pass.
    driver.command(22);
    EXPECT_EQ(page.getMessageField().getText(), "(FPL-KIV200-IS)");
}

// Keys from the platform come from a hardware keyboard.
TEST_F(GuiManagerLinuxTest, ReturnBreaksTheFlightPlanBoxsLineAndKeysPutTheOnScreenKeyboardAway) {
    GuiManagerLinux& made = makeWithWindows();
    Gui::ZavaWindowManager& windows = *made.getWindowManager();
    Gui::LoadRouteDialog& dialog = openClipboardPage(made);
    Gui::MultilineTextField& box = dialog.getPastePage().getMessageField();
    kivtest::GuiDriver driver(windows);
    const auto clickBox = [&] {
        const Gui::Bounds b = box.getBounds();
        driver.click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame(made);
    };
    clickBox();
    Gui::Keyboard& keyboard = *windows.getKeyboard();
    // The later checks expect the keyboard to be hidden, which proves something only if it was on
    // show before the keys arrive.
    ASSERT_TRUE(keyboard.isVisible()) << "a tap on a box brings the on-screen keys";

    // 13 is the carriage return sent by the Return key; the box has to store it as a line feed,
    // which gives "(FPL\n-K".
    for (const int code : std::vector<int>{'(', 'F', 'P', 'L', 13, '-', 'K'}) {
        made.onCharacter(code);
    }
    frame(made);

    EXPECT_EQ(box.getText(), "(FPL\n-K");
    EXPECT_FALSE(keyboard.isVisible());
    // After hardware keys a tap must no longer bring up the on-screen keyboard, yet the box has to
    // keep taking characters, as the V below shows.
    clickBox();
    EXPECT_FALSE(keyboard.isVisible());
    made.onCharacter('V');
    EXPECT_EQ(box.getText(), "(FPL\n-KV");
}

TEST_F(GuiManagerLinuxTest, AWindowResizedFromOutsideIsDrawnAgainAtOnce) {
    GuiManagerLinux& made = makeWithWindows();
    made.draw();
    // Throws away demands left by building and drawing the windows. The level then starts at 0, so
    // a rise can only come from the resize.
    RedrawDemand::destroyInstance();
    ASSERT_EQ(RedrawDemand::instance().getLevel(), 0);

    made.onScreenResized(300, 220);

    EXPECT_GT(RedrawDemand::instance().getLevel(), 0);
    EXPECT_EQ(made.getWindowManager()->width(), 300);
}

TEST_F(GuiManagerLinuxTest, APinchOverTheMapZoomsOneLevelPerCentimetre) {
    struct Case {
        const char* name;
        TouchGesture move;
        /// Zoom levels from the zoom at the pinch's start; none when nothing may change.
        double change;
        bool moves;
    };
    // The map is free of other windows between x 60 and 140 at y 122 from the top.
    const double centimetre = 96.0 / 2.54;
    // The fingers start 30 pixels apart, at x 100 and 130. The first move takes them to about
    // 67.8, one centimetre more and one level up; the second to about 11.1, half a centimetre less
    // and half a level down. In the third the second finger is over the menu bar, so nothing may
    // change.
    const std::vector<Case> cases = {
        {"apart by one centimetre", gesture(0, 100 - centimetre / 2, 122, 130 + centimetre / 2, 122), 1.0, true},
        {"together by half a centimetre", gesture(0, 100 + centimetre / 4, 122, 130 - centimetre / 4, 122), -0.5, true},
        {"one finger over the menu bar", gesture(0, 100, 122, 220, 10), 0.0, false},
    };
    GuiManagerLinux& made = makeWithWindows();
    Gui::ZoomSelector& slider = made.getWindowManager()->getZoomSelector();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A level between the steps no pinch leaves behind.
        slider.setValueFromRange(0.5, false);
        // The start is read from the map and not from the slider, because the expected zoom counts
        // from the map's zoom when the pinch begins.
        const double startZoom = MapManager::getZoom();

        made.HandleTouchGesture(gesture(1, 100, 122, 130, 122));
        made.HandleTouchGesture(c.move);
        // The end event carries the starting points again. The zoom expected below is that of the
        // move, so the end must not pull it back.
        made.HandleTouchGesture(gesture(2, 100, 122, 130, 122));

        if (c.moves) {
            EXPECT_NEAR(slider.value(), startZoom + c.change, 1e-9);
        } else {
            // A refused gesture leaves the slider at the in-between value it was given, not even
            // moved to the nearest step.
            EXPECT_NEAR(slider.value(), 0.5, 1e-9);
        }
    }
}

}  // namespace

namespace {

TEST_F(GuiManagerLinuxTest, TheStartStateReachesTheMenuBarsButtonAndTheWindow) {
    struct Case {
        const char* name;
        std::vector<bool> start;
        bool fullscreen;
    };
    // The first case goes to full screen and back, so the final state matches a fresh start but
    // both changes must be passed on.
    for (const Case& c : {Case{"windowed", {true, false}, false}, Case{"full screen", {true}, true}}) {
        GuiManagerLinux& made = makeWithWindows();
        std::vector<bool> window;
        made.setFullscreenCallback([&window](bool on) { window.push_back(on); });
        for (const bool on : c.start) {
            made.setFullscreen(on);
        }
        // The callback has to be called once for each setFullscreen, in the same order.
        EXPECT_EQ(window, c.start) << c.name;
        EXPECT_EQ(made.isFullscreen(), c.fullscreen) << c.name;

        // The first click of the button offers the other state.
        window.clear();
        made.getWindowManager()->getMenuBar().getFullscreenButton().toggle();
        // After the start {true, false} the window is not full screen, so the click must send
        // exactly one true; after {true} it must send one false.
        EXPECT_EQ(window, std::vector<bool>{!c.fullscreen}) << c.name;
        // The callback refers to the local list window, so the controller has to be gone before
        // that list leaves the loop body.
        controller.reset();
    }
}

TEST(GuiManagerLinuxSystemPlatform, AnIssueReportMayGoToTheUserDataTheCacheOrTheTemporaryFolder) {
    // Set up before systemPlatform() is called, so that the folders the platform reports are the
    // ones this test compares with.
    const kivtest::TempPlatformFolders folders;
    const GuiManagerLinux::Platform platform = GuiManagerLinux::systemPlatform();
    // The order counts: the user data folder comes before the cache.
    EXPECT_EQ(platform.folders.reports,
              (std::vector<std::string>{folders.folder(IPlatformHelpers::FOLDER_USER_DATA),
                                        folders.folder(IPlatformHelpers::FOLDER_CACHE)}));
    EXPECT_EQ(platform.folders.temporary, std::filesystem::temp_directory_path().string());
}

}  // namespace
