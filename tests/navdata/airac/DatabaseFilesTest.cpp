/*
 * Tests how the files of a navigation database are located, inflated, moved and judged, and what
 * is read out of them. The fixture generates a database in a temporary platform folder and starts
 * a server on it; DatabaseFileKeeper and DatabaseUtility objects then work through that server.
 * Place numbers run through everything: 0 installed, 1 current, 2 next, 3 downloaded. Where a test
 * moves files onto the current database, it blocks the server first and unblocks it afterwards.
 * Failures that root would not meet are produced by replacing single entries of the keeper's
 * SystemCalls.
 */
#include "navdata/airac/Airport.h"
#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/DatabaseFileKeeper.h"
#include "navdata/airac/DatabaseUtility.h"
#include "navdata/sql/SqlLiteServer.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempPlatformFolders.h"
#include "tools/navdb/NavDbGenerator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace nav {
namespace {

using namespace std::chrono;

class DatabaseFilesTest : public ::testing::Test {
protected:
    // The database is generated before the server is activated with the same file name, so the
    // server starts on a filled file and not on an absent one. The ASSERT stops a test from
    // running without a server.
    void SetUp() override {
        navdb::generateDatabase(currentPath(), navdb::GeneratorOptions{});
        zuz::ServiceProperties properties;
        properties["db_file_name"] = "nav.sqlite3";
        ASSERT_TRUE(server.activate(properties));
    }
    std::string currentPath() const { return folders.folder(1) + "nav.sqlite3"; }
    // Returns the path it was given, so that a call can stand directly as the argument of the
    // function under test.
    std::string generate(const std::string& path, const std::string& kind, int cycle) {
        navdb::GeneratorOptions options;
        options.kind = kind;
        options.cycle = cycle;
        navdb::generateDatabase(path, options);
        return path;
    }
    // Turns the exception into its text so that one EXPECT_EQ can check it. "no error" is returned
    // when nothing is thrown, which makes an unexpected success show up as a mismatch.
    std::string validityError(DatabaseUtility& utility, const std::string& path) {
        try {
            utility.getValidity(path);
        } catch (const AiracDataManagerError& e) {
            return e.what();
        }
        return "no error";
    }

    // The order of declaration matters: members are built from top to bottom and destroyed in
    // reverse, so the server is gone before the log writer and the temporary folders that hold its
    // file.
    kivtest::TempPlatformFolders folders;
    kivtest::CapturingLogWriter log{zuz::LOG_WARN};
    sql::SqlLiteServer server;
};

TEST_F(DatabaseFilesTest, DefaultPathsFollowTheFoldersAndTheServedFile) {
    DatabaseFileKeeper keeper(server);
    EXPECT_EQ(keeper.getPath(0), folders.folder(0) + "data.sqlite3");
    EXPECT_EQ(keeper.getPath(1), currentPath());
    EXPECT_EQ(keeper.getPath(2), folders.folder(1) + "data.next");
    EXPECT_EQ(keeper.getPath(3), folders.folder(2) + "downloaded.sqlite3");
    // Numbers outside 0 to 3, on either side, give an empty path and no exception.
    EXPECT_EQ(keeper.getPath(7), "");
    EXPECT_EQ(keeper.getPath(-1), "");
    keeper.setPaths("a", "b", "c", "d");
    EXPECT_EQ(keeper.getPath(2), "c");
    keeper.resetPaths();
    EXPECT_EQ(keeper.getPath(2), folders.folder(1) + "data.next");
}

TEST_F(DatabaseFilesTest, DownloadsInflateFromZlibAndGzip) {
    DatabaseFileKeeper keeper(server);
    const auto original = navdb::readFileBytes(currentPath());
    for (const auto format : {navdb::PayloadFormat::Zlib, navdb::PayloadFormat::Gzip}) {
        // The file of the previous format is removed first; otherwise the gzip round could pass on
        // the bytes that the zlib round had left.
        std::filesystem::remove(keeper.getPath(3));
        keeper.storeDownloaded(navdb::compressBytes(original, format));
        EXPECT_EQ(navdb::readFileBytes(keeper.getPath(3)), original);
    }
}

TEST_F(DatabaseFilesTest, ABrokenDownloadFailsAndKeepsTheEarlierFile) {
    DatabaseFileKeeper keeper(server);
    const auto original = navdb::readFileBytes(currentPath());
    const auto compressed = navdb::compressBytes(original, navdb::PayloadFormat::Zlib);
    // This good download is the file that each failing one below must leave untouched.
    keeper.storeDownloaded(compressed);

    struct Case {
        std::vector<char> bytes;
        std::uint64_t limit;
        std::string error;
    };
    // The codes are zlib's: -5 is Z_BUF_ERROR, for input that ends too early (the first 100 bytes,
    // or none), and -3 is Z_DATA_ERROR. Sixty-four 'x' bytes start with 0x78, a possible first
    // header byte, but 0x7878 = 30840 is no multiple of 31, so the header check fails. The last
    // case has intact input and hits the 1000-byte output limit.
    const std::vector<Case> cases = {
        {std::vector<char>(compressed.begin(), compressed.begin() + 100), DatabaseFileKeeper::kDefaultMaxInflatedSize,
         "Exception during zlib decompression: error = -5"},
        {std::vector<char>{}, DatabaseFileKeeper::kDefaultMaxInflatedSize,
         "Exception during zlib decompression: error = -5"},
        {std::vector<char>(64, 'x'), DatabaseFileKeeper::kDefaultMaxInflatedSize,
         "Exception during zlib decompression: error = -3"},
        {compressed, 1000, "Exception during zlib decompression: output exceeds 1000 bytes"},
    };
    for (const auto& c : cases) {
        // The limit stays set on the keeper until it is changed, so each case sets its own,
        // including those that use the default.
        keeper.setMaxInflatedSize(c.limit);
        try {
            keeper.storeDownloaded(c.bytes);
            ADD_FAILURE() << "no error for " << c.error;
        } catch (const DatabaseFileKeeperError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
        EXPECT_EQ(navdb::readFileBytes(keeper.getPath(3)), original);
    }
}

TEST_F(DatabaseFilesTest, MovesReplaceTheTargetAndCopyKeepsTheInstalledFile) {
    DatabaseFileKeeper keeper(server);
    DatabaseUtility utility(server);
    // Kind and cycle differ from the generated current database, so they show later which file
    // ended up where: this "ba" 2402 goes from downloaded to next and at last to current, while
    // the "at" 2313 below comes from the installed place.
    generate(keeper.getPath(3), "ba", 2402);
    ASSERT_TRUE(keeper.moveFile(IDatabaseFileKeeper::DownloadedToNext));
    EXPECT_FALSE(std::filesystem::exists(keeper.getPath(3)));
    EXPECT_EQ(utility.getValidity(keeper.getPath(2)).getAiracCycle(), "2402");

    // The move number 7 is expected to give true, not a failure. This differs from getPath(7),
    // which answers with an empty path.
    EXPECT_TRUE(keeper.moveFile(7));

    generate(keeper.getPath(0), "at", 2313);
    const auto installed = navdb::readFileBytes(keeper.getPath(0));
    // The server has the current file open, so it is closed and held off while the file is
    // replaced. The unblock must come before getValidity below, which reads the served path.
    server.closeAndBlock();
    ASSERT_TRUE(keeper.moveFile(IDatabaseFileKeeper::InstalledToCurrent));
    server.unblock();
    // The installed file is still there byte for byte, so this move is a copy. The moves from
    // downloaded and next take their source away.
    EXPECT_EQ(navdb::readFileBytes(keeper.getPath(0)), installed);
    EXPECT_EQ(utility.getValidity(currentPath()).getAiracCycle(), "2313");

    server.closeAndBlock();
    ASSERT_TRUE(keeper.moveFile(IDatabaseFileKeeper::NextToCurrent));
    server.unblock();
    EXPECT_FALSE(std::filesystem::exists(keeper.getPath(2)));
    EXPECT_EQ(utility.getValidity(currentPath()).getAiracCycle(), "2402");
    EXPECT_EQ(utility.getDatabaseType(currentPath()), "ba");
}

TEST_F(DatabaseFilesTest, AFailedSwitchKeepsTheCurrentDatabase) {
    DatabaseFileKeeper keeper(server);
    Airport airports(server);
    const auto before = navdb::readFileBytes(currentPath());
    server.closeAndBlock();
    EXPECT_FALSE(keeper.moveFile(IDatabaseFileKeeper::NextToCurrent));  // there is no data.next
    // Nothing has been downloaded at this point either, so both moves fail for want of a source.
    EXPECT_FALSE(keeper.moveFile(IDatabaseFileKeeper::DownloadedToCurrent));
    server.unblock();
    EXPECT_TRUE(log.contains("File does not exist: " + keeper.getPath(2)));
    EXPECT_EQ(navdb::readFileBytes(currentPath()), before);
    NavPointInfo info;
    // A lookup through an object made before the block shows that the server serves the kept
    // database again, beyond the bytes on disk being equal.
    EXPECT_TRUE(airports.findByIdent("EGLL", info));

    // A target that cannot be replaced (a folder) stays as it was.
    generate(keeper.getPath(3), "at", 2402);
    // The inner folder makes the target a folder that is not empty, so neither a rename of a file
    // onto it nor a plain remove can clear the way.
    std::filesystem::create_directories(keeper.getPath(2) + "/inside");
    EXPECT_FALSE(keeper.moveFile(IDatabaseFileKeeper::DownloadedToNext));
    EXPECT_TRUE(std::filesystem::exists(keeper.getPath(3)));
    EXPECT_TRUE(std::filesystem::is_directory(keeper.getPath(2) + "/inside"));
}

/// A folder of its own with one file, each with its owner and mode; the keeper judges it as the user given.
struct StickyCase {
    const char* name;
    unsigned folderMode;
    unsigned folderOwner;
    unsigned fileOwner;
    unsigned user;
    /// What the refusal says; empty when the file can be replaced.
    const char* refusal;
};

// Inherits the whole database fixture and adds the parameter, so each case gets its own folders
// and running server.
class DatabaseFileStickyFolderTest : public DatabaseFilesTest, public ::testing::WithParamInterface<StickyCase> {};

TEST_P(DatabaseFileStickyFolderTest, TheFileItselfMustBeReplaceableNotOnlyItsFolderWritable) {
    const StickyCase& c = GetParam();
    const std::string folder = folders.folder(3) + "shared";
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/data.sqlite3";
    std::ofstream(file) << "x";
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, 0), 0);
    // The mode is set by chmod because the one given at creation is reduced by the umask. Both
    // chown calls need root.
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    ASSERT_EQ(::chown(file.c_str(), c.fileOwner, 0), 0);
    DatabaseFileKeeper keeper(server);
    // The file under test becomes place 1, and place 2 is a name in the same folder with no file
    // behind it. The two whyCannotTake calls below can so tell a refusal of the file from a
    // refusal of its folder.
    keeper.setPaths("", file, folder + "/data.next", folders.folder(2) + "downloaded.sqlite3");
    DatabaseFileKeeper::SystemCalls calls = DatabaseFileKeeper::realSystemCalls();
    const unsigned user = c.user;
    // As root, under whom the tests run, access() passes: the judgement of the owners is what is tried.
    calls.effectiveUser = [user] { return user; };
    keeper.setSystemCalls(calls);
    const std::optional<DatabasePlaceRefusal> why = keeper.whyCannotTake(1);
    if (std::string(c.refusal).empty()) {
        EXPECT_FALSE(why) << why->describe();
    } else {
        ASSERT_TRUE(why);
        EXPECT_EQ(why->reason, DatabasePlaceRefusal::Reason::FileNotReplaceable);
        EXPECT_EQ(why->path, file);
        EXPECT_NE(why->detail.find(c.refusal), std::string::npos) << why->detail;
    }
    EXPECT_FALSE(keeper.whyCannotTake(2)) << "no file there yet: anyone may put one";
}

// In a sticky folder a file may be replaced by its owner, the folder's owner or root. User 4242 is
// refused in the first case, where user 0 owns both file and folder. The next three cases each
// meet one of those conditions, and the last has no sticky bit, so the owners do not matter.
INSTANTIATE_TEST_SUITE_P(
    Owners, DatabaseFileStickyFolderTest,
    ::testing::Values(
        StickyCase{"AnotherUsersFileInAStickyFolder", 01777, 0, 0, 4242,
                   "it belongs to user 0, and its folder"},
        StickyCase{"ItsOwnFileInAStickyFolder", 01777, 0, 4242, 4242, ""},
        StickyCase{"AFileInItsOwnStickyFolder", 01777, 4242, 0, 4242, ""},
        StickyCase{"RootReplacesAnyFile", 01777, 4242, 4243, 0, ""},
        StickyCase{"AnotherUsersFileInAFolderWithoutTheStickyBit", 0777, 0, 0, 4242, ""}),
    [](const ::testing::TestParamInfo<StickyCase>& info) { return std::string(info.param.name); });

/// The three files a download passes through, and the folders they are in.
struct Places {
    std::string current;
    std::string next;
    std::string downloaded;
    std::string dataFolder;
    std::string appDataFolder;
};

// The paths are named by pointers to members of Places, because the cases are built before any
// fixture exists and the temporary paths are known only once a test runs. The test applies the
// pointers to its own Places.
struct RefusedPlaceCase {
    const char* name;
    /// Makes the place refuse, as root (under whom the tests run) or as the user below.
    std::function<void(const Places&)> block;
    /// The folder the system calls find they cannot write (root writes any); none when empty.
    std::string Places::*unwritable;
    /// The user the keeper judges as; root when 0.
    unsigned user;
    // The place number handed to getPath and whyCannotTake: 1, 2 or 3 in the cases below.
    int kind;
    DatabasePlaceRefusal::Reason reason;
    /// What the refusal names: the file, or its folder.
    std::string Places::*named;
    /// The refusal's words for the log.
    const char* said;
};

class DatabasePlaceRefusalTest : public DatabaseFilesTest, public ::testing::WithParamInterface<RefusedPlaceCase> {};

TEST_P(DatabasePlaceRefusalTest, TheFileThatRefusesIsNamedWithWhyAndTheOthersPass) {
    const RefusedPlaceCase& c = GetParam();
    DatabaseFileKeeper keeper(server);
    // The paths come from the keeper itself, so the blocking step changes exactly the files it
    // will judge. By default current and next share dataFolder, while the download lies in
    // appDataFolder.
    const Places places{keeper.getPath(1), keeper.getPath(2), keeper.getPath(3),
                        std::filesystem::path(keeper.getPath(1)).parent_path().string(),
                        std::filesystem::path(keeper.getPath(3)).parent_path().string()};
    c.block(places);
    DatabaseFileKeeper::SystemCalls calls = DatabaseFileKeeper::realSystemCalls();
    calls.effectiveUser = [user = c.user] { return user; };
    // A null member pointer must not be applied, so it becomes an empty string. That equals no
    // named folder, and the real access check then answers.
    const std::string unwritable = c.unwritable == nullptr ? std::string() : places.*c.unwritable;
    // The real function is copied into the lambda before the assignment replaces it. Reaching it
    // through calls inside the lambda would make the replacement call itself.
    calls.folderAccess = [unwritable, real = calls.folderAccess](const std::string& folder) {
        return folder == unwritable ? EACCES : real(folder);
    };
    keeper.setSystemCalls(calls);

    const std::optional<DatabasePlaceRefusal> refusal = keeper.whyCannotTake(c.kind);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, c.kind);
    EXPECT_EQ(refusal->reason, c.reason);
    EXPECT_EQ(refusal->path, keeper.getPath(c.kind));
    EXPECT_EQ(refusal->folder, std::filesystem::path(keeper.getPath(c.kind)).parent_path().string());
    EXPECT_NE(refusal->describe().find(places.*c.named), std::string::npos) << refusal->describe();
    EXPECT_NE(refusal->describe().find(c.said), std::string::npos) << refusal->describe();
    // The files before it in the download's way pass: the refusal is where it is, not guessed from the path in use.
    for (const int kind : {3, 1, 2}) {
        // The loop follows the download's way and stops at the refused place. For kind 2 it checks
        // that 3 and 1 pass, for kind 1 just 3, and for kind 3 nothing.
        if (kind == c.kind) break;
        EXPECT_FALSE(keeper.whyCannotTake(kind)) << kind << ": " << keeper.whyCannotTake(kind)->describe();
    }
}

/// A file of root's in a folder with the sticky bit, where only a file's owner may replace it.
void rootsFileInAStickyFolder(const std::string& file) {
    // A failed ASSERT returns from this helper, not from the test that called it. The chmod
    // affects the whole folder, so other files in it come under the sticky rule as well.
    ASSERT_EQ(::chmod(std::filesystem::path(file).parent_path().c_str(), 01777), 0);
    std::ofstream(file) << "x";
    ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
}

constexpr unsigned kRoot = 0;
// A user id other than root's. It owns a file here only where a case hands one over with chown.
constexpr unsigned kCrew = 4242;
using Reason = DatabasePlaceRefusal::Reason;

// Each place is tried with a folder in the way and with another user's file. The unwritable folder
// is tried for kinds 3 and 1 alone: next shares its folder with current, so kind 1 would be
// refused before kind 2 and the check that earlier places pass would fail.
INSTANTIATE_TEST_SUITE_P(
    Places, DatabasePlaceRefusalTest,
    ::testing::Values(
        RefusedPlaceCase{"DownloadIsAFolder", [](const Places& p) { std::filesystem::create_directory(p.downloaded); },
                         nullptr, kRoot, 3, Reason::FolderInTheWay, &Places::downloaded, "the download's file"},
        RefusedPlaceCase{"AppDataFolderCannotBeWritten", [](const Places&) {}, &Places::appDataFolder, kCrew, 3,
                         Reason::FolderNotWritable, &Places::appDataFolder, "cannot be written: Permission denied"},
        RefusedPlaceCase{"DownloadIsAnotherUsersFile", [](const Places& p) { rootsFileInAStickyFolder(p.downloaded); },
                         nullptr, kCrew, 3, Reason::FileNotReplaceable, &Places::downloaded,
                         "may not be replaced: it belongs to user 0"},
        RefusedPlaceCase{"CurrentIsAFolder",
                         [](const Places& p) {
                             // The generated database stands at this path, and a folder cannot be
                             // created over a file.
                             std::filesystem::remove(p.current);
                             std::filesystem::create_directory(p.current);
                         },
                         nullptr, kRoot, 1, Reason::FolderInTheWay, &Places::current, "the navigation database"},
        RefusedPlaceCase{"DataFolderCannotBeWritten", [](const Places&) {}, &Places::dataFolder, kCrew, 1,
                         Reason::FolderNotWritable, &Places::dataFolder, "cannot be written: Permission denied"},
        RefusedPlaceCase{"CurrentIsAnotherUsersFile", [](const Places& p) { rootsFileInAStickyFolder(p.current); },
                         nullptr, kCrew, 1, Reason::FileNotReplaceable, &Places::current,
                         "may not be replaced: it belongs to user 0"},
        RefusedPlaceCase{"NextIsAFolder", [](const Places& p) { std::filesystem::create_directory(p.next); }, nullptr,
                         kRoot, 2, Reason::FolderInTheWay, &Places::next, "the next cycle's file"},
        RefusedPlaceCase{"NextIsAnotherUsersFile",
                         [](const Places& p) {
                             rootsFileInAStickyFolder(p.next);
                             // The sticky bit just set covers the current database too, which is
                             // in the same folder. Without this change of owner kCrew would be
                             // refused at kind 1 already, and the test expects that place to pass.
                             ASSERT_EQ(::chown(p.current.c_str(), kCrew, 0), 0);
                         },
                         nullptr, kCrew, 2, Reason::FileNotReplaceable, &Places::next,
                         "may not be replaced: it belongs to user 0"}),
    [](const ::testing::TestParamInfo<RefusedPlaceCase>& info) { return std::string(info.param.name); });

TEST_F(DatabaseFilesTest, AFolderThatIsNotThereRefusesItsFiles) {
    DatabaseFileKeeper keeper(server);
    const std::string missing = folders.folder(3) + "gone";
    // The argument getPath(3) is evaluated before the call, so the download keeps its default path
    // while the two database paths move to a folder that is not created.
    keeper.setPaths("", missing + "/data.sqlite3", missing + "/data.next", keeper.getPath(3));
    const std::optional<DatabasePlaceRefusal> refusal = keeper.whyCannotTake(1);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, Reason::NoFolder);
    EXPECT_EQ(refusal->folder, missing);
    EXPECT_EQ(refusal->describe(), "the folder " + missing + " of the navigation database is no folder");
    // An empty path is told apart from a folder that is not there: the description says that no
    // file is configured.
    keeper.setPaths("", "", "", keeper.getPath(3));
    ASSERT_TRUE(keeper.whyCannotTake(1));
    EXPECT_EQ(keeper.whyCannotTake(1)->describe(), "no file is configured for the navigation database");
}

TEST_F(DatabaseFilesTest, AMoveRefusedForGoodRefusesThePlaceUntilItChanges) {
    DatabaseFileKeeper keeper(server);
    const std::string downloaded = keeper.getPath(3);
    const std::string current = keeper.getPath(1);
    DatabaseFileKeeper::SystemCalls calls = DatabaseFileKeeper::realSystemCalls();
    // Root renames anything: the refusal comes from a rename of the test's own.
    std::atomic<int> refusal{EPERM};
    // The lambda holds a reference to the atomic, so assigning refusal later changes the outcome
    // without setting the system calls again. A nonzero value is returned as the error number;
    // zero lets the real rename run.
    calls.rename = [&refusal, real = calls.rename](const std::string& from, const std::string& to) {
        return refusal.load() != 0 ? refusal.load() : real(from, to);
    };
    keeper.setSystemCalls(calls);
    // Taken before any move, this shows that the place is accepted at first, so the refusal
    // further down comes from the failed move.
    ASSERT_FALSE(keeper.whyCannotTake(1));

    // A full disk may pass by itself: the place is not refused for it.
    refusal = ENOSPC;
    generate(downloaded, "at", 2402);
    EXPECT_FALSE(keeper.moveFile(1));
    EXPECT_FALSE(keeper.whyCannotTake(1));
    EXPECT_EQ(keeper.lastMoveFailure(), "No space left on device");

    refusal = EPERM;
    // The failed rename left the download where it was, so this move has a source and reaches the
    // rename again, now with EPERM.
    EXPECT_FALSE(keeper.moveFile(1));
    const std::optional<DatabasePlaceRefusal> why = keeper.whyCannotTake(1);
    ASSERT_TRUE(why);
    EXPECT_EQ(why->kind, 1);
    EXPECT_EQ(why->reason, DatabasePlaceRefusal::Reason::FileNotReplaceable);
    EXPECT_EQ(why->detail, "a move onto it failed: Operation not permitted");
    EXPECT_EQ(why->describe(), "the navigation database " + current +
                                   " may not be replaced: a move onto it failed: Operation not permitted");
    EXPECT_FALSE(keeper.whyCannotTake(3)) << "the download's own place is not refused";
    EXPECT_TRUE(std::filesystem::exists(current)) << "the database in use stays";

    // Whoever mends it changes the place: the next move is tried, and passes.
    refusal = 0;
    struct stat status{};
    ASSERT_EQ(::stat(current.c_str(), &status), 0);
    // The exclusive or flips the group's read bit, so the mode differs from before whatever it
    // was: 0644 becomes 0604, 0600 becomes 0640. The mask 07777 drops the file type bits that stat
    // reports along with the permissions.
    ASSERT_EQ(::chmod(current.c_str(), (status.st_mode & 07777) ^ S_IRGRP), 0);
    // The refusal is gone before another move is made: the changed file is enough for the keeper
    // to drop what it remembered.
    EXPECT_FALSE(keeper.whyCannotTake(1));
    EXPECT_TRUE(keeper.moveFile(1));
}

TEST_F(DatabaseFilesTest, ADownloadItsPlaceFailsIsThatPlacesRefusalAndOneThatDoesNotInflateIsNot) {
    const auto original = navdb::readFileBytes(currentPath());
    const std::vector<char> compressed = navdb::compressBytes(original, navdb::PayloadFormat::Zlib);
    const std::string appData = folders.folder(2);
    const std::string downloaded = appData + "downloaded.sqlite3";
    // The folder string ends in a slash. It is cut off because the access check and the messages
    // use the folder's path without one.
    const std::string appDataFolder = appData.substr(0, appData.size() - 1);
    struct Case {
        const char* name;
        /// Makes the write fail, as it would between the request and its reply.
        std::function<void(DatabaseFileKeeper::SystemCalls&)> fail;
        std::vector<char> bytes;
        /// None: the package's own fault, no place's.
        std::optional<Reason> reason;
        std::string told;
    };
    // Builds a step that, when run on a set of system calls, makes writes to the download's path
    // return the given error. Writes to other paths still go to the real function, copied in
    // before it is replaced.
    const auto writeRefused = [downloaded](int error) {
        return [downloaded, error](DatabaseFileKeeper::SystemCalls& calls) {
            calls.writeFile = [downloaded, error, real = calls.writeFile](const std::string& path,
                                                                          const std::vector<char>& bytes) {
                return path == downloaded ? error : real(path, bytes);
            };
        };
    };
    const std::vector<Case> cases = {
        // Root writes any folder: the folder's refusal comes from the system calls of the test's own.
        {"its folder no longer writable",
         [&](DatabaseFileKeeper::SystemCalls& calls) {
             // Both calls are made to fail. The write error starts the search for a cause, and the
             // access check then blames the folder. In the full-disk case the access check is left
             // alone, so the reason stays WriteFailed with the system's words.
             writeRefused(EACCES)(calls);
             calls.folderAccess = [appDataFolder, real = calls.folderAccess](const std::string& folder) {
                 return folder == appDataFolder ? EACCES : real(folder);
             };
         },
         compressed, Reason::FolderNotWritable,
         "the folder " + appDataFolder + " of the download's file cannot be written: Permission denied"},
        {"a folder in its place", [&](DatabaseFileKeeper::SystemCalls&) { std::filesystem::create_directory(downloaded); },
         compressed, Reason::FolderInTheWay, "the download's file " + downloaded + " is a folder"},
        // A failure its place does not show: told with the system's words.
        {"the disk full", writeRefused(ENOSPC), compressed, Reason::WriteFailed,
         "the download's file " + downloaded + " could not be written: No space left on device"},
        {"a package that does not inflate", [](DatabaseFileKeeper::SystemCalls&) {},
         std::vector<char>(compressed.begin(), compressed.begin() + 100), std::nullopt,
         "Exception during zlib decompression: error = -5"},
    };
    for (const Case& c : cases) {
        // The case with a folder in the way leaves that folder behind, so it is cleared before the
        // next one. Removing a path that does not exist is no error.
        std::filesystem::remove_all(downloaded);
        DatabaseFileKeeper keeper(server);
        DatabaseFileKeeper::SystemCalls calls = DatabaseFileKeeper::realSystemCalls();
        c.fail(calls);
        keeper.setSystemCalls(calls);
        // Handlers are tried in the order written, so an error that blames the place is caught
        // before the general one, which would also match if it is a base class.
        try {
            keeper.storeDownloaded(c.bytes);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const DownloadPlaceError& e) {
            ASSERT_TRUE(c.reason) << c.name << ": " << e.what();
            EXPECT_EQ(e.refusal().kind, IDatabaseFileKeeper::Downloaded) << c.name;
            EXPECT_EQ(e.refusal().reason, *c.reason) << c.name;
            EXPECT_EQ(e.refusal().path, downloaded) << c.name;
            EXPECT_EQ(e.refusal().describe(), c.told) << c.name;
            EXPECT_EQ(e.what(), c.told) << c.name;
        } catch (const DatabaseFileKeeperError& e) {
            EXPECT_FALSE(c.reason) << c.name << ": " << e.what();
            EXPECT_EQ(e.what(), c.told) << c.name;
        }
        // A regular file is asked for, not mere existence, because one case leaves its own folder
        // at this path.
        EXPECT_FALSE(std::filesystem::is_regular_file(downloaded)) << c.name << ": nothing half written is left";
    }
    std::filesystem::remove_all(downloaded);
    EXPECT_TRUE(std::filesystem::is_empty(appDataFolder)) << "no part file is left behind";
}

TEST_F(DatabaseFilesTest, TypeComesFromTheDistinctIfrCapabilities) {
    DatabaseUtility utility(server);
    EXPECT_EQ(utility.getDatabaseType(currentPath()), "at");
    EXPECT_EQ(utility.getDatabaseType(generate(folders.folder(1) + "other.sqlite3", "ba", 2401)), "ba");
    navdb::GeneratorOptions empty;
    // With the sample data switched off the type is still expected to be "at", the same answer as
    // for the default database.
    empty.sample = false;
    navdb::generateDatabase(folders.folder(1) + "empty.sqlite3", empty);
    EXPECT_EQ(utility.getDatabaseType(folders.folder(1) + "empty.sqlite3"), "at");
    try {
        utility.getDatabaseType(folders.folder(1) + "missing.sqlite3");
        FAIL();
    } catch (const DatabaseFileKeeperError& e) {
        EXPECT_EQ(std::string(e.what()), "File does not exist: " + folders.folder(1) + "missing.sqlite3");
    }
    // SQLite takes a file of zero bytes as a valid empty database, so opening it succeeds and the
    // query fails on the table that is not there. The text is SQLite's general error message.
    kivtest::writeFile(folders.folder(1) + "blank.sqlite3", "");
    try {
        utility.getDatabaseType(folders.folder(1) + "blank.sqlite3");
        FAIL();
    } catch (const DatabaseFileKeeperError& e) {
        EXPECT_EQ(std::string(e.what()), "SqlLite error: SQL logic error");
    }
}

TEST_F(DatabaseFilesTest, ValidityEndsTheDayAfterTheLastValidDay) {
    DatabaseUtility utility(server);
    const auto from = sys_days(year(2024) / January / 25);
    // The end is exclusive: the last valid day is 21 February, so midnight of the 22nd is
    // expected. From 25 January that makes 28 days, one AIRAC cycle.
    const auto to = sys_days(year(2024) / February / 22);
    // One path is the file the server has open and the other is a separate file. Both must give
    // the same answer.
    for (const std::string& path : {currentPath(), generate(folders.folder(1) + "copy.sqlite3", "at", 2401)}) {
        const AiracValidity validity = utility.getValidity(path);
        EXPECT_EQ(validity.getAiracCycle(), "2401") << path;
        EXPECT_EQ(validity.getValidFrom(), from) << path;
        EXPECT_EQ(validity.getValidTo(), to) << path;
    }
    // A validity that was not read from a database has an empty cycle and the clock's epoch as its
    // end.
    const AiracValidity none;
    EXPECT_EQ(none.getAiracCycle(), "");
    EXPECT_EQ(none.getValidTo().time_since_epoch().count(), 0);
}

TEST_F(DatabaseFilesTest, ValidityDatesAndRowsAreChecked) {
    DatabaseUtility utility(server);
    navdb::GeneratorOptions options;
    // The time of day does not add to the result: 23:59 on 21 February still ends at midnight of
    // the 22nd, the same as a plain date.
    options.validTo = "2024-02-21T23:59:00Z";
    navdb::generateDatabase(folders.folder(1) + "timed.sqlite3", options);
    EXPECT_EQ(utility.getValidity(folders.folder(1) + "timed.sqlite3").getValidTo(),
              sys_days(year(2024) / February / 22));

    options.validTo = "21.02.2024";
    navdb::generateDatabase(folders.folder(1) + "odd.sqlite3", options);
    EXPECT_EQ(validityError(utility, folders.folder(1) + "odd.sqlite3"), "Unrecognized validity string in database");
    // This has the right shape but names no real day, since February 2024 ends on the 29th. A
    // check of the pattern alone would let it through.
    options.validTo = "2024-02-30";
    navdb::generateDatabase(folders.folder(1) + "odd.sqlite3", options);
    EXPECT_EQ(validityError(utility, folders.folder(1) + "odd.sqlite3"), "Unrecognized validity string in database");

    EXPECT_EQ(validityError(utility, folders.folder(1) + "missing.sqlite3"), "Database doesn't exist");

    sqlite3* db = nullptr;
    // The row is deleted over a connection of the test's own, closed before the utility reads the
    // file. The table remains but is empty, which has its own message, distinct from a file that
    // does not exist.
    sqlite3_open((folders.folder(1) + "odd.sqlite3").c_str(), &db);
    sqlite3_exec(db, "DELETE FROM validity", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(validityError(utility, folders.folder(1) + "odd.sqlite3"),
              "Unexpectedly no rows returned when asking for Airac validity");

    server.closeAndBlock();
    // The served file is removed while the server is blocked, and the absent file must be asked
    // about before the unblock, which creates it anew.
    std::filesystem::remove(currentPath());
    EXPECT_EQ(validityError(utility, currentPath()), "Database doesn't exist");
    server.unblock();  // a fresh empty database, whose validity table the utility creates
    EXPECT_EQ(validityError(utility, currentPath()), "Unexpectedly no rows returned when asking for Airac validity");
}

}  // namespace
}  // namespace nav
