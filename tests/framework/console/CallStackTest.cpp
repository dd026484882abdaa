/*
 * Checks how a call stack is turned into log text, once for the live stack and once for a fixed
 * address, and how error numbers become messages. The live test goes through an exported probe
 * function, so that a known name must appear directly behind the printer itself.
 */
#include "framework/console/CallStack.h"
#include "framework/console/ErrorNumberText.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Regex.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

namespace kivtest {
// Exported (the tests link with -rdynamic) so that its name resolves.
[[gnu::noinline]] void callStackProbe(CapturingLogWriter& log) {
    printCallStack();
    log.write(zuz::LOG_DEBG, 0, "probe done", "");  // keeps the call above from being a tail call
}
}  // namespace kivtest

namespace {

TEST(CallStackTest, LogsNumberedFramesFromThePrinterOutwards) {
    kivtest::CapturingLogWriter log;
    kivtest::callStackProbe(log);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, zuz::LOG_ERROR);
    EXPECT_EQ(lines[0].module, zuz::moduleId("UTIL"));
    const std::string& text = lines[0].text;
    ASSERT_EQ(text.rfind("Call stack:\n", 0), 0u);
    ASSERT_EQ(text.back(), '\n');

    // The header has 12 characters; taking 13 off the length also drops the final newline.
    std::istringstream frames(text.substr(std::string("Call stack:\n").size(), text.size() - 13));
    const kivtest::Regex frameLine(R"(    (\d+):(.*) - 0x([0-9a-f]+))");
    std::string line;
    std::vector<std::string> names;
    std::vector<int> numbers;
    while (std::getline(frames, line)) {
        // Each frame begins with a newline, which leaves a blank line after the header.
        if (line.empty()) {
            continue;
        }
        const auto match = frameLine.groups(line);
        ASSERT_TRUE(match.has_value()) << line;
        EXPECT_NE((*match)[3].front(), '0') << "no leading zeros: " << line;
        numbers.push_back(std::stoi((*match)[1]));
        names.push_back((*match)[2]);
    }
    ASSERT_GE(names.size(), 3u);
    EXPECT_LE(names.size(), 100u);
    // Numbers count down to 0 at the outermost frame: three frames are numbered 2, 1, 0, with
    // printCallStack() as 2.
    EXPECT_EQ(numbers.back(), 0);
    EXPECT_EQ(numbers.front(), static_cast<int>(numbers.size()) - 1);
    EXPECT_EQ(names[0], "printCallStack()");
    EXPECT_EQ(names[1], "kivtest::callStackProbe(kivtest::CapturingLogWriter&)");
}

TEST(CallStackTest, TextLayoutOfKnownAddresses) {
    // The frame lies one byte past the start of the function, and the text must show the start.
    // Unlike the logged message, this text has no newline after the last frame.
    void* frames[] = {reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(&printCallStack) + 1)};
    std::ostringstream expected;
    expected << "Call stack:\n\n    0:printCallStack() - 0x" << std::hex
             << reinterpret_cast<std::uintptr_t>(&printCallStack);
    EXPECT_EQ(callStackText(frames, 1), expected.str());
    EXPECT_EQ(callStackText(frames, 0), "Call stack:\n");
}

TEST(ErrorNumberTextTest, MessagesOfTheCLibrary) {
    EXPECT_EQ(errorNumberText(0), "No error");
    EXPECT_EQ(errorNumberText(ENOENT), "No such file or directory");
    EXPECT_EQ(errorNumberText(EACCES), "Permission denied");
    EXPECT_EQ(errorNumberText(123456), "Unknown error 123456");
}

}  // namespace
