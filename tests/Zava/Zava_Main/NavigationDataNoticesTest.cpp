// The crew's notices of the navigation data, as the navigation data manager tells them over real files and its own
// clock: which file refused a new database and why, with advice for that place, and a database on its way.

#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Zava_Main/NavigationDataNotices.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/ZavaViewMainParam.h"
#include "framework/platform/PlatformHelpers.h"
#include "messaging/message/Message.h"
#include "navdata/airac/AiracDataManager.h"
#include "navdata/sql/SqlLiteServer.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeFeatureQueries.h"
#include "tests/support/FakeTime.h"
#include "tools/navdb/NavDbGenerator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace navigationdatanoticestest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// The overrides below do nothing and OpenURL merely reports success, so a test observes the
// notices and dialogs of the base alone. The using declaration makes the base's sign-in step
// callable from the fixture.
class NoticeController final : public GuiManagerBase {
public:
    // The display is set in the body because a derived class cannot initialise a base's member in
    // its initialiser list.
    NoticeController(Environment environment, DisplayDevice* display) : GuiManagerBase(std::move(environment)) {
        displayDevice = display;
    }

    using GuiManagerBase::initAiracAndSavedPlan;

    void SystemMessage(const std::string&, const std::string&) override {}
    bool OpenURL(const std::string&) override { return true; }
    void OpenDPF(const std::string&) override {}
    void SendIssueReport(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ShowManual() override {}
    void SetUserInfo(bool) override {}
    void ShowStatusMessage(bool, const std::string&) override {}
    void LoadInitialPosition() override {}
    void ShowRouteText(bool) override {}
};

/// The folder the system calls find they cannot write, none when empty: root, under whom the tests run, writes
/// any. Read by the navigation data's worker while the test sets it.
class UnwritableFolder {
public:
    void set(const std::string& folder) {
        std::lock_guard lock(mMutex);
        mFolder = folder;
    }
    // Compares the exact text: dataFolder() and appDataFolder() carry no trailing slash, though
    // SetUp gives the platform both folders with one, so a question asked with the slash would not
    // match. An empty mFolder matches nothing, not even an empty question.
    bool is(const std::string& folder) {
        std::lock_guard lock(mMutex);
        return !mFolder.empty() && mFolder == folder;
    }

private:
    std::mutex mMutex;
    std::string mFolder;
};

/// A home of the test's own (user data, where the navigation database is, and application data, where downloads
/// go) under the real navigation data manager, and the controller over a main view of it.
class NavigationDataNoticesTest : public kivtest::ControllerFixture {
protected:
    // Builds the state that start() needs: redirected folders, a database already in use, a
    // manager with its collaborators, and a set of file calls. Nothing is activated here, so that
    // a test can first spoil a place or change fileCalls.
    void SetUp() override {
        ControllerFixture::SetUp();
        PlatformHelpers& platform = PlatformHelpers::getInstance();
        for (const int kind : {IPlatformHelpers::FOLDER_USER_DATA, IPlatformHelpers::FOLDER_APP_DATA}) {
            const fs::path home = folder.path() / (kind == IPlatformHelpers::FOLDER_USER_DATA ? "userdata" : "appdata");
            fs::create_directories(home);
            // Remembered before the override, since TearDown puts these values back for the tests
            // that follow in the same process.
            previousFolders.emplace_back(kind, platform.folder(kind));
            platform.setFolder(kind, home.string() + "/");
        }
        // Written after the loop because its folder, userdata, is created there. Tests therefore
        // begin with a readable database in use, and a row that wants something else at that path
        // has to remove it first.
        navdb::generateDatabase(currentPath(), navdb::GeneratorOptions{});
        manager.setEfbClient(&client);
        manager.setCustomizationManager(&customization);
        manager.setNotificationManager(&hub);
        manager.setTiming(minutes(180), hours(168), milliseconds(1));
        DatabaseFileCalls calls = nav::DatabaseFileKeeper::realSystemCalls();
        // The captures are evaluated before the assignment, so real holds the original call and
        // the wrapper does not call itself. The shared pointer keeps the folder's state alive for
        // as long as a copy of the wrapper exists, and lets a test change the answer after the
        // manager has started.
        calls.folderAccess = [unwritable = unwritable, real = calls.folderAccess](const std::string& folder) {
            return unwritable->is(folder) ? EACCES : real(folder);
        };
        fileCalls = calls;
    }

    void TearDown() override {
        // The worker posts to the controller's listener until it stops.
        if (active) manager.deactivate();
        // The controller goes before the main view, because InitWindow gave it a plain pointer to
        // that view.
        made.reset();
        mainView.reset();
        for (const auto& [kind, previous] : previousFolders) {
            PlatformHelpers::getInstance().setFolder(kind, previous);
        }
        ControllerFixture::TearDown();
    }

    using DatabaseFileCalls = nav::DatabaseFileKeeper::SystemCalls;

    std::string dataFolder() const { return (folder.path() / "userdata").string(); }
    std::string appDataFolder() const { return (folder.path() / "appdata").string(); }
    // The file name has to agree with the db_file_name property set in start(); otherwise the
    // tests would prepare one file and the server would be pointed at another.
    std::string currentPath() const { return dataFolder() + "/data.sqlite3"; }
    std::string nextPath() const { return dataFolder() + "/data.next"; }
    std::string downloadedPath() const { return appDataFolder() + "/downloaded.sqlite3"; }

    /// The controller signed in and listening, then the navigation data started over the database as it is.
    NoticeController& start() {
        // Signing in comes before the manager's activation, so that the listener is there when the
        // worker first reports on the places. Whatever a test changes in the files or in fileCalls
        // has to be done before this call; later changes go through state that the wrappers share,
        // such as unwritable.
        ZavaViewMainParam param;
        param.ownAircraft = &services.ownAircraft;
        param.wxDataManager = &services.weather;
        param.wxDownloader = &services.downloader;
        param.airacDataManager = &manager;
        param.fplManager = &services.fplManager;
        param.preflightBriefingManager = &services.briefings;
        mainView = std::make_unique<ZavaViewMain>(param, [] { return nullptr; });
        made = std::make_unique<NoticeController>(environment(), &screen);
        made->setWxDataManager(&services.weather);
        made->setFlightPlanStorage(&services.storage);
        made->setFlightPlanManager(&services.fplManager);
        made->setPbManager(&services.briefings);
        made->InitWindow(&manager, mainView.get());
        made->draw();
        made->initAiracAndSavedPlan();

        zuz::ServiceProperties properties;
        properties["db_file_name"] = std::string("data.sqlite3");
        server.activate(properties);
        manager.setMasterDb(&server);
        // Handed over before activate, so that the very first look at the places already goes
        // through the test's calls.
        manager.setFileSystemCalls(fileCalls);
        manager.activate({});
        // Set last, so that TearDown deactivates the manager only when activation was reached.
        active = true;
        return *made;
    }

    /// The notices on screen, each as "title|text".
    std::vector<std::string> notices() {
        std::vector<std::string> shown;
        for (const Gui::NotificationData& notice :
             made->getWindowManager()->getNotificationWindowManager().getShown()) {
            shown.push_back(notice.title + "|" + notice.text);
        }
        return shown;
    }
    // Matches the whole notice, title, paths and line breaks included, so a notice with the right
    // title and other advice does not count.
    bool noticeShown(const std::string& notice) {
        const std::vector<std::string> shown = notices();
        return std::find(shown.begin(), shown.end(), notice) != shown.end();
    }
    /// Frames on this, the GUI's thread, until the notice shows: the navigation data tells on its own thread.
    bool frameUntilShown(const std::string& notice) {
        // Each try passes a mere 0.01 seconds to the pop-ups, so waiting for the worker uses up
        // little of a notice's own time on screen.
        return kivtest::eventually([&] {
            made->update(0.01);
            made->draw();
            return noticeShown(notice);
        });
    }
    /// Frames, with the pop-ups' own time, for that many seconds.
    void framesFor(double seconds) {
        // Steps of a quarter second: 1.0 gives four frames, 3.5 gives fourteen, and a part of a
        // step counts as a whole one. The small margin stops a rounding error in the sum from
        // adding a frame. The fake clock is not touched, so pop-up time and the navigation data's
        // time move independently.
        for (double t = 0.0; t < seconds - 1e-9; t += 0.25) {
            made->update(0.25);
            made->draw();
        }
    }
    // Hands the bytes to the manager on the calling thread, as a message from the client that
    // SetUp gave it. What follows may be finished by the worker, which is why callers wait with
    // eventually or frameUntilShown.
    void processed(const std::vector<char>& payload) {
        manager.ProcessAiracData(&client, zuz::com::Message(12, payload.data(), payload.size(), nullptr, true));
    }
    // Makes a real database for the given cycle and packs it as a compressed reply. The file is
    // generated beside userdata and appdata, not inside them, so it cannot occupy one of the
    // places under test. The tests pass code 2 with the dates of the current cycle and code 3 with
    // those of the next.
    std::vector<char> cyclePayload(signed char code, int number, const std::string& from, const std::string& to) {
        navdb::GeneratorOptions options;
        options.cycle = number;
        options.validFrom = from;
        options.validTo = to;
        const std::string path = (folder.path() / "generated.sqlite3").string();
        navdb::generateDatabase(path, options);
        return navdb::downloadReplyPayload(code, path, navdb::PayloadFormat::Zlib);
    }

    /// Within the generated current cycle (2024-01-25 to the end of 2024-02-21): 2024-02-01 12:00 UTC.
    kivtest::FakeTime time{1706788800};
    kivtest::FakeEfbClient client;
    kivtest::FakeFeatureQueries customization;
    sql::SqlLiteServer server;
    // Declared after the client, the feature queries and the server, whose addresses it is given:
    // members are destroyed in reverse order, so it goes before them.
    nav::AiracDataManager manager;
    std::shared_ptr<UnwritableFolder> unwritable = std::make_shared<UnwritableFolder>();
    // A copy of the real calls with folderAccess wrapped; tests replace further entries before
    // start() passes it to the manager.
    DatabaseFileCalls fileCalls;
    bool active = false;
    std::unique_ptr<ZavaViewMain> mainView;
    // Declared after mainView so that it is also destroyed first if TearDown did not reset it.
    std::unique_ptr<NoticeController> made;

private:
    std::vector<std::pair<int, std::string>> previousFolders;
};

/// A folder that lets anyone write, where only a file's owner may replace one: the file of the path is root's, the
/// database in use the crew's.
void rootsFileInAStickyFolder(const std::string& path, const std::string& current) {
    const fs::path folder = fs::path(path).parent_path();
    // The leading 1 is the sticky bit: anyone may create files here, but to rename or remove one
    // takes its owner, the folder's owner or root. User 4242 is none of these for a file of
    // root's.
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    if (path != current) {
        // Gives the database in use to user 4242, so that the path is the one place to refuse.
        // When both are the same file this is skipped, as that file is the one meant to stay
        // root's.
        ASSERT_EQ(::chown(current.c_str(), 4242, 0), 0);
    }
    // Appending creates the file when it is missing, as with the download and the next cycle, and
    // keeps the contents when it is the database in use.
    std::ofstream(path, std::ios::app).flush();
    ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
}

// Declared ahead because the two need each other: the parameter's callbacks take the fixture, and
// the fixture is built on the parameter type.
class NavigationRefusedPlaceTest;

// One way for a place to refuse and the notice it must lead to. The texts are functions because
// the paths lie in the test's own folder, which does not exist yet when the table is built.
struct RefusedPlace {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the table.
    const char* name;
    /// Makes the place refuse, before the navigation data starts.
    std::function<void(NavigationRefusedPlaceTest&)> block;
    /// The user the program judges the place as; root when 0.
    unsigned user;
    /// The notice's text, with the test's paths: the file that refused, why, and what to do there.
    std::function<std::string(NavigationRefusedPlaceTest&)> told;
    /// Whether the database in use is the place that refused: only then may the notice name it.
    bool namesTheDatabaseInUse;
};

// The using declarations make protected members of the base public, because the table's lambdas
// are not members and could not reach them otherwise.
class NavigationRefusedPlaceTest : public NavigationDataNoticesTest,
                                   public ::testing::WithParamInterface<RefusedPlace> {
public:
    using NavigationDataNoticesTest::appDataFolder;
    using NavigationDataNoticesTest::currentPath;
    using NavigationDataNoticesTest::dataFolder;
    using NavigationDataNoticesTest::downloadedPath;
    using NavigationDataNoticesTest::nextPath;
    using NavigationDataNoticesTest::unwritable;
};

TEST_P(NavigationRefusedPlaceTest, TheNoticeNamesTheFileThatRefusedAndWhyWithAdviceForThatPlace) {
    const RefusedPlace& c = GetParam();
    c.block(*this);
    if (c.user != 0) {
        // The tests run as root, whom a sticky folder does not stop; answering with another user
        // makes the keeper judge ownership as that user would find it. At 0 the real call stays.
        fileCalls.effectiveUser = [user = c.user] { return user; };
    }
    start();
    const std::string notice = std::string(kNavigationUnreplaceableTitle) + "|" + c.told(*this);
    ASSERT_TRUE(frameUntilShown(notice)) << ::testing::PrintToString(notices()) << "\n" << log.all();
    if (!c.namesTheDatabaseInUse) {
        // The text searched is the expected one, just matched on screen. For a refused data folder
        // it holds ".../userdata" but not ".../userdata/data.sqlite3", so the full path is not
        // found and the check passes.
        EXPECT_EQ(notice.find(currentPath()), std::string::npos)
            << "the database in use is neither named nor advised away";
    }
    // Leaves time for a second telling to appear. The count goes by title alone, so a second
    // notice that blames another place would be caught as well as an exact repeat.
    framesFor(1.0);
    const std::vector<std::string> shown = notices();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::string& text) { return text.starts_with(kNavigationUnreplaceableTitle); }),
              1)
        << ::testing::PrintToString(shown);
    // The refusal can be dereferenced here because the notice has been seen on screen. Its own
    // description is used, so this checks that the log and the manager speak of the same refusal.
    EXPECT_TRUE(log.contains("A new navigation database cannot be put in place (" +
                             manager.getPlaceRefusal()->describe() + "): the crew is told"));

    // A sign-in tells it again, the same.
    made->initAiracAndSavedPlan();
    framesFor(0.5);
    EXPECT_TRUE(noticeShown(notice));
}

// Rows with user 0 put a folder where a file belongs, which stops even root from putting a file
// there. The rest concern permissions and name user 4242, since root would pass those. The texts
// are compared whole, so a change of wording in the notices has to be repeated here.
INSTANTIATE_TEST_SUITE_P(
    Places, NavigationRefusedPlaceTest,
    ::testing::Values(
        // As seen in the running program: the database in use was there, and could be replaced.
        RefusedPlace{
            "DownloadIsAFolder", [](NavigationRefusedPlaceTest& t) { fs::create_directory(t.downloadedPath()); }, 0,
            [](NavigationRefusedPlaceTest& t) {
                return "A folder stands where the download is saved:\n" + t.downloadedPath() + "\nHave that folder removed.";
            },
            false},
        RefusedPlace{"AppDataFolderCannotBeWritten",
                     [](NavigationRefusedPlaceTest& t) { t.unwritable->set(t.appDataFolder()); }, 4242,
                     [](NavigationRefusedPlaceTest& t) {
                         // Only this folder is refused; questions about the data folder still
                         // reach the real call, so the download's place is the one that is told.
                         return "Downloads cannot be stored in the folder\n" + t.appDataFolder() +
                                "\nAsk for write access to that folder.";
                     },
                     false},
        RefusedPlace{
            "DownloadIsAnotherUsersFile",
            [](NavigationRefusedPlaceTest& t) { rootsFileInAStickyFolder(t.downloadedPath(), t.currentPath()); }, 4242,
            [](NavigationRefusedPlaceTest& t) {
                return "Downloads cannot be stored as\n" + t.downloadedPath() +
                       "\nHave that file removed, or ask for access to it.";
            },
            false},
        RefusedPlace{"DatabaseInUseIsAFolder",
                     [](NavigationRefusedPlaceTest& t) {
                         // SetUp left the generated database at this path, and a directory cannot
                         // be created where a file exists.
                         fs::remove(t.currentPath());
                         fs::create_directory(t.currentPath());
                     },
                     0,
                     [](NavigationRefusedPlaceTest& t) {
                         return "A folder stands where the navigation database is saved:\n" + t.currentPath() +
                                "\nHave that folder removed.";
                     },
                     true},
        RefusedPlace{"DataFolderCannotBeWritten",
                     [](NavigationRefusedPlaceTest& t) { t.unwritable->set(t.dataFolder()); }, 4242,
                     [](NavigationRefusedPlaceTest& t) {
                         // The folder is named, not the database inside it, which is why this row
                         // ends with false although the database lives there.
                         return "The navigation data's folder cannot be written:\n" + t.dataFolder() +
                                "\nAsk for write access to that folder.";
                     },
                     false},
        RefusedPlace{"DatabaseInUseIsAnotherUsersFile",
                     [](NavigationRefusedPlaceTest& t) { rootsFileInAStickyFolder(t.currentPath(), t.currentPath()); },
                     4242,
                     [](NavigationRefusedPlaceTest& t) {
                         // Both arguments of the helper are the same path here, so the database in
                         // use stays root's and is itself the file that refuses.
                         return "This program may not replace the navigation database\n" + t.currentPath() +
                                "\nAsk for access to that file.";
                     },
                     true},
        RefusedPlace{"NextCycleIsAFolder", [](NavigationRefusedPlaceTest& t) { fs::create_directory(t.nextPath()); }, 0,
                     [](NavigationRefusedPlaceTest& t) {
                         return "A folder stands where the next cycle's database is saved:\n" + t.nextPath() +
                                "\nHave that folder removed.";
                     },
                     false},
        RefusedPlace{"NextCycleIsAnotherUsersFile",
                     [](NavigationRefusedPlaceTest& t) { rootsFileInAStickyFolder(t.nextPath(), t.currentPath()); },
                     4242,
                     [](NavigationRefusedPlaceTest& t) {
                         return "This program may not replace the next cycle's database\n" + t.nextPath() +
                                "\nHave that file removed, or ask for access to it.";
                     },
                     false}),
    [](const ::testing::TestParamInfo<RefusedPlace>& info) { return std::string(info.param.name); });

// Declared ahead for the same reason as the fixture of the refused places.
class NavigationPlaceFailsTest;

// A place that is good when the navigation data starts and fails once a download has been asked
// for.
struct FailingPlace {
    const char* name;
    /// The error of the download's write, once the place failed.
    int writeError;
    /// Whether the download's folder refuses too: it was made read-only.
    bool folderRefuses;
    std::function<std::string(NavigationPlaceFailsTest&)> told;
};

class NavigationPlaceFailsTest : public NavigationDataNoticesTest, public ::testing::WithParamInterface<FailingPlace> {
public:
    using NavigationDataNoticesTest::appDataFolder;
    using NavigationDataNoticesTest::downloadedPath;
};

// Covers a failure that the look at start cannot find: the manager starts over good places, a
// download is requested, and only then does the place turn bad. The notice must blame the place
// and not the data, and the new database must not be offered.
TEST_P(NavigationPlaceFailsTest, ADownloadsPlaceThatFailsWhileItIsOnItsWayIsToldByThatPlace) {
    const FailingPlace& c = GetParam();
    // Atomic because the test sets it while the worker may read it, and shared so that it outlives
    // neither side too soon. At 0 writes go to the real call, so the start is undisturbed.
    auto writeError = std::make_shared<std::atomic<int>>(0);
    fileCalls.writeFile = [writeError, downloaded = downloadedPath(), real = fileCalls.writeFile](
                              const std::string& path, const std::vector<char>& bytes) {
        // Only the download's own path fails; writes to other paths still reach the disk.
        return writeError->load() != 0 && path == downloaded ? writeError->load() : real(path, bytes);
    };
    start();
    manager.requestAllData();
    ASSERT_TRUE(manager.downloadAwaitedSince());
    // The place fails while the reply is on its way.
    *writeError = c.writeError;
    // Sets the two cases apart: with the folder refusing as well, the advice is to ask for access
    // to it; with the write alone failing, the notice gives the file and the system's reason.
    if (c.folderRefuses) {
        unwritable->set(appDataFolder());
    }
    // A sound database whose dates, 2024-01-25 to 2024-02-21, contain the clock's 2024-02-01, so
    // neither contents nor dates give cause to refuse it and the place is the only obstacle.
    processed(cyclePayload(2, 2402, "2024-01-25", "2024-02-21"));
    const std::string notice = std::string(kNavigationUnreplaceableTitle) + "|" + c.told(*this);
    ASSERT_TRUE(frameUntilShown(notice)) << ::testing::PrintToString(notices()) << "\n" << log.all();
    // Further frames give a wrong notice about the data the chance to appear before its absence is
    // checked.
    framesFor(0.5);
    for (const std::string& shown : notices()) {
        EXPECT_FALSE(shown.starts_with("New navigation data refused")) << "the data passed: " << shown;
    }
    EXPECT_FALSE(made->getWindowManager()->getNewAiracDialog().isVisible()) << "no offer that cannot land";
}

INSTANTIATE_TEST_SUITE_P(
    Places, NavigationPlaceFailsTest,
    ::testing::Values(FailingPlace{"ItsFolderMadeReadOnly", EACCES, true,
                                   [](NavigationPlaceFailsTest& t) {
                                       return "Downloads cannot be stored in the folder\n" + t.appDataFolder() +
                                              "\nAsk for write access to that folder.";
                                   }},
                      FailingPlace{"TheDiskFull", ENOSPC, false,
                                   [](NavigationPlaceFailsTest& t) {
                                       // The last line is the system's own text for ENOSPC, as
                                       // Linux words it.
                                       return "The download could not be saved as\n" + t.downloadedPath() +
                                              "\nNo space left on device";
                                   }}),
    [](const ::testing::TestParamInfo<FailingPlace>& info) { return std::string(info.param.name); });

// The hour is that of the request, read from the clock's start at 12:00. It stays the same while
// the clock moves on, so the same text is expected 42 minutes later.
constexpr const char* kComing =
    "Navigation data on its way|A navigation database asked for at 12:00 UTC\nis on its way. You are told if it "
    "does not come.";

// Follows one download from request to arrival and checks both edges of its notice: when it first
// appears and that it goes once nothing is awaited.
TEST_F(NavigationDataNoticesTest, ADatabaseOnItsWayIsToldFromTwoMinutesOnUntilItIsInForce) {
    start();
    // The start asks whether the next cycle is there; that is no download.
    ASSERT_TRUE(
        kivtest::eventually([&] { return log.contains("Asking KVT, if there is available data for next cycle"); }));
    // The one-byte reply answers the question about the next cycle, so it is sent after the log
    // shows that the question went out. The request that follows then starts a real download.
    processed({1});
    manager.requestMissingData();
    ASSERT_EQ(manager.downloadAwaitedSince(), time.now()) << "the next cycle is asked for";

    // One second short of the limit; the single second added below makes exactly 120, so the pair
    // pins the threshold to the second.
    time.advance(119);
    framesFor(1.0);
    EXPECT_FALSE(noticeShown(kComing)) << "a download that takes a minute or two says nothing";
    time.advance(1);
    framesFor(0.5);
    EXPECT_TRUE(noticeShown(kComing)) << ::testing::PrintToString(notices());
    time.advance(40 * 60);
    framesFor(30.0);
    // Comparing the whole list shows that 120 more frames neither took the notice down nor stacked
    // a second one, and that nothing else was told.
    EXPECT_EQ(notices(), std::vector<std::string>{kComing}) << "up for as long as it comes, once";

    // The next cycle's database, valid from the day after the current one ends.
    processed(cyclePayload(3, 2402, "2024-02-22", "2024-03-20"));
    // Waits for the manager to stop awaiting first; the frames after it then give the pop-up time
    // to leave the screen.
    ASSERT_TRUE(kivtest::eventually([&] { return !manager.downloadAwaitedSince(); }));
    framesFor(3.5);
    EXPECT_FALSE(noticeShown(kComing)) << "in place";
}

// The other ending: no reply is ever handed in, so the wait itself has to end the download.
TEST_F(NavigationDataNoticesTest, ADatabaseOnItsWayIsToldUntilItIsGivenUpAndThenThatItDidNotCome) {
    start();
    // The start asks whether the next cycle is there; that is no download.
    ASSERT_TRUE(
        kivtest::eventually([&] { return log.contains("Asking KVT, if there is available data for next cycle"); }));
    manager.requestAllData();
    ASSERT_EQ(manager.downloadAwaitedSince(), time.now());
    time.advance(120);
    framesFor(0.5);
    ASSERT_TRUE(noticeShown(kComing)) << ::testing::PrintToString(notices());

    // Given up once the longest a database can take has passed; the crew is told, and the notice goes.
    time.advance(static_cast<std::int64_t>(manager.replyWait(2)) - 120 + 1);
    // The two advances add up to one second past the limit: 120 + (replyWait(2) - 120) + 1. Taking
    // the wait from the manager keeps the test valid if that limit changes.
    ASSERT_TRUE(
        frameUntilShown("Navigation data did not come|The ground service did not send the navigation "
                        "database.\nIt is offered again."));
    ASSERT_TRUE(kivtest::eventually([&] { return !manager.downloadAwaitedSince(); }));
    framesFor(3.5);
    EXPECT_FALSE(noticeShown(kComing));
}

}  // namespace
}  // namespace navigationdatanoticestest
