#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testfilewritertest {
namespace {

TEST(TestFileWriterTest, AWholeFileIsWrittenAndAShortOrImpossibleWriteThrows) {
    kivtest::TempDir folder;
    const std::string content(100000, 'x');
    kivtest::writeFile(folder.path() / "whole", content);
    EXPECT_EQ(kivtest::readFile(folder.path() / "whole"), content);

    // "/dev/full" takes nothing: every write ends with "No space left on device".
    EXPECT_THROW(kivtest::writeFile("/dev/full", content), std::runtime_error);
    EXPECT_THROW(kivtest::writeFile(folder.path(), "a folder"), std::runtime_error);
    EXPECT_THROW(kivtest::writeFile(folder.path() / "no such folder" / "file", "x"), std::runtime_error);
}

}  // namespace
}  // namespace testfilewritertest
