/*
 * Checks how crash dumps are rotated between two file names, so that a dump survives one rotation
 * and is gone after the next. The tests create dump files in a temporary folder, call rotate() and
 * look at which files remain; the last one checks the paths alone.
 */
#include "platform/crash/CrashDumpFiles.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RotationCase {
    const char* name;
    bool last;
    bool previous;
};

TEST(CrashDumpFiles, RotationKeepsOnlyTheLastDumpAsThePreviousOne) {
    const RotationCase cases[] = {{"no dumps", false, false},
                                  {"last only", true, false},
                                  {"previous only", false, true},
                                  {"both", true, true}};
    for (const auto& c : cases) {
        kivtest::TempDir folder;
        const kivplatform::CrashDumpFiles dumps(folder.str());
        if (c.last) {
            kivtest::writeFile(dumps.lastDumpPath(), "last");
        }
        if (c.previous) {
            kivtest::writeFile(dumps.previousDumpPath(), "previous");
        }
        dumps.rotate();
        EXPECT_FALSE(fs::exists(dumps.lastDumpPath())) << c.name;
        // The previous dump exists afterwards exactly when there was a last one. With "previous
        // only", the old file is deleted; with "both", it is replaced, which the content check
        // below confirms.
        EXPECT_EQ(fs::exists(dumps.previousDumpPath()), c.last) << c.name;
        if (c.last) {
            EXPECT_EQ(kivtest::readFile(dumps.previousDumpPath()), "last") << c.name;
        }
    }
}

TEST(CrashDumpFiles, AfterACrashTwoCleanStartsLeaveNoDump) {
    kivtest::TempDir folder;
    const kivplatform::CrashDumpFiles dumps(folder.str());
    kivtest::writeFile(dumps.lastDumpPath(), "crash");
    dumps.rotate();
    EXPECT_TRUE(fs::exists(dumps.previousDumpPath()));
    // With no new dump written in between, this second rotation has nothing to move and removes
    // the one kept by the first.
    dumps.rotate();
    EXPECT_FALSE(fs::exists(dumps.previousDumpPath()));
    EXPECT_FALSE(fs::exists(dumps.lastDumpPath()));
}

TEST(CrashDumpFiles, NamesAreTheReportersNames) {
    const kivplatform::CrashDumpFiles dumps("logs/");
    EXPECT_EQ(dumps.lastDumpPath(), "logs/Kiv-minidump.dmp");
    EXPECT_EQ(dumps.previousDumpPath(), "logs/Kiv-prev.minidump.dmp");
}

}  // namespace
