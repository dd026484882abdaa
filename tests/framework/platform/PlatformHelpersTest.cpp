/*
 * Checks where PlatformHelpers places its four folders, how it lists and tests files, and how it
 * splits paths. Settings come from a lookup function, so most tests feed in a fixed map and do not
 * depend on the real environment. A folder is chosen from the KIV variables first, then the XDG
 * ones, then HOME, and last the folder of the executable; setFolder replaces the result. Tests
 * that touch the disk work in temporary folders. The last test uses the process-wide instance,
 * whose folders must be put back afterwards.
 */
#include "framework/platform/PlatformHelpers.h"

#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// The callback owns the map, so it stays valid after this function returns. A name that is not in
// the map gives nullopt, which differs from a variable set to an empty text.
PlatformHelpers::EnvLookup fakeEnvironment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

// On Linux this link leads to the running program, here the test binary. The slash is added
// because the folders under test end in one.
std::string executableFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

// With only HOME set, the data folders follow the usual XDG defaults with Kiv/ below them, and
// resources lie beside the executable. Kinds outside 0 to 3 give an empty text.
TEST(PlatformHelpersTest, DefaultsFollowTheXdgFolders) {
    const PlatformHelpers helpers(fakeEnvironment({{"HOME", "/home/pilot"}}));
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_RESOURCES), executableFolder());
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_USER_DATA), "/home/pilot/.local/share/Kiv/");
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_APP_DATA), "/home/pilot/.config/Kiv/");
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_CACHE), "/home/pilot/.cache/Kiv/");
    EXPECT_EQ(helpers.folder(4), "");
    EXPECT_EQ(helpers.folder(-1), "");
}

// A KIV variable names the folder itself, while an XDG variable names its parent and gets Kiv/
// added. For the cache both are set and the KIV one wins. A relative XDG value is ignored, so the
// app data folder falls back to the one under HOME.
TEST(PlatformHelpersTest, XdgVariablesAndKivVariablesRedirect) {
    const PlatformHelpers helpers(fakeEnvironment({{"HOME", "/home/pilot/"},
                                                   {"XDG_DATA_HOME", "/data"},
                                                   {"XDG_CONFIG_HOME", "relative/ignored"},
                                                   {"XDG_CACHE_HOME", "/xdg-cache/"},
                                                   {"KIV_RESOURCES_DIR", "/opt/kiv"},
                                                   {"KIV_CACHE_DIR", "/fast/cache/"}}));
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_RESOURCES), "/opt/kiv/");
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_USER_DATA), "/data/Kiv/");
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_APP_DATA), "/home/pilot/.config/Kiv/");
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_CACHE), "/fast/cache/");

    // An empty KIV_RESOURCES_DIR counts as not set, so the executable's folder is used.
    const PlatformHelpers redirected(
        fakeEnvironment({{"KIV_USER_DATA_DIR", "/u"}, {"KIV_APP_DATA_DIR", "/a/"}, {"KIV_RESOURCES_DIR", ""}}));
    EXPECT_EQ(redirected.folder(IPlatformHelpers::FOLDER_USER_DATA), "/u/");
    EXPECT_EQ(redirected.folder(IPlatformHelpers::FOLDER_APP_DATA), "/a/");
    EXPECT_EQ(redirected.folder(IPlatformHelpers::FOLDER_RESOURCES), executableFolder());
}

TEST(PlatformHelpersTest, WithoutHomeTheExecutableFolderServes) {
    const PlatformHelpers helpers(fakeEnvironment({}));
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_CACHE), executableFolder());
}

// A stored folder ends in exactly one slash, whether or not the caller gave one. An empty text
// means the current folder, as "." does.
TEST(PlatformHelpersTest, SetFolderNormalises) {
    PlatformHelpers helpers(fakeEnvironment({}));
    helpers.setFolder(1, "/x");
    EXPECT_EQ(helpers.folder(1), "/x/");
    helpers.setFolder(1, "/y/");
    EXPECT_EQ(helpers.folder(1), "/y/");
    helpers.setFolder(2, ".");
    EXPECT_EQ(helpers.folder(2), "./");
    helpers.setFolder(3, "");
    EXPECT_EQ(helpers.folder(3), "./");
    // An unknown kind is ignored without an error, and reading it back gives an empty text.
    helpers.setFolder(7, "/ignored");
    EXPECT_EQ(helpers.folder(7), "");
}

TEST(PlatformHelpersTest, FolderPathJoinsAndCreatesAllButResources) {
    const kivtest::TempDir dir;
    PlatformHelpers helpers(fakeEnvironment({}));
    // Folders k0 to k3 are only named here and not made, so those found below show what folderPath
    // creates.
    for (int kind = 0; kind < 4; ++kind) {
        helpers.setFolder(kind, (dir / ("k" + std::to_string(kind))).string());
    }
    // Both "." and an empty text mean the folder itself and add nothing to the path.
    EXPECT_EQ(helpers.folderPath(1, "."), dir.str() + "k1/");
    EXPECT_EQ(helpers.folderPath(2, ""), dir.str() + "k2/");
    EXPECT_EQ(helpers.folderPath(3, "ZavaClient/FlightPlans"), dir.str() + "k3/ZavaClient/FlightPlans/");
    EXPECT_EQ(helpers.folderPath(0, "Data"), dir.str() + "k0/Data/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "k1"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "k2"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "k3" / "ZavaClient" / "FlightPlans"));
    // Kind 0 is the resources folder. Its path is joined in the same way, but nothing is created
    // on disk.
    EXPECT_FALSE(std::filesystem::exists(dir / "k0"));
}

TEST(PlatformHelpersTest, ListsFilesBySuffix) {
    const kivtest::TempDir dir;
    kivtest::writeFile(dir / "x.json", "{}");
    kivtest::writeFile(dir / "y.txt", "");
    kivtest::writeFile(dir / "z.json.bak", "");
    // A folder with a matching name, to show that the file listings leave folders out.
    std::filesystem::create_directory(dir / "sub.json");
    const PlatformHelpers helpers(fakeEnvironment({}));

    auto names = helpers.listFileNames(dir.path().string());
    // A folder is read in no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"x.json", "y.txt", "z.json.bak"}));
    // The suffix must stand at the very end, which rules out z.json.bak, and its case counts. The
    // last argument chooses bare names when true and full paths when false.
    EXPECT_EQ(helpers.listFilesWithSuffix(dir.path().string(), ".json", true), std::vector<std::string>{"x.json"});
    EXPECT_EQ(helpers.listFilesWithSuffix(dir.str(), ".json", false), std::vector<std::string>{dir.str() + "x.json"});
    EXPECT_EQ(helpers.listFilesWithSuffix(dir.str(), ".JSON", true), std::vector<std::string>{});
    // A missing folder gives an empty list, whereas an empty folder name is an error and throws.
    EXPECT_TRUE(helpers.listFileNames((dir / "missing").string()).empty());
    EXPECT_THROW((void)helpers.listFileNames(""), std::invalid_argument);
}

// Takes a copy, so a listing returned by value can be sorted right inside a comparison.
std::vector<std::string> sorted(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    return items;
}

/// files a.json, b.txt, "back\slash", folder sub/, a link to a.json and a dangling link.
struct ListingTree {
    kivtest::TempDir dir;
    ListingTree() {
        kivtest::writeFile(dir / "a.json", "{}");
        kivtest::writeFile(dir / "b.txt", "");
        kivtest::writeFile(dir / "back\\slash", "");
        std::filesystem::create_directory(dir / "sub");
        std::filesystem::create_symlink(dir / "a.json", dir / "link");
        // The target is never created, so the link itself exists but leads nowhere.
        std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    }
};

// The file listings leave out only sub. Both links count as files, even the dangling one. An
// unknown filter such as -5 lists everything.
TEST(PlatformHelpersTest, ListingsByFilter) {
    const ListingTree tree;
    const PlatformHelpers helpers(fakeEnvironment({}));
    const std::string folder = tree.dir.path().string();
    const std::vector<std::string> files = {"a.json", "b.txt", "back\\slash", "dangling", "link"};
    const std::vector<std::string> all = {"a.json", "b.txt", "back\\slash", "dangling", "link", "sub"};

    EXPECT_EQ(sorted(helpers.listFileNames(folder)), files);
    EXPECT_EQ(sorted(helpers.listEntryNames(folder)), all);
    EXPECT_EQ(sorted(helpers.listEntries(folder, IPlatformHelpers::ENTRIES_FILES_ONLY, true)), files);
    EXPECT_EQ(sorted(helpers.listEntries(folder, IPlatformHelpers::ENTRIES_WITHOUT_NORMAL, true)), all);
    EXPECT_EQ(sorted(helpers.listEntries(folder, IPlatformHelpers::ENTRIES_ALL, true)), all);
    EXPECT_EQ(sorted(helpers.listEntries(folder, -5, true)), all);

    // Paths carry the folder text as given, with one separator added.
    EXPECT_EQ(sorted(helpers.listFilePaths(folder)).front(), folder + "/a.json");
    // This folder text already ends in a slash, so no second one is added. Of the sorted paths
    // "sub" comes last.
    EXPECT_EQ(sorted(helpers.listEntryPaths(tree.dir.str())).back(), tree.dir.str() + "sub");
    EXPECT_EQ(sorted(helpers.listEntries(folder, 1, false)).size(), files.size());
}

TEST(PlatformHelpersTest, ListingsOfEmptyAndMissingFolders) {
    const kivtest::TempDir dir;
    const PlatformHelpers helpers(fakeEnvironment({}));
    EXPECT_TRUE(helpers.listEntryNames(dir.path().string()).empty());
    EXPECT_TRUE(helpers.listFilePaths((dir / "missing").string()).empty());
    // The missing folder gives an empty list for the general call too, and an empty name throws in
    // both forms below.
    EXPECT_TRUE(helpers.listEntries((dir / "missing").string(), 2, true).empty());
    EXPECT_THROW((void)helpers.listEntryPaths(""), std::invalid_argument);
    EXPECT_THROW((void)helpers.listEntries("", 1, true), std::invalid_argument);
}

// One path with the results expected from the four splitting methods.
struct PathParts {
    std::string path;
    std::string fileName;
    std::string folderOf;
    std::string withoutExtension;
    std::string extension;
};

// Slash and backslash both separate. In these cases the extension begins after the first dot of
// the file name, so archive.tar.gz gives tar.gz and .hidden is all extension. A path without a
// separator is returned whole by folderOf.
TEST(PlatformHelpersTest, PartsOfPaths) {
    const PlatformHelpers helpers(fakeEnvironment({}));
    const std::vector<PathParts> cases = {
        {"a/b.c.d", "b.c.d", "a", "a/b", "c.d"},
        {"a\\b.c", "b.c", "a", "a\\b", "c"},
        {"a/b\\c.txt", "c.txt", "a/b", "a/b\\c", "txt"},
        {"noext", "noext", "noext", "noext", ""},
        {".hidden", ".hidden", ".hidden", "", "hidden"},
        {"dir/", "", "dir", "dir/", ""},
        {"logs/archive.tar.gz", "archive.tar.gz", "logs", "logs/archive", "tar.gz"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(helpers.fileName(c.path), c.fileName);
        EXPECT_EQ(helpers.folderOf(c.path), c.folderOf);
        EXPECT_EQ(helpers.withoutExtension(c.path), c.withoutExtension);
        EXPECT_EQ(helpers.extension(c.path), c.extension);
    }
    EXPECT_TRUE(helpers.isAbsolute("/x"));
    // Drive letters count as absolute on this platform too, in either case and with either
    // separator.
    EXPECT_TRUE(helpers.isAbsolute("C:\\x"));
    EXPECT_TRUE(helpers.isAbsolute("c:/x"));
    EXPECT_FALSE(helpers.isAbsolute("x"));
    EXPECT_FALSE(helpers.isAbsolute("Data\\x"));
    EXPECT_FALSE(helpers.isAbsolute(""));
}

TEST(PlatformHelpersTest, ExistenceTests) {
    const ListingTree tree;
    const PlatformHelpers helpers(fakeEnvironment({}));
    const std::string dir = tree.dir.str();
    EXPECT_TRUE(helpers.exists(dir + "a.json"));
    EXPECT_TRUE(helpers.exists(dir + "sub"));
    // The link itself is enough for exists, although its target is missing. pathExists follows the
    // link and says no.
    EXPECT_TRUE(helpers.exists(dir + "dangling"));
    EXPECT_FALSE(helpers.exists(dir + "absent"));
    // exists also takes the patterns *, ? and [ab], and is true once some entry matches. Here
    // [ab].txt finds b.txt.
    EXPECT_TRUE(helpers.exists(dir + "*.json"));
    EXPECT_TRUE(helpers.exists(dir + "b.tx?"));
    EXPECT_TRUE(helpers.exists(dir + "[ab].txt"));
    EXPECT_FALSE(helpers.exists(dir + "*.xml"));

    EXPECT_TRUE(helpers.pathExists(dir + "a.json"));
    EXPECT_TRUE(helpers.pathExists(dir + "sub"));
    EXPECT_FALSE(helpers.pathExists(dir + "dangling"));
    // A slash at the end makes no difference for a folder that exists, and does not turn a missing
    // one into a folder.
    EXPECT_TRUE(helpers.isDirectory(dir + "sub/"));
    EXPECT_TRUE(helpers.isDirectory(dir + "sub"));
    EXPECT_FALSE(helpers.isDirectory(dir + "a.json"));
    EXPECT_FALSE(helpers.isDirectory(dir + "absent/"));
}

// Backslashes are turned into slashes both in the stored folder and in the part joined to it, so
// the text names nested folders and not one file name with a backslash in it.
TEST(PlatformHelpersTest, BackslashesInFoldersBecomeSlashes) {
    const kivtest::TempDir dir;
    PlatformHelpers helpers(fakeEnvironment({}));
    helpers.setFolder(IPlatformHelpers::FOLDER_USER_DATA, dir.str() + "user\\data");
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_USER_DATA), dir.str() + "user/data/");
    // Only the outermost folder is made by hand. The three levels below it must come from the
    // helpers.
    std::filesystem::create_directory(dir / "user");
    EXPECT_EQ(helpers.folderPath(IPlatformHelpers::FOLDER_USER_DATA, "ZavaClient\\FlightPlans"),
              dir.str() + "user/data/ZavaClient/FlightPlans/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "user" / "data" / "ZavaClient" / "FlightPlans"));
}

TEST(PlatformHelpersTest, RelativeSettingsAreResolvedOnceFromTheStartFolder) {
    const kivtest::TempDir start;
    const kivtest::TempDir elsewhere;
    // Kept in a variable because the same lookup is needed again at the end, when the relative
    // settings are asked for.
    const auto env = fakeEnvironment({{"KIV_USER_DATA_DIR", "userdata"},
                                      {"KIV_APP_DATA_DIR", "./appdata/"},
                                      {"KIV_CACHE_DIR", "cache"},
                                      {"KIV_RESOURCES_DIR", "/opt/kiv"}});
    // The start folder is passed in here, and relative settings are joined to it. "./appdata/"
    // becomes appdata/ below it, and the absolute resources folder is left alone.
    PlatformHelpers helpers(env, start.path().string());
    const struct {
        int kind;
        std::string folder;
    } cases[] = {{IPlatformHelpers::FOLDER_USER_DATA, start.str() + "userdata/"},
                 {IPlatformHelpers::FOLDER_APP_DATA, start.str() + "appdata/"},
                 {IPlatformHelpers::FOLDER_CACHE, start.str() + "cache/"},
                 {IPlatformHelpers::FOLDER_RESOURCES, "/opt/kiv/"}};
    {
        // Entering another folder afterwards, as the program does, moves none of them.
        const kivtest::ScopedWorkingFolder moved(elsewhere.path());
        for (const auto& c : cases) {
            EXPECT_EQ(helpers.folder(c.kind), c.folder) << c.kind;
        }
        // Creating a folder must also use the start folder. A path resolved late would put cache
        // into the folder entered above, which the last check rules out.
        EXPECT_EQ(helpers.folderPath(IPlatformHelpers::FOLDER_CACHE, "ZavaClient"), start.str() + "cache/ZavaClient/");
        EXPECT_TRUE(std::filesystem::is_directory(start / "cache" / "ZavaClient"));
        EXPECT_FALSE(std::filesystem::exists(elsewhere / "cache"));
    }
    // Only the settings that were relative are returned, as pairs of variable name and full path,
    // so that whoever reads them later gets the same folders. The order is user data, app data,
    // cache.
    const std::vector<std::pair<std::string, std::string>> handedOn = {
        {"KIV_USER_DATA_DIR", start.str() + "userdata/"},
        {"KIV_APP_DATA_DIR", start.str() + "appdata/"},
        {"KIV_CACHE_DIR", start.str() + "cache/"}};
    EXPECT_EQ(helpers.resolvedRelativeSettings(env), handedOn) << "absolute settings need no handing on";
}

TEST(PlatformHelpersTest, WithoutAStartFolderTheCurrentFolderIsTheStart) {
    const kivtest::TempDir start;
    // The folder is entered before the helpers are built, because the relative setting is resolved
    // against the folder current at that time.
    const kivtest::ScopedWorkingFolder working(start.path());
    const PlatformHelpers helpers(fakeEnvironment({{"KIV_USER_DATA_DIR", "userdata"}}));
    // The system reports the current folder with links resolved, which can differ from the text of
    // start, so the expected path is built from current_path.
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_USER_DATA),
              (std::filesystem::current_path() / "userdata").string() + "/");
}

TEST(TempPlatformFoldersTest, PointsEveryKindIntoATemporaryFolderAndRestores) {
    auto& helpers = PlatformHelpers::getInstance();
    // Read before the temporary folders take over, to have something to compare with once the
    // block has ended.
    const std::string before = helpers.folder(IPlatformHelpers::FOLDER_USER_DATA);
    {
        const kivtest::TempPlatformFolders folders;
        for (int kind = 0; kind < 4; ++kind) {
            const std::string folder = helpers.folder(kind);
            // Searching backwards from position 0 can only match at the very start, so this tests
            // that the folder lies under the temporary root.
            EXPECT_EQ(folder.rfind(folders.root().str(), 0), 0u) << folder;
            EXPECT_EQ(folder.back(), '/');
            EXPECT_TRUE(std::filesystem::is_directory(folder));
        }
    }
    // The guard object is gone at the end of the block, and the shared instance must show its
    // former folder again, or later tests would use a deleted one.
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_USER_DATA), before);
}

}  // namespace
