#include "framework/platform/PlatformHelpers.h"

#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

PlatformHelpers::EnvLookup fakeEnvironment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

std::string executableFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

TEST(PlatformHelpersTest, DefaultsFollowTheXdgFolders) {
    const PlatformHelpers helpers(fakeEnvironment({{"HOME", "/home/pilot"}}));
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_RESOURCES), executableFolder());
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_USER_DATA), "/home/pilot/.local/share/Kiv/");
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_APP_DATA), "/home/pilot/.config/Kiv/");
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_CACHE), "/home/pilot/.cache/Kiv/");
    EXPECT_EQ(helpers.folder(4), "");
    EXPECT_EQ(helpers.folder(-1), "");
}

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
    helpers.setFolder(7, "/ignored");
    EXPECT_EQ(helpers.folder(7), "");
}

TEST(PlatformHelpersTest, FolderPathJoinsAndCreatesAllButResources) {
    const kivtest::TempDir dir;
    PlatformHelpers helpers(fakeEnvironment({}));
    for (int kind = 0; kind < 4; ++kind) {
        helpers.setFolder(kind, (dir / ("k" + std::to_string(kind))).string());
    }
    EXPECT_EQ(helpers.folderPath(1, "."), dir.str() + "k1/");
    EXPECT_EQ(helpers.folderPath(2, ""), dir.str() + "k2/");
    EXPECT_EQ(helpers.folderPath(3, "ZavaClient/FlightPlans"), dir.str() + "k3/ZavaClient/FlightPlans/");
    EXPECT_EQ(helpers.folderPath(0, "Data"), dir.str() + "k0/Data/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "k1"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "k2"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "k3" / "ZavaClient" / "FlightPlans"));
    EXPECT_FALSE(std::filesystem::exists(dir / "k0"));
}

TEST(PlatformHelpersTest, ListsFilesBySuffix) {
    const kivtest::TempDir dir;
    kivtest::writeFile(dir / "x.json", "{}");
    kivtest::writeFile(dir / "y.txt", "");
    kivtest::writeFile(dir / "z.json.bak", "");
    std::filesystem::create_directory(dir / "sub.json");
    const PlatformHelpers helpers(fakeEnvironment({}));

    auto names = helpers.listFileNames(dir.path().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"x.json", "y.txt", "z.json.bak"}));
    EXPECT_EQ(helpers.listFilesWithSuffix(dir.path().string(), ".json", true), std::vector<std::string>{"x.json"});
    EXPECT_EQ(helpers.listFilesWithSuffix(dir.str(), ".json", false), std::vector<std::string>{dir.str() + "x.json"});
    EXPECT_EQ(helpers.listFilesWithSuffix(dir.str(), ".JSON", true), std::vector<std::string>{});
    EXPECT_TRUE(helpers.listFileNames((dir / "missing").string()).empty());
    EXPECT_THROW((void)helpers.listFileNames(""), std::invalid_argument);
}

TEST(TempPlatformFoldersTest, PointsEveryKindIntoATemporaryFolderAndRestores) {
    auto& helpers = PlatformHelpers::getInstance();
    const std::string before = helpers.folder(IPlatformHelpers::FOLDER_USER_DATA);
    {
        const kivtest::TempPlatformFolders folders;
        for (int kind = 0; kind < 4; ++kind) {
            const std::string folder = helpers.folder(kind);
            EXPECT_EQ(folder.rfind(folders.root().str(), 0), 0u) << folder;
            EXPECT_EQ(folder.back(), '/');
            EXPECT_TRUE(std::filesystem::is_directory(folder));
        }
    }
    EXPECT_EQ(helpers.folder(IPlatformHelpers::FOLDER_USER_DATA), before);
}

}  // namespace
