/*
 * Exercises the dialogs that request, paste or open flight plans and briefings, from field
 * validation to the call that reaches the application. A test shows a dialog through the modal
 * queue, fills fields or selects a list entry, clicks the confirming button and then compares the
 * delegate's recorded calls, the dialog's visibility and the stored flight identity. Working
 * folder and stored state lie in a temporary directory, so a flight saved by one step can be read
 * back by the next without touching real settings. File lists fill over several frames, which is
 * why tests wait for an entry count before selecting, and button states are read after a further
 * frame.
 */
#include "Zava/Graphics/GUI/Components/DirectoryList.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "screens/dialogs/FlightIdWindow.h"
#include "screens/dialogs/LoadRouteDialog.h"
#include "screens/dialogs/PreflightDialog.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace flightiddialogstest {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The temporary stream is destroyed at the end of the statement, so the file is written and closed
// before a browser can list it. An existing file is overwritten.
void touch(const fs::path& path) {
    std::ofstream(path) << "%PDF-1.4\n";
}

/// The remote-request dialogs on a plain manager, with the application state in the test's folder.
class FlightIdDialogsTest : public kivtest::GuiTest {
protected:
    FlightIdDialogsTest() : GuiTest(480, 360) {}

    void SetUp() override {
        workingFolder.emplace(folder.path());
        GuiTest::SetUp();
    }

    void TearDown() override {
        // A test that calls just the static validators never makes a manager.
        if (manager) {
            manager->removeAllChildren();
        }
        manager.reset();
        GuiTest::TearDown();
        releaseAppConfigManager();
        workingFolder.reset();
    }

    // The queue is advanced before drawing, so a dialog that is waiting its turn appears in this
    // same frame.
    void frame() {
        manager->showNextModal();
        drawFrame(*manager);
    }

    void showDialog(Gui::Window& dialog) {
        // The manager is made and the dialog queued on the first call alone. Later calls show the
        // dialog again, so a test has to pass the same one each time.
        if (!manager) {
            manager = makeManager();
            manager->addModal(&dialog);
        }
        dialog.show();
        frame();
        frame();
        ASSERT_TRUE(dialog.isVisible());
    }

    void click(Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        kivtest::GuiDriver(*manager).click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    // Sets the texts directly instead of typing them, so they arrive exactly as given: "0930"
    // stays without a colon, whereas the same digits typed key by key are stored as "09:30".
    void fill(Gui::FlightIdWindow& page, const std::string& number, const std::string& date, const std::string& time,
              const std::string& airport) {
        page.getFlightNumberRow().setText(number, true);
        page.getDateRow().setText(date, true);
        page.getTimeRow().setText(time, true);
        page.getAirportBox().setText(airport, true);
    }

    /// Runs frames until the browser lists that many entries.
    bool listed(Gui::FileBrowser& browser, std::size_t count) {
        // Polls with a frame per attempt, because the entries appear only as frames run. A ".."
        // entry counts too, so a subfolder with one file needs a count of 2. The result is false
        // if the count is not reached in time.
        return kivtest::eventually([&] {
            frame();
            return browser.getShownEntries().size() == count;
        });
    }

    int indexOf(Gui::FileBrowser& browser, const std::string& name) {
        const auto& shown = browser.getShownEntries();
        const auto found =
            std::find_if(shown.begin(), shown.end(), [&](const auto& entry) { return entry.name == name; });
        // The position among the shown entries is used directly as the list's selection index:
        // behind a "..", the first file has index 1. A name that is not shown gives -1.
        return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
    }

    kivtest::TempDir folder;
    std::optional<kivtest::ScopedWorkingFolder> workingFolder;
    std::unique_ptr<Gui::WindowManager> manager;
};

// Covers the calendar as well as the format. 2024 is a leap year, so 29 February exists there but
// not in 2023. "2024-1-010" and "-024-01-01" both have the full ten characters, so checking the
// length alone would let them through.
TEST_F(FlightIdDialogsTest, FlightDatesMustExistInTheYears2000To3800) {
    struct Case {
        const char* date;
        bool valid;
    };
    for (const Case& c : {Case{"2024-02-30", false}, Case{"2024-02-29", true}, Case{"2023-02-29", false},
                          Case{"1999-12-31", false}, Case{"3801-01-01", false}, Case{"2000-01-01", true},
                          Case{"3800-12-31", true}, Case{"2024-04-31", false}, Case{"2024-13-01", false},
                          Case{"2024-00-10", false}, Case{"2024-01-00", false}, Case{"2024-1-010", false},
                          Case{"2024-01-1", false}, Case{"", false}, Case{"-024-01-01", false}}) {
        EXPECT_EQ(Gui::FlightIdWindow::isValidFlightDate(c.date), c.valid) << c.date;
    }
}

// The time is optional, so empty text passes. "9:30" fails for its missing leading zero, and
// "-1:30" has the right length with the colon in place but no valid hour.
TEST_F(FlightIdDialogsTest, FlightTimesAreEmptyOrHoursAndMinutesOfADay) {
    struct Case {
        const char* time;
        bool valid;
    };
    for (const Case& c : {Case{"9:30", false}, Case{"", true}, Case{"24:00", false}, Case{"23:59", true},
                          Case{"00:00", true}, Case{"12:60", false}, Case{"-1:30", false}, Case{"12:3x", false}}) {
        EXPECT_EQ(Gui::FlightIdWindow::isValidFlightTime(c.time), c.valid) << c.time;
    }
}

TEST_F(FlightIdDialogsTest, WithoutAStoredFlightThePageShowsTodaysLocalDate) {
    // 2024-03-01 01:30 UTC is still the last day of February in New York.
    const char* previous = std::getenv("TZ");
    // Copied, because setenv() may invalidate the pointer that getenv() returned. After this,
    // previous serves merely to tell whether the variable was set.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TZ", "America/New_York", 1);
    // Makes the C library take up the new zone for its local time conversions.
    tzset();
    // The number is 2024-03-01 01:30 UTC. New York is five hours behind in winter, so the local
    // time is 20:30 on 29 February.
    kivtest::FakeTime time(1709256600);
    EXPECT_EQ(Gui::FlightIdWindow::todayText(), "2024-02-29");

    Gui::FlightIdWindow page;
    manager = makeManager();
    manager->addChild(&page);
    page.setSize(400, 250);
    page.show();
    EXPECT_EQ(page.getDateRow().getText(), "2024-02-29");
    EXPECT_EQ(page.getFlightNumberRow().getText(), "");
    EXPECT_EQ(page.getTimeRow().getText(), "");
    EXPECT_EQ(page.getAirportBox().getText(), "");
    // The checks above do not stop the test when they fail, so the zone is put back in that case
    // too. A variable that did not exist is removed again, not left behind as empty text.
    if (previous != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// Runs one dialog through a refused and an accepted request. The refused one must leave no trace:
// the dialog stays, the delegate sees no button press, and the single usage event at the end
// belongs to the accepted one.
TEST_F(FlightIdDialogsTest, RemoteLoadValidatesStoresAndStartsTheRequest) {
    Gui::LoadRouteDialog dialog;
    showDialog(dialog);
    ASSERT_EQ(dialog.getTabBar().getSelectedTab(), dialog.getRemoteTab());
    // Three fields are wrong at once: the number is missing, 30 February does not exist and the
    // time lacks its colon. All three must be marked, so validation may not stop at the first
    // error, while the correct airport stays unmarked.
    fill(dialog.getFlightIdPage(), "", "2024-02-30", "0930", "LKPR");
    delegate.clear();
    click(dialog.getLoadButton());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(delegate.count("ButtonPressed"), 0);
    EXPECT_FALSE(dialog.getFlightIdPage().getFlightNumberRow().getField().isInputValid());
    EXPECT_FALSE(dialog.getFlightIdPage().getDateRow().getField().isInputValid());
    EXPECT_FALSE(dialog.getFlightIdPage().getTimeRow().getField().isInputValid());
    EXPECT_TRUE(dialog.getFlightIdPage().getAirportBox().isInputValid());

    fill(dialog.getFlightIdPage(), "ABC123", "2024-02-29", "09:30", "LKPR");
    click(dialog.getLoadButton());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(delegate.calls(), Strings{"ButtonPressed(13)"});
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(usageEvents->events().size(), 1u);
    EXPECT_EQ(usageEvents->events()[0].id, 9);
    // Read back from the stored state, not from the page, so this proves that the request was
    // saved.
    const zuz::com::UniqueFlight stored = loadFlightIdentity();
    EXPECT_EQ(stored.FlightID, "ABC123");
    EXPECT_EQ(stored.DepartureDate, "2024-02-29");
    EXPECT_EQ(stored.DepartureTime, "09:30");
    EXPECT_EQ(stored.DepartureAirport, "LKPR");

    showDialog(dialog);
    EXPECT_EQ(dialog.getFlightIdPage().getFlightNumberRow().getText(), "ABC123") << "the last request comes back";
}

// With an empty message field the click on Load does not reach the delegate and the dialog stays.
// With a text that the delegate accepts, one call is made and the dialog hides.
TEST_F(FlightIdDialogsTest, ClipboardLoadStaysOpenOnAnEmptyOrRejectedMessage) {
    Gui::LoadRouteDialog dialog;
    showDialog(dialog);
    click(*dialog.getTabBar().tab(dialog.getClipboardTab()));
    ASSERT_TRUE(dialog.getPastePage().isVisible());
    delegate.clear();
    click(dialog.getLoadButton());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(delegate.count("LoadFullIcaoFlightPlan"), 0);

    dialog.getPastePage().getMessageField().setText("(FPL-X)", true);
    delegate.setFlightPlanResult(true);
    click(dialog.getLoadButton());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(delegate.count("LoadFullIcaoFlightPlan"), 1);
}

// Follows the Load button through a selection's life: disabled with nothing chosen, enabled with a
// file, disabled once the file is gone, and finally used to confirm the plan.
TEST_F(FlightIdDialogsTest, FileLoadIsEnabledOnlyWhileARegularFileIsSelected) {
    const fs::path plans = folder / "plans";
    const fs::path outside = folder / "outside";
    fs::create_directories(plans);
    fs::create_directories(outside);
    std::ofstream(plans / "route.xml") << "<FlightPlan/>";
    std::ofstream(outside / "secret.xml") << "<FlightPlan/>";
    // The link lies inside the browser's root but leads outside it, so it must not be listed
    // although its name ends like a plan's.
    fs::create_symlink(outside / "secret.xml", plans / "link.xml");

    Gui::LoadRouteDialog dialog;
    // Root and shown folder are the same here, so there is no ".." entry and the expected count is
    // 1.
    dialog.getFileBrowser().setRoot(plans.string());
    dialog.getFileBrowser().setPath(plans.string());
    showDialog(dialog);
    click(*dialog.getTabBar().tab(dialog.getFileTab()));
    ASSERT_TRUE(listed(dialog.getFileBrowser(), 1)) << "the link out of the root is not offered";
    EXPECT_EQ(indexOf(dialog.getFileBrowser(), "link.xml"), -1);
    EXPECT_FALSE(dialog.getLoadButton().isEnabled()) << "none chosen";

    dialog.getFileBrowser().getList().setSelectedIndex(indexOf(dialog.getFileBrowser(), "route.xml"), false, false);
    // The button takes its state from the selection while a frame runs, so it is not checked
    // before one.
    frame();
    EXPECT_TRUE(dialog.getLoadButton().isEnabled());
    // The file goes and the browser lists its folder again, which drops the selection.
    fs::remove(plans / "route.xml");
    dialog.getFileBrowser().reload();
    frame();
    EXPECT_FALSE(dialog.getLoadButton().isEnabled()) << "disabled at the next frame";
    std::ofstream(plans / "route.xml") << "<FlightPlan/>";
    dialog.getFileBrowser().reload();
    // The recreated file has to be listed again before indexOf() can find it; until then it would
    // return -1.
    ASSERT_TRUE(listed(dialog.getFileBrowser(), 1));

    dialog.getFileBrowser().getList().setSelectedIndex(indexOf(dialog.getFileBrowser(), "route.xml"), false, false);
    frame();
    delegate.clear();
    click(dialog.getLoadButton());
    // Comparing the whole record shows that Load passed the full path and caused no other call.
    EXPECT_EQ(delegate.calls(), Strings{"ConfirmFlightPlanFromFile(\"" + (plans / "route.xml").string() + "\")"});
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FlightIdDialogsTest, FromFilePagesAreGridsWithAWayUpAndRecentBriefingsALineList) {
    fs::create_directories(folder / "plans.2024");
    std::ofstream(folder / "plans.2024" / "route.xml") << "<FlightPlan/>";
    Gui::LoadRouteDialog route;
    Gui::PreflightDialog briefing;
    EXPECT_EQ(route.getFileBrowser().getViewMode(), Gui::FileBrowser::VIEW_GRID);
    EXPECT_EQ(briefing.getFileBrowser().getViewMode(), Gui::FileBrowser::VIEW_GRID);
    EXPECT_EQ(briefing.getRecentList().getViewMode(), Gui::FileBrowser::VIEW_LINES);

    Gui::FileBrowser& browser = route.getFileBrowser();
    browser.setRoot(folder.path().string());
    // One level below the root, unlike the test before, which is what makes the ".." entry appear.
    browser.setPath((folder / "plans.2024").string());
    showDialog(route);
    click(*route.getTabBar().tab(route.getFileTab()));
    // The two entries are ".." and route.xml.
    ASSERT_TRUE(listed(browser, 2));
    EXPECT_EQ(indexOf(browser, ".."), 0) << "a grid offers the way up below the root";
    EXPECT_EQ(indexOf(browser, "route.xml"), 1);
}

TEST_F(FlightIdDialogsTest, RenderedOnTheRemotePage) {
    // Stored before the dialog is shown, so the page is drawn with these values. Without a stored
    // flight it would show today's date and the picture would change daily.
    saveFlightIdentity({"ABC123", "2024-02-29", "09:30", "LKPR"});
    Gui::LoadRouteDialog dialog;
    showDialog(dialog);
    frame();
    kivtest::expectRendering(target(), "load-route-remote", {4, 0.002});
}

TEST_F(FlightIdDialogsTest, BriefingRemoteRequestsTheStoredFlight) {
    Gui::PreflightDialog dialog;
    showDialog(dialog);
    fill(dialog.getFlightIdPage(), "ABC123", "2024-02-29", "", "LKPR");
    // Typed key by key so that the field's own input handling runs: the digits "0930" end up
    // stored as "09:30".
    for (const char c : std::string("0930")) {
        dialog.getFlightIdPage().getTimeRow().getField().keyTyped(c);
    }
    delegate.clear();
    click(dialog.getOkButton());
    EXPECT_EQ(delegate.calls(), Strings{"ButtonPressed(15)"});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(loadFlightIdentity().DepartureTime, "09:30");

    showDialog(dialog);
    // The time is now left empty. The stored "09:30" must be overwritten by the empty value and
    // not survive from the first request.
    fill(dialog.getFlightIdPage(), "ABC123", "2024-02-29", "", "LKPR");
    click(dialog.getOkButton());
    EXPECT_EQ(loadFlightIdentity().DepartureTime, "");
}

TEST_F(FlightIdDialogsTest, RecentBriefingsAreListedOpenedAndDeleted) {
    const fs::path briefings = folder / "briefings";
    fs::create_directories(briefings);
    touch(briefings / "OK123_2024-02-29.pdf");
    touch(folder / "elsewhere.pdf");
    // The link points to a document outside the briefing folder, so the expected count stays at 1.
    fs::create_symlink(folder / "elsewhere.pdf", briefings / "link.pdf");

    Gui::PreflightDialog dialog;
    dialog.setRecentFolder(briefings.string());
    showDialog(dialog);
    dialog.refreshCurrentTab();
    ASSERT_TRUE(listed(dialog.getRecentList(), 1));
    EXPECT_FALSE(dialog.getOkButton().isEnabled());
    dialog.getRecentList().getList().setSelectedIndex(0, false, false);
    frame();
    EXPECT_TRUE(dialog.getOkButton().isEnabled());

    click(*dialog.getTabBar().tab(dialog.getFileTab()));
    // The selection on the Recent tab does not carry over: the button follows the tab that is
    // shown.
    EXPECT_FALSE(dialog.getOkButton().isEnabled()) << "nothing chosen on From File";
    click(*dialog.getTabBar().tab(dialog.getRecentTab()));

    // Waited for and selected again, since the earlier choice is not relied on after the tab was
    // left.
    ASSERT_TRUE(listed(dialog.getRecentList(), 1));
    dialog.getRecentList().getList().setSelectedIndex(0, false, false);
    frame();
    delegate.clear();
    click(dialog.getOkButton());
    EXPECT_EQ(delegate.calls(), Strings{"OpenDPF(\"" + (briefings / "OK123_2024-02-29.pdf").string() + "\")"});

    showDialog(dialog);
    // The dialog was closed by the previous OK, so the list is read again before its delete button
    // is used.
    dialog.refreshCurrentTab();
    ASSERT_TRUE(listed(dialog.getRecentList(), 1));
    frame();
    delegate.clear();
    click(dialog.getRecentList().getDeleteButton());
    // Deleting is handed to the delegate, and no file path is passed along.
    EXPECT_EQ(delegate.calls(), Strings{"DeleteAllPreflightBriefings()"});
}

// The list is read again when new briefing files are announced, which drops the choice: an OK pressed before
// the next frame has disabled it opens nothing, and the dialog stays for the crew to choose again instead of
// closing as if the briefing had been opened.
TEST_F(FlightIdDialogsTest, AnOkPressedAfterTheRecentListDroppedItsChoiceKeepsTheDialogOpen) {
    const fs::path briefings = folder / "briefings";
    fs::create_directories(briefings);
    touch(briefings / "OK123_2024-02-29.pdf");

    Gui::PreflightDialog dialog;
    dialog.setRecentFolder(briefings.string());
    showDialog(dialog);
    dialog.refreshCurrentTab();
    ASSERT_TRUE(listed(dialog.getRecentList(), 1));
    dialog.getRecentList().getList().setSelectedIndex(0, false, false);
    frame();
    ASSERT_TRUE(dialog.getOkButton().isEnabled());

    // No frame is drawn between this refresh and the click below, so the button still has the
    // enabled state from before.
    dialog.refreshCurrentTab();
    ASSERT_TRUE(dialog.getRecentList().getSelectedPath().empty()) << "the list read again keeps no choice";
    delegate.clear();
    const Gui::Bounds ok = dialog.getOkButton().getBounds();
    // Pressed through the driver directly, because click() would also draw a frame before the
    // checks. These see the state right after the press.
    kivtest::GuiDriver(*manager).click((ok.left + ok.right) / 2, (ok.bottom + ok.top) / 2);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(delegate.calls().empty()) << delegate.calls().front();
    EXPECT_TRUE(dialog.isVisible()) << "closed with nothing opened";

    // Chosen again, the briefing opens.
    ASSERT_TRUE(listed(dialog.getRecentList(), 1));
    dialog.getRecentList().getList().setSelectedIndex(0, false, false);
    frame();
    click(dialog.getOkButton());
    EXPECT_EQ(delegate.calls(), Strings{"OpenDPF(\"" + (briefings / "OK123_2024-02-29.pdf").string() + "\")"});
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FlightIdDialogsTest, RenderedOnTheRecentPage) {
    const fs::path briefings = folder / "briefings";
    fs::create_directories(briefings);
    touch(briefings / "ABC123_2024-02-29_LKPR.pdf");
    // Pinned to noon UTC on 29 February 2024, so that a date taken from the file does not depend
    // on the day of the run. The file clock may count from another epoch than the system clock,
    // hence the conversion with from_sys().
    fs::last_write_time(briefings / "ABC123_2024-02-29_LKPR.pdf",
                        fs::file_time_type::clock::from_sys(std::chrono::sys_seconds{std::chrono::sys_days{std::chrono::year{2024} / 2 / 29}} + std::chrono::hours(12)));
    Gui::PreflightDialog dialog;
    dialog.setRecentFolder(briefings.string());
    showDialog(dialog);
    dialog.refreshCurrentTab();
    ASSERT_TRUE(listed(dialog.getRecentList(), 1));
    frame();
    kivtest::expectRendering(target(), "preflight-recent", {4, 0.002});
}

}  // namespace
}  // namespace flightiddialogstest
