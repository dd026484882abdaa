/*
 * Checks that constructing a LoggedException already writes its text to the log, whether or not it
 * is thrown. Each test sets up the capturing writer first, because a line logged before that would
 * be missed, and then compares the line with what().
 */
#include "framework/exceptions/LoggedException.h"

#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(LoggedExceptionTest, TheTextIsLoggedAtErrorUnderTheGivenModuleAsIs) {
    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
    const LoggedException error("Setting another instance", zuz::moduleId("CORE"));
    EXPECT_STREQ(error.what(), "Setting another instance");
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].level, zuz::LOG_ERROR);
    EXPECT_EQ(log.lines()[0].module, zuz::moduleId("CORE"));
    EXPECT_EQ(log.lines()[0].text, "Exception: Setting another instance");
}

TEST(LoggedExceptionTest, WithoutAModuleTheLineEndsTheText) {
    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
    const LoggedException error("Issue config XML is not valid.");
    EXPECT_STREQ(error.what(), "Issue config XML is not valid.");
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].level, zuz::LOG_ERROR);
    EXPECT_EQ(log.lines()[0].module, zuz::MODULE_MAIN);
    // Without a module the line goes to the main one and gets a line end; with a module given, the
    // text gets none. what() stays without it in both cases.
    EXPECT_EQ(log.lines()[0].text, "Exception: Issue config XML is not valid.\n");
}

TEST(LoggedExceptionTest, NothingIsLoggedWhenErrorsAreOff) {
    // One step below the error level shuts out the exception's own line.
    kivtest::CapturingLogWriter log{zuz::LOG_ERROR - 1};
    const LoggedException error("quiet", zuz::moduleId("CORE"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_STREQ(error.what(), "quiet");
}

}  // namespace
