/*
 * Checks the text that ZUZ_LOG builds from a chain of stream insertions. A test creates a
 * CapturingLogWriter, logs through the macro and compares the captured lines with exact text,
 * newline included. Small types with their own operator<< play the awkward values: one logs while
 * it is being printed, one runs a given function, one throws halfway. The capturing writer has to
 * exist before the first line is logged, and lines logged by other threads are read back only
 * after those threads are joined.
 */
#include "framework/logger/LogMessageStream.h"

#include "framework/logger/Logger.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zuz {
namespace {

constexpr ModuleId TEST_MODULE = moduleId("TEST");

// Drops everything but the text and keeps the order of capture, so one vector comparison checks
// content, number and order of the lines together.
std::vector<std::string> texts(const kivtest::CapturingLogWriter& log) {
    std::vector<std::string> result;
    for (const auto& line : log.lines()) {
        result.push_back(line.text);
    }
    return result;
}

/// Logs a line of its own while it is streamed into another.
struct SelfLogging {
    int value;
};

std::ostream& operator<<(std::ostream& os, const SelfLogging& item) {
    // This runs while the enclosing message is still half built, so the inner line needs storage
    // that does not disturb the outer text.
    ZUZ_LOG(LOG_INFO, TEST_MODULE, "inner " << item.value);
    return os << "value " << item.value;
}

/// Streams whatever its function streams.
struct Streamed {
    std::function<void(std::ostream&)> put;
};

std::ostream& operator<<(std::ostream& os, const Streamed& item) {
    item.put(os);
    return os;
}

struct Throwing {};

std::ostream& operator<<(std::ostream& os, const Throwing&) {
    // Some text goes in before the exception, so leftovers in a reused stream would show up in the
    // next line.
    os << "half";
    throw std::runtime_error("not printable");
}

// The inner line comes first because the outer one is written only after its whole chain has been
// streamed. The third line shows that normal logging goes on after the nesting.
TEST(LogMessageStreamTest, AValueThatLogsWhileStreamedLeavesBothLinesWhole) {
    kivtest::CapturingLogWriter log;
    ZUZ_LOG(LOG_INFO, TEST_MODULE, "outer " << SelfLogging{7} << " end");
    ZUZ_LOG(LOG_INFO, TEST_MODULE, "next");
    EXPECT_EQ(texts(log), (std::vector<std::string>{"inner 7\n", "outer value 7 end\n", "next\n"}));
}

// The first line turns 255 into 0xff, 2.25 into 2.2 and pads x to ***x. The second uses the same
// kinds of value and must show the defaults again: decimal, six significant digits, blanks as fill
// and true as 1.
TEST(LogMessageStreamTest, ATextStartsWithoutTheFormatOfTheOneBefore) {
    kivtest::CapturingLogWriter log;
    ZUZ_LOG(LOG_INFO, TEST_MODULE,
            std::hex << std::showbase << 255 << ' ' << std::fixed << std::setprecision(1) << 2.25 << std::setfill('*')
                     << std::setw(4) << 'x' << std::boolalpha << true);
    ZUZ_LOG(LOG_INFO, TEST_MODULE, 255 << ' ' << 2.25 << ' ' << 1.0 / 3 << std::setw(4) << 'x' << true);
    EXPECT_EQ(texts(log), (std::vector<std::string>{"0xff 2.2***xtrue\n", "255 2.25 0.333333   x1\n"}));
}

// The newline is itself an insertion and obeys the state the message leaves behind. A leftover
// width of 4 puts three blanks before it, and a stream that has failed drops it along with
// "after".
TEST(LogMessageStreamTest, TheLineEndsAsInAStringStreamOfItsOwn) {
    const char* const none = nullptr;
    struct Case {
        const char* name;
        std::function<void(std::ostream&)> stream;
    };
    const std::vector<Case> cases = {
        {"plain", [](std::ostream& os) { os << "text " << 12; }},
        {"width left over", [](std::ostream& os) { os << "text" << std::setw(4); }},
        {"failed stream", [none](std::ostream& os) { os << "text" << none << "after"; }},
        {"empty", [](std::ostream&) {}},
    };
    for (const auto& c : cases) {
        kivtest::CapturingLogWriter log;
        ZUZ_LOG(LOG_INFO, TEST_MODULE, Streamed{c.stream});
        std::ostringstream expected;
        // The function runs a second time, now on a fresh stream, so it must stream the same text
        // on each run.
        c.stream(expected);
        expected << '\n';
        EXPECT_EQ(texts(log), std::vector<std::string>{expected.str()}) << c.name;
    }
}

TEST(LogMessageStreamTest, AValueThatThrowsLeavesTheNextTextClean) {
    kivtest::CapturingLogWriter log;
    // The exception passes through the macro to the caller and no line is written. The "before
    // half" already streamed must not turn up in front of "after".
    EXPECT_THROW(ZUZ_LOG(LOG_INFO, TEST_MODULE, "before " << Throwing{}), std::runtime_error);
    ZUZ_LOG(LOG_INFO, TEST_MODULE, "after");
    EXPECT_EQ(texts(log), std::vector<std::string>{"after\n"});
}

TEST(LogMessageStreamTest, ADisabledLineStreamsNothing) {
    // With LOG_INFO as its limit the writer refuses LOG_DEBG, so the macro has to test the level
    // before it evaluates its arguments. Otherwise the increment would run and leave evaluated at
    // 1.
    kivtest::CapturingLogWriter log(LOG_INFO);
    int evaluated = 0;
    ZUZ_LOG(LOG_DEBG, TEST_MODULE, ++evaluated);
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST(LogMessageStreamTest, LinesOfThreadsLoggingAtOnceStayWhole) {
    kivtest::CapturingLogWriter log;
    constexpr int THREADS = 4;
    constexpr int LINES = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t] {
            // Thread 2, for example, writes only the letter c, so a letter from another thread
            // inside a line reveals mixed text.
            const char letter = static_cast<char>('a' + t);
            for (int i = 0; i < LINES; ++i) {
                ZUZ_LOG(LOG_INFO, TEST_MODULE, std::string(20, letter) << i % 10 << std::string(20, letter));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // All threads are joined by now, so nothing is still being added. Four threads with 300 lines
    // each give 1200 lines, in any order.
    const auto lines = texts(log);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(THREADS * LINES));
    for (const auto& line : lines) {
        // Twenty letters, one digit, twenty letters and the newline make 42 characters.
        ASSERT_EQ(line.size(), 42u) << line;
        // The first letter tells which thread wrote the line. Both runs of twenty must repeat it,
        // with the digit at index 20 left out.
        const std::string side(20, line.front());
        EXPECT_EQ(line.substr(0, 20), side) << line;
        EXPECT_EQ(line.substr(21, 20), side) << line;
    }
}

/// Logs from its destructor, which a thread runs after its log stream is gone.
struct LogsWhenDestroyed {
    LogsWhenDestroyed() = default;
    // Without copies one object means one destructor call, and so exactly one "last" line.
    LogsWhenDestroyed(const LogsWhenDestroyed&) = delete;
    LogsWhenDestroyed& operator=(const LogsWhenDestroyed&) = delete;
    ~LogsWhenDestroyed() { ZUZ_LOG(LOG_INFO, TEST_MODULE, "last " << std::string(40, 'z')); }
};

TEST(LogMessageStreamTest, ALineLoggedAfterTheThreadsStreamIsGoneIsWritten) {
    kivtest::CapturingLogWriter log;
    std::thread thread([] {
        // Made before the thread's stream, so destroyed after it.
        thread_local LogsWhenDestroyed last;
        // Longer than a string keeps in itself, so that a text put into the destroyed stream
        // would write to freed memory.
        ZUZ_LOG(LOG_INFO, TEST_MODULE, "first " << std::string(40, 'a'));
    });
    // The thread's thread_local objects are destroyed before join returns, so the "last" line has
    // been captured by the time it is compared.
    thread.join();
    EXPECT_EQ(texts(log), (std::vector<std::string>{"first " + std::string(40, 'a') + "\n",
                                                    "last " + std::string(40, 'z') + "\n"}));
}

}  // namespace
}  // namespace zuz
