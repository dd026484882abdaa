/*
 * Tests running a program to its end with an argument list, and building the xdg-email command
 * line from a mail draft. For the first, a script records what it receives and the test reads the
 * record back after run() returns. The second checks the list alone and starts no mail program.
 */
#include "platform/shell/ProcessLauncher.h"
#include "platform/shell/XdgMailLauncher.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace shell {
namespace {

namespace fs = std::filesystem;

/// A script that records its arguments, NUL-separated, and exits with a given code.
std::string writeRecorder(const kivtest::TempDir& dir, int exitCode) {
    const fs::path script = dir / "recorder";
    kivtest::writeFile(script, "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" + (dir / "args").string() + "\"\nexit " +
                                   std::to_string(exitCode) + "\n");
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
}

std::vector<std::string> recordedArgs(const kivtest::TempDir& dir) {
    const std::string text = kivtest::readFile(dir / "args");
    std::vector<std::string> args;
    std::size_t start = 0;
    // Each NUL ends one argument, so empty ones are kept: "a", NUL, NUL gives "a" and "". Text
    // after the last NUL is dropped.
    for (std::size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

TEST(ProcessLauncherTest, ArgumentsReachTheProgramUntouched) {
    kivtest::TempDir dir;
    // Each entry would be split, expanded or executed if a shell saw the command line.
    const std::vector<std::string> hostile = {"two words", "\"quoted\"", "$(touch pwned)", "a;b|c&d", "line\nbreak",
                                              "*", ""};
    std::vector<std::string> args = {writeRecorder(dir, 0)};
    args.insert(args.end(), hostile.begin(), hostile.end());
    EXPECT_EQ(ProcessLauncher::run(args), 0);
    EXPECT_EQ(recordedArgs(dir), hostile);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // The relative path covers the test's own working folder, where an expanded touch would have
    // left the file.
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST(ProcessLauncherTest, ReportsTheExitStatus) {
    kivtest::TempDir dir;
    EXPECT_EQ(ProcessLauncher::run({writeRecorder(dir, 3)}), 3);
}

TEST(ProcessLauncherTest, AMissingProgramIsNoExitStatus) {
    // No value at all keeps a program that did not start apart from one that ran and returned a
    // status.
    EXPECT_EQ(ProcessLauncher::run({"kiv-no-such-program-here"}), std::nullopt);
    EXPECT_EQ(ProcessLauncher::run({}), std::nullopt);
}

TEST(XdgMailLauncherTest, ComposeArgumentsLeaveOutEmptyFieldsAndMissingAttachments) {
    kivtest::TempDir dir;
    const std::string zip = (dir / "report.zip").string();
    kivtest::writeFile(zip, "PK");
    const std::string missing = (dir / "gone.zip").string();
    struct Case {
        MailDraft draft;
        std::vector<std::string> args;
    };
    // The recipient comes last, and an empty field drops its option too. An attachment must be a
    // regular file: the missing path and the folder are both left out.
    const std::vector<Case> cases = {
        {{"a@b.c", "S", "B", zip}, {"xdg-email", "--utf8", "--subject", "S", "--body", "B", "--attach", zip, "a@b.c"}},
        {{"a@b.c", "S", "B", missing}, {"xdg-email", "--utf8", "--subject", "S", "--body", "B", "a@b.c"}},
        {{"a@b.c", "S", "B", dir.str()}, {"xdg-email", "--utf8", "--subject", "S", "--body", "B", "a@b.c"}},
        {{"", "S", "", ""}, {"xdg-email", "--utf8", "--subject", "S"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XdgMailLauncher::composeArguments(c.draft), c.args);
    }
}

}  // namespace
}  // namespace shell
