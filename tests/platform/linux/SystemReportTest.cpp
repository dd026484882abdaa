/*
 * Checks the system report written to the log at startup. Fixed facts go through the formatter to
 * pin the layout exactly, while facts gathered from the real machine are checked just for
 * plausible ranges. The last test ties both steps together: the facts are passed as a function, so
 * that gathering can be skipped when the record would not be logged.
 */
#include "platform/linux/SystemReport.h"

#include "framework/logger/Logger.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <string>

using kivplatform::SystemFacts;

namespace {

// The memory sizes are chosen around the rounding limit. One byte less than 2 MB must print as 1
// MB, 1048575 bytes as 0 MB, and 5 MB plus 1048575 bytes as 5 MB. More virtual memory is available
// than in total, which is fine here because the values are just formatted. The processor mask
// prints in decimal and the addresses in hexadecimal.
SystemFacts sampleFacts() {
    SystemFacts f;
    f.commandLine = "/opt/kiv/Kiv --x";
    f.systemVersion = "Debian GNU/Linux 12 (bookworm) (6.1.0, 64bit)";
    f.processorType = "x86_64";
    f.processorCount = 8;
    f.activeProcessorMask = 252;
    f.pageSize = 4096;
    f.minimumApplicationAddress = 0x10000;
    f.maximumApplicationAddress = 0x7fffffffffff;
    f.physicalTotal = 2 * 1048576 - 1;
    f.physicalAvailable = 1048576;
    f.swapTotal = 0;
    f.swapFree = 1048575;
    f.virtualTotal = 3 * 1048576;
    f.virtualAvailable = 5 * 1048576 + 1048575;
    f.memoryLoad = 42;
    return f;
}

TEST(SystemReport, KeepsTheRecordLayoutWithMebibytesTruncated) {
    EXPECT_EQ(kivplatform::buildSystemReport(sampleFacts()),
              "Kiv Kiv_V2.0.0.3 started\n"
              "    Command line: /opt/kiv/Kiv --x\n"
              "    System: Debian GNU/Linux 12 (bookworm) (6.1.0, 64bit)\n"
              "    Processor type: x86_64\n"
              "    Number of processors: 8\n"
              "    Active processor mask: 252\n"
              "    Page size: 4096\n"
              "    Minimum application address: 0x10000\n"
              "    Maximum application address: 0x7fffffffffff\n"
              "    Physical memory: 1 MB total, 1 MB available\n"
              "    Paging file:     0 MB total, 0 MB available\n"
              "    Virtual memory:  3 MB total, 5 MB available\n"
              "    Current memory load: 42 %\n");
}

// PRETTY_NAME is used even when NAME comes first, and its quotes are removed if it has them.
// Without the entry the system is called "unknown", while the kernel release still appears.
TEST(SystemReport, SystemVersionFromOsRelease) {
    EXPECT_EQ(kivplatform::describeSystemVersion("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
                                                 "6.1.0-13-amd64"),
              "Debian GNU/Linux 12 (bookworm) (6.1.0-13-amd64, 64bit)");
    EXPECT_EQ(kivplatform::describeSystemVersion("PRETTY_NAME=Plain\n", "5.4"), "Plain (5.4, 64bit)");
    EXPECT_EQ(kivplatform::describeSystemVersion("", "5.4"), "unknown (5.4, 64bit)");
    EXPECT_FALSE(kivplatform::isRunningUnderWow64());
}

TEST(SystemReport, GathersThisMachine) {
    // The array has no null pointer at its end, so the function has to stop at the count it is
    // given.
    const char* argv[] = {"Kiv", "--flag"};
    const SystemFacts f = kivplatform::gatherSystemFacts(2, argv);
    EXPECT_EQ(f.commandLine, "Kiv --flag");
    EXPECT_GT(f.processorCount, 0);
    EXPECT_NE(f.activeProcessorMask, 0U);
    EXPECT_GT(f.pageSize, 0);
    EXPECT_GT(f.physicalTotal, 0U);
    // Available memory changes while the test runs, so it can be compared with the total but not
    // with a fixed number.
    EXPECT_LE(f.physicalAvailable, f.physicalTotal);
    EXPECT_GT(f.virtualTotal, 0U);
}

TEST(SystemReport, OneInfoRecordOnlyWhenInfoIsOnForCore) {
    int gathered = 0;
    const auto gather = [&] {
        ++gathered;
        return sampleFacts();
    };
    {
        // This writer takes LOG_NOTI as its level, which leaves LOG_INFO off. The inner block ends
        // its life before the next writer is created.
        kivtest::CapturingLogWriter quiet(zuz::LOG_NOTI);
        kivplatform::writeSystemReport(gather);
        // Neither a record nor the work of collecting the facts is wanted while the level is off.
        EXPECT_EQ(gathered, 0);
        EXPECT_TRUE(quiet.lines().empty());
    }
    kivtest::CapturingLogWriter log;
    kivplatform::writeSystemReport(gather);
    EXPECT_EQ(gathered, 1);
    // The report has many lines of text but must arrive as one record.
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].level, zuz::LOG_INFO);
    EXPECT_EQ(log.lines()[0].module, zuz::moduleId("CORE"));
}

}  // namespace
