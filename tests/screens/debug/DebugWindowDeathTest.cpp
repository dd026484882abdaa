#include "tests/screens/debug/DebugWindowFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>

namespace debugwindowdeathtest {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

/// Died of the signal; the sanitizer build may catch a signal itself and exit with its report instead.
bool diedOf(int signal, int status) {
    if (WIFSIGNALED(status)) {
        return WTERMSIG(status) == signal;
    }
    return SANITIZED && WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

/// The crash tests typed into the console end the process; each runs in a child started afresh.
class DebugWindowDeathTest : public debugwindowfixture::DebugWindowFixture,
                             public testing::WithParamInterface<std::pair<std::string, int>> {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        DebugWindowFixture::SetUp();
        openConfirmed();
    }

    /// Typed and entered, with no frame after it.
    void typeAndEnter(const std::string& line) {
        click(window->getConsoleTab().getInput());
        driver->type(line);
        driver->key(13);
    }
};

TEST_P(DebugWindowDeathTest, CrashEndsTheProgramWithItsSignalAtOnce) {
    const auto& [action, signal] = GetParam();
    EXPECT_EXIT(typeAndEnter("crash " + action), [signal = signal](int status) { return diedOf(signal, status); },
                "");
}

TEST_P(DebugWindowDeathTest, CrashDefEndsTheProgramAtTheNextUpdateOfTheShownWindowOnly) {
    const auto& [action, signal] = GetParam();
    typeAndEnter("crashdef " + action);
    window->hide();
    frame();
    frame();
    EXPECT_FALSE(window->isVisible()) << "still running while hidden";
    window->show();
    EXPECT_EXIT(frame(), [signal = signal](int status) { return diedOf(signal, status); }, "");
}

INSTANTIATE_TEST_SUITE_P(Signals, DebugWindowDeathTest,
                         testing::Values(std::pair<std::string, int>{"sigsegv", SIGSEGV},
                                         std::pair<std::string, int>{"sigabrt", SIGABRT},
                                         std::pair<std::string, int>{"sigill", SIGILL}),
                         [](const auto& info) { return info.param.first; });

}  // namespace
}  // namespace debugwindowdeathtest
