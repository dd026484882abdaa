/*
 * Tests the launcher that starts a program without waiting for it and reports its exit status
 * later through a callback. Small shell scripts and /bin/sh act as the children, leaving their
 * arguments or process id in a temporary folder. The tests poll for the callback or the file,
 * since both come at an unknown time after the spawn. The variables that the callbacks capture are
 * declared before the launcher, so they outlive it.
 */
#include "platform/shell/DetachedProcessLauncher.h"

#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace shell {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A fake opener script that writes each argument it receives on a line of its own.
fs::path writeRecordingOpener(const kivtest::TempDir& dir, int exitStatus) {
    const fs::path script = dir / "opener";
    // The arguments go to a temporary name and are then renamed, so a file called "args" is
    // complete whenever it exists.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (dir / "args").string()
                          << ".tmp\"\nmv \"" << (dir / "args").string() << ".tmp\" \"" << (dir / "args").string()
                          << "\"\nexit " << exitStatus << "\n";
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

TEST(DetachedProcessLauncherTest, HandsEachArgumentOverUnchangedAndReportsTheExitStatus) {
    kivtest::TempDir dir;
    const fs::path opener = writeRecordingOpener(dir, 3);
    // -100 cannot be an exit status, which lies between 0 and 255, so any other value shows that
    // the callback ran.
    std::atomic<int> status{-100};
    {
        DetachedProcessLauncher launcher;
        ASSERT_TRUE(launcher.spawnDetached(opener.string(), {"report.xml", "a b; rm -rf ~", "$(id)", ""},
                                           [&status](int exitStatus) { status = exitStatus; }));
        ASSERT_TRUE(kivtest::eventually([&status] { return status != -100; }));
    }
    EXPECT_EQ(3, status);
    // The shell characters come through as plain text, and the empty last argument shows as the
    // empty line at the end.
    EXPECT_EQ("report.xml\na b; rm -rf ~\n$(id)\n\n", readAll(dir / "args"));
}

TEST(DetachedProcessLauncherTest, OpensATargetAsTheOpenersOneArgument) {
    kivtest::TempDir dir;
    const fs::path opener = writeRecordingOpener(dir, 0);
    std::atomic<int> status{-100};
    DetachedProcessLauncher launcher(opener.string());
    ASSERT_TRUE(launcher.openWithDefaultApp("https://example.com/a b?c=d&e", [&status](int s) { status = s; }));
    ASSERT_TRUE(kivtest::eventually([&status] { return status != -100; }));
    EXPECT_EQ(0, status);
    EXPECT_EQ("https://example.com/a b?c=d&e\n", readAll(dir / "args"));
}

TEST(DetachedProcessLauncherTest, AProgramThatCannotBeStartedIsAFailure) {
    kivtest::TempDir dir;
    DetachedProcessLauncher launcher((dir / "no-opener").string());
    EXPECT_FALSE(launcher.spawnDetached((dir / "Fennick").string(), {"report.xml"}));
    EXPECT_FALSE(launcher.spawnDetached("", {}));
    EXPECT_FALSE(launcher.openWithDefaultApp("https://example.com"));
}

TEST(DetachedProcessLauncherTest, ProgramsAreNotLookedUpOnPathWhenSpawned) {
    DetachedProcessLauncher launcher;
    // The same shell starts in the tests that give its full path, so the bare name is what fails
    // here.
    EXPECT_FALSE(launcher.spawnDetached("sh", {"-c", "exit 0"}));
}

// The launcher is destroyed at the end of the inner block while the child sleeps for 600 seconds;
// a destructor that waited would hold the test up that long.
TEST(DetachedProcessLauncherTest, StoppingDoesNotWaitForAChildStillRunning) {
    kivtest::TempDir dir;
    const fs::path pidFile = dir / "pid";
    std::atomic<bool> exited{false};
    {
        DetachedProcessLauncher launcher;
        ASSERT_TRUE(launcher.spawnDetached(
            "/bin/sh", {"-c", "echo $$ > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"; exec sleep 600", pidFile.string()},
            [&exited](int) { exited = true; }));
        ASSERT_TRUE(kivtest::eventually([&pidFile] { return fs::exists(pidFile); }));
    }
    EXPECT_FALSE(exited);
    const pid_t child = std::stoi(readAll(pidFile));
    // Succeeds only if the process still exists, and also removes the sleeper.
    EXPECT_EQ(0, ::kill(child, SIGKILL));
}

TEST(DetachedProcessLauncherTest, ManyShortChildrenAreAllReaped) {
    std::atomic<int> ended{0};
    DetachedProcessLauncher launcher;
    constexpr int kChildren = 20;
    for (int i = 0; i < kChildren; ++i) {
        ASSERT_TRUE(launcher.spawnDetached("/bin/sh", {"-c", "exit 0"}, [&ended](int) { ++ended; }));
    }
    EXPECT_TRUE(kivtest::eventually([&ended] { return ended == kChildren; }));
}

}  // namespace
}  // namespace shell
