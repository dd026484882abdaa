/*
 * Crashes a child process on purpose while a crash handler is installed, then checks from the
 * parent what was left on disk. The two sides share only a temporary folder: the child's handler
 * writes the dump there and starts a shell script that leaves a note beside itself. The parent
 * first matches the signal that ended the child, then reads the dump, then waits for the note. The
 * last test stays in the test process and checks that a handler puts the earlier SIGSEGV action
 * back when it is destroyed.
 */
#include "platform/crash/CrashHandler.h"

#include "framework/threads/ThreadUtils.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The reporter stand-in notes its arguments and folder beside itself, then
// renames the note into place so that a reader never sees half of it.
const char* const FAKE_REPORTER = R"SH(#!/bin/sh
here=$(dirname "$0")
printf '%s|%s\n' "$*" "$(pwd)" > "$here/reporter.tmp"
mv "$here/reporter.tmp" "$here/reporter.args"
)SH";

class CrashHandlerDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        reporter = (folder / "Fennick").string();
        kivtest::writeFile(reporter, FAKE_REPORTER);
        fs::permissions(reporter, fs::perms::owner_all);
        dump = (folder / "Kiv-minidump.dmp").string();
    }

    // Runs inside the child that EXPECT_EXIT creates, so the handler and the thread name do not
    // reach the test process. The handler must still be in scope at the crash.
    [[noreturn]] void crashWith(int signal) const {
        ThreadUtils::setCurrentThreadName("Main thread");
        const kivplatform::CrashHandler handler(dump, reporter);
        if (signal == SIGSEGV) {
            // A real fault at a fixed small address; the pointer is volatile so
            // that the compiler cannot see what it points at.
            int* volatile target = reinterpret_cast<int*>(std::uintptr_t{16});
            *target = 1;
        }
        std::abort();
    }

    void expectRecordAndReporter(const std::string& signalName) const {
        const std::string record = kivtest::readFile(dump);
        EXPECT_NE(record.find("Signal: " + signalName), std::string::npos) << record;
        EXPECT_NE(record.find("Thread: Main thread"), std::string::npos) << record;
        const auto frames = record.find("Frames:\n");
        ASSERT_NE(frames, std::string::npos) << record;
        EXPECT_NE(record.find("[0x", frames), std::string::npos) << "no frame in\n" << record;

        // The script is a process of its own and can outlive the crashed child, so the note is
        // polled for.
        const fs::path note = folder / "reporter.args";
        ASSERT_TRUE(kivtest::eventually([&] { return fs::exists(note); })) << "the reporter was not started";
        EXPECT_EQ(kivtest::readFile(note), "--crash|" + fs::current_path().string() + "\n");
    }

    kivtest::TempDir folder;
    std::string reporter;
    std::string dump;
};

TEST_F(CrashHandlerDeathTest, SegmentationFaultLeavesARecordAndStartsTheReporter) {
    EXPECT_EXIT(crashWith(SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "");
    expectRecordAndReporter("SIGSEGV");
    // 0x10 is the address 16 that crashWith writes to.
    EXPECT_NE(kivtest::readFile(dump).find("Fault address: 0x10\n"), std::string::npos);
}

TEST_F(CrashHandlerDeathTest, AbortLeavesARecordAndStartsTheReporter) {
    EXPECT_EXIT(crashWith(SIGABRT), ::testing::KilledBySignal(SIGABRT), "");
    expectRecordAndReporter("SIGABRT");
}

TEST(CrashHandler, RestoresThePreviousActionsAndAllowsAnotherOne) {
    struct sigaction before {};
    sigaction(SIGSEGV, nullptr, &before);
    {
        const kivplatform::CrashHandler handler("unused.dmp", "");
        // A second handler is refused while the first lives; once the scope has ended, the one at
        // the end of the test is accepted.
        EXPECT_THROW(kivplatform::CrashHandler("other.dmp", ""), std::logic_error);
    }
    struct sigaction after {};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(reinterpret_cast<void*>(after.sa_handler), reinterpret_cast<void*>(before.sa_handler));
    EXPECT_NO_THROW(kivplatform::CrashHandler("again.dmp", ""));
}

}  // namespace
