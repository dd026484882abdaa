/*
 * Checks how a path that cannot be used for briefings is reduced to the one place a user can act
 * on. The test of() starts from an error that already happened and looks for the nearest existing
 * part of the path; ofFolder() examines a folder itself and finds its own reason. Each test builds
 * its paths in a temporary folder, so the expected places are known exactly.
 */
#include "services/briefing/BriefingFolderFault.h"

#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using preflight::BriefingFolderFault;

TEST(BriefingFolderFaultTest, ThePlaceIsTheNearestPartOfThePathThatExists) {
    kivtest::TempDir root;
    fs::create_directories(root / "user");
    kivtest::writeFile(root / "user" / "ZavaClient", "a file where a folder belongs");
    const std::error_code denied = std::make_error_code(std::errc::permission_denied);
    // The trailing slash on some paths must make no difference: for user/a/b/ neither b nor a
    // exists, so the place is user, written without a slash. A file met on the way replaces the
    // given error with its own reason.
    const struct {
        const char* name;
        std::string path;
        std::string place;
        bool fileInTheWay;
        std::string reason;
    } cases[] = {
        {"missing folders under a folder", (root / "user" / "a" / "b").string() + "/", (root / "user").string(), false,
         denied.message()},
        {"the folder itself", (root / "user").string(), (root / "user").string(), false, denied.message()},
        {"a file on the way", (root / "user" / "ZavaClient" / "PreflightBriefing").string() + "/",
         (root / "user" / "ZavaClient").string(), true, "it is a file, not a folder"},
        {"the file itself", (root / "user" / "ZavaClient").string(), (root / "user" / "ZavaClient").string(), true,
         "it is a file, not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BriefingFolderFault fault = BriefingFolderFault::of(c.path, denied);
        EXPECT_TRUE(fault.any());
        EXPECT_EQ(fault.place, c.place);
        EXPECT_EQ(fault.fileInTheWay, c.fileInTheWay);
        EXPECT_EQ(fault.reason, c.reason);
    }
}

TEST(BriefingFolderFaultTest, ARelativePathOfWhichNothingIsThereNamesTheCurrentFolder) {
    kivtest::TempDir root;
    // The relative path is resolved against this empty folder, so not even data exists and the
    // search runs out of parts; "." stands for what is left.
    kivtest::ScopedWorkingFolder working(root.path());
    const BriefingFolderFault fault =
        BriefingFolderFault::of("data/ZavaClient/PreflightBriefing/", std::make_error_code(std::errc::permission_denied));
    EXPECT_TRUE(fault.any());
    EXPECT_EQ(fault.place, ".");
    EXPECT_FALSE(fault.fileInTheWay);
}

TEST(BriefingFolderFaultTest, AFolderIsCheckedForWhatTheWritesNeed) {
    kivtest::TempDir root;
    EXPECT_FALSE(BriefingFolderFault::ofFolder(root.str()).any());

    kivtest::writeFile(root / "file", "x");
    const BriefingFolderFault file = BriefingFolderFault::ofFolder((root / "file").string());
    EXPECT_EQ(file.place, (root / "file").string());
    EXPECT_TRUE(file.fileInTheWay);

    // Nothing is at gone, so the place moves up to its parent, while the reason still tells that
    // the folder asked for does not exist.
    const BriefingFolderFault missing = BriefingFolderFault::ofFolder((root / "gone").string());
    EXPECT_EQ(missing.place, root.path().string());
    EXPECT_FALSE(missing.fileInTheWay);
    EXPECT_EQ(missing.reason, std::make_error_code(std::errc::no_such_file_or_directory).message());
}

}  // namespace
