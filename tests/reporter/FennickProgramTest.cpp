// Runs the built Fennick program in a temporary folder, with recording stand-ins
// for xdg-email and xdg-open first (or alone) on PATH.

#include "tests/reporter/ZipEntries.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;

const std::string PROGRAM = kivtest::binaryDir() + "/Fennick";

// The exit code stays -1 when the program was ended by a signal, which no real exit status from 0
// to 255 can equal.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

class FennickProgramTest : public ::testing::Test {
protected:
    // The folders must exist before the first run: the child changes into work(), and the tools
    // and input files are written without creating parents here.
    FennickProgramTest() {
        fs::create_directories(bin());
        fs::create_directories(userData());
        fs::create_directories(work());
    }

    fs::path bin() const { return dir / "bin"; }
    fs::path userData() const { return dir / "userdata"; }
    fs::path work() const { return dir / "work"; }
    fs::path record(const std::string& tool) const { return dir / (tool + ".args"); }
    // The suffix picks another log of the same name, such as ".prev" for the log of the run
    // before.
    std::string programLog(const std::string& suffix = "") const {
        return kivtest::readFile(userData() / ("Fennick.log" + suffix));
    }

    /// A stand-in that records its arguments (NUL-separated) and exits with the code.
    void fakeTool(const std::string& tool, int exitCode) const {
        const fs::path script = bin() / tool;
        // The script names its shell by full path and otherwise relies on printf being built into
        // it, because the PATH it inherits has no system folders.
        kivtest::writeFile(script, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record(tool).string() + "'\nexit " +
                                       std::to_string(exitCode) + "\n");
        fs::permissions(script, fs::perms::owner_all);
    }

    std::optional<std::vector<std::string>> recordedArgs(const std::string& tool) const {
        // No record means that the tool was not run, which differs from a run whose record is
        // there to be split.
        if (!fs::exists(record(tool))) {
            return std::nullopt;
        }
        const std::string text = kivtest::readFile(record(tool));
        std::vector<std::string> args;
        std::size_t start = 0;
        for (std::size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
            args.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return args;
    }

    // Subject and body go into the XML as they are, so the caller must escape them: an ampersand
    // is passed as &amp;.
    void writeReport(const std::string& subject, const std::string& body) const {
        kivtest::writeFile(work() / "report.xml", "<IssueReport>\n    <MailAddress>help@kiv.example</MailAddress>\n"
                                                  "    <Subject>" + subject + "</Subject>\n    <Body>" + body +
                                                      "</Body>\n</IssueReport>\n");
    }

    /// Runs the program in work() with only bin() on PATH; its standard output is kept.
    RunResult runProgram(const std::vector<std::string>& args) const {
        const fs::path outputFile = dir / "stdout.txt";
        // Folder, environment and output are changed in the child alone, so the test process keeps
        // its own and the next run starts afresh.
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(work().c_str()) != 0) {
                // _exit leaves without running the test program's exit handlers in the child. 126
                // here and 127 after a failed execv match neither 0 nor 255, so a broken setup
                // cannot pass for a result the tests expect.
                _exit(126);
            }
            // The path is absolute and thus unaffected by the change of folder. Truncating keeps
            // the output of an earlier run in the same test out of this one.
            const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
            setenv("PATH", bin().c_str(), 1);
            setenv("KIV_USER_DATA_DIR", userData().c_str(), 1);
            // A message box would wait for a user on a test machine with a display.
            setenv("KIV_NO_MESSAGE_BOX", "1", 1);
            std::vector<char*> argv = {const_cast<char*>(PROGRAM.c_str())};
            for (const auto& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            // execv finds the end of the list by this null pointer.
            argv.push_back(nullptr);
            execv(PROGRAM.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        // Waits for the program to end, so its output and log can be read right after.
        waitpid(child, &status, 0);
        RunResult result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.output = kivtest::readFile(outputFile);
        return result;
    }

    kivtest::TempDir dir;
};


// Kept as text and compared with std::to_string of the exit code. A process sees just the low
// eight bits of its child's status, so a program that ends with -1 shows up as 255.
const std::string EXIT_FAILURE_CODE = "255";

TEST_F(FennickProgramTest, HandsTheReportToTheMailComposer) {
    fakeTool("xdg-email", 0);
    fakeTool("xdg-open", 0);
    // The entities must arrive decoded: "Q&amp;A &lt;1&gt;" in the file becomes "Q&A <1>" in the
    // tool's arguments. The umlaut, the symbol and the line break must pass unchanged.
    writeReport("Q&amp;A &lt;1&gt; Zürich", "First line\nSecond &amp; last ☺");
    const RunResult run = runProgram({"report.xml"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
    const std::vector<std::string> expected = {"--utf8", "--subject", "Q&A <1> Zürich", "--body",
                                               "First line\nSecond & last ☺", "help@kiv.example"};
    EXPECT_EQ(recordedArgs("xdg-email"), expected);
    // When the composer succeeds, the fallback must not open a second mail.
    EXPECT_EQ(recordedArgs("xdg-open"), std::nullopt);
    const std::string log = programLog();
    EXPECT_NE(log.find(" [INFO:UTIL] Fennick started.\n\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" [INFO:UTIL] MAPI report sent\n\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" [INFO:UTIL] Fennick finished.\n\n"), std::string::npos) << log;
    // The mail's text is the user's: it stays out of the log.
    EXPECT_EQ(log.find("Second"), std::string::npos);
}

TEST_F(FennickProgramTest, FallsBackToTheMailtoLinkWhenTheComposerFailsOrIsMissing) {
    fakeTool("xdg-open", 0);
    writeReport("Q&amp;A", "a\nb #2");
    // The link is percent-encoded: "Q&A" gives Q%26A, so the ampersand does not end the subject.
    // In the body the newline becomes %0D%0A, the space %20 and the hash sign %23.
    const std::vector<std::string> link = {"mailto:help@kiv.example?subject=Q%26A&body=a%0D%0Ab%20%232"};
    // The installed round has to come first, because the second one removes the script it wrote. A
    // composer that exits with 4 and one that is absent must lead to the same link.
    for (const bool composerInstalled : {true, false}) {
        if (composerInstalled) {
            fakeTool("xdg-email", 4);
        } else {
            fs::remove(bin() / "xdg-email");
        }
        // Without this the second round could pass on the record left by the first.
        fs::remove(record("xdg-open"));
        const RunResult run = runProgram({"report.xml"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(recordedArgs("xdg-open"), link);
        // Each run starts a new log, so the warning found here belongs to this round.
        EXPECT_NE(programLog().find(" [WARN:UTIL] MAPI error report failed. Trying mailto.\n"), std::string::npos);
    }
}

// Both tools are present but fail, so the program has to report the error on its output and in the
// log. The report is not lost: it is left as readable text in the user data folder.
TEST_F(FennickProgramTest, FailsWhenNeitherHandOffWorks) {
    fakeTool("xdg-email", 3);
    fakeTool("xdg-open", 4);
    writeReport("S", "B");
    const RunResult run = runProgram({"report.xml"});
    EXPECT_EQ(std::to_string(run.exitCode), EXIT_FAILURE_CODE);
    EXPECT_EQ(run.output, "Error: Could not open mail client to report!\n");
    EXPECT_NE(programLog().find(" [ERROR:UTIL] Exception: Could not open mail client to report!\n"),
              std::string::npos);
    EXPECT_EQ(kivtest::readFile(userData() / "Kiv-issue-report.txt"), "To: help@kiv.example\nSubject: S\n\nB\n");
}

TEST_F(FennickProgramTest, CrashModeMailsTheArchiveToTheSupportAddress) {
    fakeTool("xdg-email", 0);
    // The address for the crash mail is taken from this file in the working folder, as no
    // report.xml is written here.
    kivtest::writeFile(work() / "AppState.xml",
                       "<ZavaPlus><Internet><SupportEmail>support@kiv.example</SupportEmail></Internet></ZavaPlus>");
    kivtest::writeFile(work() / "Kiv-0.log", "current log");
    kivtest::writeFile(work() / "Kiv-prev.1.log", "previous log");
    kivtest::writeFile(work() / "Kiv-minidump.dmp", "dump");
    // An archive left from before must be replaced; the exact comparison of the entries below
    // would show anything kept from it.
    kivtest::writeFile(work() / "report.zip", "stale archive");
    const RunResult run = runProgram({"--crash"});
    EXPECT_EQ(run.exitCode, 0);

    const std::string archive = (work() / "report.zip").string();
    const auto args = recordedArgs("xdg-email");
    ASSERT_TRUE(args.has_value());
    // Stops the test before the indexed accesses below. The eight are --utf8, --subject with its
    // text, --body with its text, --attach with the archive, and the recipient.
    ASSERT_EQ(args->size(), 8u);
    EXPECT_EQ((*args)[2], "Kiv feedback - issue report from a user: None");
    // Only the start of the body is fixed here; what follows the blank lines is left open.
    EXPECT_EQ((*args)[4].rfind("Please, describe the issue here, thank you.\n\n\n\n", 0), 0u);
    EXPECT_EQ((*args)[5], "--attach");
    EXPECT_EQ((*args)[6], archive);
    EXPECT_EQ((*args)[7], "support@kiv.example");

    const std::map<std::string, std::string> entries = {
        {"Kiv-0.log", "current log"}, {"Kiv-prev.1.log", "previous log"}, {"Kiv-minidump.dmp", "dump"}};
    EXPECT_EQ(fennick::test::zipEntries(archive), entries);
    const std::string log = programLog();
    EXPECT_NE(log.find(" [INFO:UTIL] Crash mode entered\n"), std::string::npos);
    EXPECT_NE(log.find(" [INFO:UTIL] Adding Kiv-minidump.dmp to " + archive + "\n"), std::string::npos);
    // A log file that does not exist is noted and passed over, and the run still succeeds.
    EXPECT_NE(log.find(" [INFO:UTIL] File Kiv-2.log not found, not adding to " + archive + "\n"), std::string::npos);
}

TEST_F(FennickProgramTest, WantsExactlyOneArgument) {
    fakeTool("xdg-email", 0);
    fakeTool("xdg-open", 0);
    // Covers both sides of the limit, none and two. Each of the two arguments is accepted when it
    // is the only one, as other tests show.
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"report.xml", "--crash"}}) {
        const RunResult run = runProgram(args);
        EXPECT_EQ(std::to_string(run.exitCode), EXIT_FAILURE_CODE);
        EXPECT_EQ(run.output, "Error: Expecting one argument containing report xml file name.");
        const std::string log = programLog();
        EXPECT_NE(log.find(" [INFO:UTIL] Fennick started.\n"), std::string::npos) << log;
        EXPECT_NE(log.find(" [ERROR:UTIL] Exception: Expecting one argument containing report xml file name.\n"),
                  std::string::npos)
            << log;
    }
    // Checked once after both runs: nothing deletes the records in between, so a tool started by
    // either run would show.
    EXPECT_EQ(recordedArgs("xdg-email"), std::nullopt);
    EXPECT_EQ(recordedArgs("xdg-open"), std::nullopt);
}

TEST_F(FennickProgramTest, KeepsThePreviousRunsLog) {
    fakeTool("xdg-email", 0);
    writeReport("S", "B");
    // The file is not there, so this run fails and leaves a message in its log that can be told
    // from the next run's.
    runProgram({"missing.xml"});
    // Read before the second run, which moves this log to the ".prev" name.
    const std::string firstRun = programLog();
    EXPECT_NE(firstRun.find("Exception: Failed to parse issue confix XMLmissing.xml"), std::string::npos);
    EXPECT_EQ(runProgram({"report.xml"}).exitCode, 0);
    EXPECT_EQ(programLog(".prev"), firstRun);
    // The new log must start empty rather than continue the old one.
    EXPECT_EQ(programLog().find("missing.xml"), std::string::npos);
}

}  // namespace
