/*
 * Checks the texts of BaseException, its place outside the standard exception hierarchy, and the
 * raise path that logs before throwing. BadAnyCastException is the contrast: it is a
 * std::bad_cast, so standard handlers do catch it.
 */
#include "PeltoCore/PeltoSer/include/BadAnyCastException.h"
#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "framework/logger/Logger.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zuz {
namespace {

TEST(BaseExceptionTest, TextForms) {
    const BaseException e("a", 7, "m");
    EXPECT_EQ(e.fullText(), "\"a\", line 7: m\n");
    EXPECT_EQ(e.what(), "m\n");
    std::ostringstream os;
    os << e;
    EXPECT_EQ(os.str(), e.fullText());
}

// The inner standard handler gets the first chance at the exception; it must pass by to the outer
// one. Code that catches only std::exception therefore lets a BaseException through.
TEST(BaseExceptionTest, IsNotAStandardException) {
    bool caughtAsBase = false;
    try {
        try {
            throw BaseException("f", 1, "m");
        } catch (const std::exception&) {
            FAIL() << "a standard handler caught it";
        }
    } catch (const BaseException&) {
        caughtAsBase = true;
    }
    EXPECT_TRUE(caughtAsBase);
}

TEST(BaseExceptionTest, BadAnyCastIsABadCast) {
    EXPECT_STREQ(BadAnyCastException().what(), "BadAnyCastException: failed conversion using any_cast()");
    EXPECT_STREQ(BadAnyCastException("x").what(), "x");
    EXPECT_THROW(throw BadAnyCastException(), std::bad_cast);
}

TEST(BaseExceptionTest, RaiseLogsTheFullTextAtWarnUnderMain) {
    kivtest::CapturingLogWriter log;
    try {
        raiseBaseException("file.cpp", 12, "msg\n");
    } catch (const BaseException& e) {
        EXPECT_EQ(e.line(), 12);
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Throwing exception: \"file.cpp\", line 12: msg\n");
}

TEST(BaseExceptionTest, RaiseWithoutWriterStillThrows) {
    // This writer takes errors only, so the warning goes unrecorded; the throw must not depend on
    // anyone receiving the log line.
    kivtest::CapturingLogWriter onlyErrors(LOG_ERROR);
    EXPECT_THROW(ZUZ_RAISE("x"), BaseException);
    EXPECT_TRUE(onlyErrors.lines().empty());
}

}  // namespace
}  // namespace zuz
