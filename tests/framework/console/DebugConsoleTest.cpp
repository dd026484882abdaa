/*
 * Tests a console that upper-cases a command line, splits it into name and arguments and runs the
 * registered handler, plus the crash commands used to try out failure handling. Results are
 * observed through the captured log and through handlers that record their arguments. Crash
 * parameters that return or throw are checked in the test process, while those that end the
 * process run in a child whose exit status is examined. A crash can also be deferred, which stores
 * the parameter until the next frame runs it.
 */
#include "framework/console/DebugConsole.h"

#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const zuz::ModuleId UTIL = zuz::moduleId("UTIL");

class DebugConsoleTest : public testing::Test {
protected:
    /// Registers a command that records the argument texts it receives.
    void addRecorder(const std::string& name, const std::string& help = "help text") {
        // The name is captured by copy because the handler outlives this call. It is recorded as
        // registered, so "help" stays in lower case although the console matches it as HELP.
        const auto record = [this, name](const std::string& arguments) { received.push_back(name + "|" + arguments); };
        console.addCommand(name, record, help);
    }

    kivtest::CapturingLogWriter log;
    DebugConsole console;
    std::vector<std::string> received;
};

TEST_F(DebugConsoleTest, WholeLineIsUpperCasedAndSplitIntoNameAndArguments) {
    addRecorder("TOGGLE-LAYER");
    addRecorder("help");
    struct Case {
        std::string line;
        std::string expected;
    };
    // An empty expectation means that no command runs. Blanks before the name and between name and
    // arguments are dropped, but those inside and after the arguments stay, as in "RADAR  ON  ".
    // The tab does not separate, so the last line asks for one unknown name.
    const std::vector<Case> cases{
        {"toggle-layer radar on", "TOGGLE-LAYER|RADAR ON"},
        {"Toggle-Layer   radar  on  ", "TOGGLE-LAYER|RADAR  ON  "},
        {"   help", "help|"},
        {"help   ", "help|"},
        {"HELP", "help|"},
        {"help\tx", ""},  // only the blank separates
    };
    for (const Case& c : cases) {
        received.clear();
        const bool ran = console.execute(c.line);
        EXPECT_EQ(ran, !c.expected.empty()) << c.line;
        EXPECT_EQ(received, c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected})
            << c.line;
    }
}

TEST_F(DebugConsoleTest, ExecutionIsLoggedAtInfoWithTheUpperCasedLine) {
    addRecorder("zoom");
    EXPECT_TRUE(console.execute("  zoom in"));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, zuz::LOG_INFO);
    EXPECT_EQ(lines[0].module, UTIL);
    // The logged line keeps its leading blanks: one blank from the message and two from the input
    // make three before ZOOM.
    EXPECT_EQ(lines[0].text, "Execute command:   ZOOM IN\n");
}

TEST_F(DebugConsoleTest, UnknownCommandsAreWarnedAndBlankLinesDoNotFail) {
    addRecorder("zoom");
    EXPECT_FALSE(console.execute("pan left"));
    // A line of blanks yields an empty name and is still warned about, whereas the empty line
    // further down returns false without logging.
    EXPECT_FALSE(console.execute("    "));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, zuz::LOG_WARN);
    EXPECT_EQ(lines[0].text, "Unknown command PAN\n");
    EXPECT_EQ(lines[1].text, "Unknown command \n");

    log.clear();
    EXPECT_FALSE(console.execute(""));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(received.empty());
}

TEST_F(DebugConsoleTest, RegisteringAgainReplacesTheCommand) {
    // The result tells whether an earlier command was replaced. Names are compared in upper case,
    // so "zoom" and "ZOOM" are the same entry.
    EXPECT_FALSE(console.addCommand("zoom", [](const std::string&) {}, "old"));
    EXPECT_TRUE(console.addCommand("ZOOM", [this](const std::string&) { received.push_back("new"); }, "new help"));
    console.execute("zoom");
    EXPECT_EQ(received, std::vector<std::string>{"new"});

    console.printHelp();
    EXPECT_EQ(log.lines().back().text, "Available console commands: \n\n    ZOOM new help\n");
}

TEST_F(DebugConsoleTest, HelpListsCommandsByUpperCaseName) {
    addRecorder("zoom", "changes the zoom");
    addRecorder("Alpha", "first");
    addRecorder("_x", "underscore");
    addRecorder("b", "");
    console.printHelp();
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, zuz::LOG_DEBG);
    EXPECT_EQ(lines[0].module, UTIL);
    // The underscore sorts after Z in ASCII but before the lower-case letters, so _X in last place
    // shows that the upper-cased names are sorted. An empty help text still leaves the blank after
    // the name.
    EXPECT_EQ(lines[0].text, "Available console commands: \n"
                             "\n    ALPHA first"
                             "\n    B "
                             "\n    ZOOM changes the zoom"
                             "\n    _X underscore\n");
}

TEST_F(DebugConsoleTest, HandlerExceptionsReachTheCaller) {
    console.addCommand("fail", [](const std::string&) { throw std::logic_error("handler failed"); }, "");
    EXPECT_THROW(console.execute("fail"), std::logic_error);
}

TEST_F(DebugConsoleTest, ReturningCrashTestsEndWithTheEndLine) {
    console.crash("sigsegv");  // parameters are compared exactly
    console.crash("NONSENSE");
    const auto lines = log.lines();
    // Each call logs two lines, the complaint and the end line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "Unknown crash parameter\n");
    EXPECT_EQ(lines[0].level, zuz::LOG_INFO);
    EXPECT_EQ(lines[1].text, "Crash command end\n");
    EXPECT_EQ(lines[1].level, zuz::LOG_DEBG);
}

TEST_F(DebugConsoleTest, StackCrashTestPrintsTheCallStack) {
    console.crash("STACK");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Stack test print:\n");
    EXPECT_EQ(lines[0].level, zuz::LOG_ERROR);
    EXPECT_EQ(lines[1].text.rfind("Call stack:\n\n    ", 0), 0u) << lines[1].text;
    // The colon is the separator between frame number and name, so the match starts at the
    // beginning of a function name.
    EXPECT_NE(lines[1].text.find(":DebugConsole::crash("), std::string::npos) << lines[1].text;
    EXPECT_EQ(lines[2].text, "Crash command end\n");
}

TEST_F(DebugConsoleTest, ExceptCrashTestThrowsOutOfTheCommand) {
    console.addCommand("crash", [this](const std::string& arguments) { console.crash(arguments); }, "");
    try {
        // execute() upper-cases the line, so crash() receives "EXCEPT" and its exact comparison
        // succeeds. The exception skips the end line, which leaves only the execution line and the
        // error in the log.
        console.execute("crash except");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Ugly test exception");
    }
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "Ugly test exception\n");
    EXPECT_EQ(lines[1].level, zuz::LOG_ERROR);
}

TEST_F(DebugConsoleTest, DeferredCrashRunsOnceAtTheNextFrame) {
    console.runDeferredCrash();
    EXPECT_TRUE(log.lines().empty());

    console.setDeferredCrash("STACK");
    EXPECT_TRUE(log.lines().empty());
    console.runDeferredCrash();
    EXPECT_EQ(log.lines().back().text, "Crash command end\n");

    log.clear();
    console.runDeferredCrash();
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DebugConsoleTest, DeferredExceptionIsForgottenOnceThrown) {
    console.setDeferredCrash("EXCEPT");
    EXPECT_THROW(console.runDeferredCrash(), std::runtime_error);
    // The stored parameter has to be cleared before the crash runs; clearing it afterwards would
    // be skipped by the exception, and this second call would throw again.
    EXPECT_NO_THROW(console.runDeferredCrash());
}

// The crash tests that end the process run in a child process.

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

/// The process died of the signal; the sanitizer build may catch some signals
/// itself and exit with its own report instead.
bool diedOf(int signal, int status) {
    if (WIFSIGNALED(status)) {
        return WTERMSIG(status) == signal;
    }
    // Outside the sanitizer build a normal exit is never accepted, whatever its code.
    return SANITIZED && WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

/// As in the program: an exception that escapes the frame ends the process.
template <typename Call>
void runUncaught(const Call& call) noexcept {
    // An exception leaving this noexcept function calls std::terminate, which aborts by default.
    // Without that, the death test would see a thrown exception instead of a dead process.
    call();
}

class DebugConsoleDeathTest : public testing::TestWithParam<std::pair<std::string, int>> {
protected:
    // In this style the child starts the test program afresh and runs the test up to the death
    // statement, instead of continuing from a bare fork. The lines before EXPECT_EXIT therefore
    // run in the child as well.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(DebugConsoleDeathTest, CrashParameterEndsTheProcessWithItsSignal) {
    const auto& [parameter, signal] = GetParam();
    DebugConsole console;
    EXPECT_EXIT(runUncaught([&] { console.crash(parameter); }), [signal = signal](int status) { return diedOf(signal, status); }, "");
}

TEST_P(DebugConsoleDeathTest, DeferredCrashEndsTheProcessAtTheNextFrame) {
    const auto& [parameter, signal] = GetParam();
    DebugConsole console;
    console.setDeferredCrash(parameter);
    EXPECT_EXIT(runUncaught([&] { console.runDeferredCrash(); }), [signal = signal](int status) { return diedOf(signal, status); }, "");
}

// EXCEPT is paired with SIGABRT because its uncaught exception ends in an abort. The parameter
// also becomes the test name, so it must be unique and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Signals, DebugConsoleDeathTest,
                         testing::Values(std::pair<std::string, int>{"SIGSEGV", SIGSEGV},
                                         std::pair<std::string, int>{"SIGILL", SIGILL},
                                         std::pair<std::string, int>{"SIGFPE", SIGFPE},
                                         std::pair<std::string, int>{"SIGABRT", SIGABRT},
                                         std::pair<std::string, int>{"EXCEPT", SIGABRT}),
                         [](const auto& info) { return info.param.first; });

}  // namespace
