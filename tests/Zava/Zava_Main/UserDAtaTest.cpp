/*
 * Stores a user id in a small JSON file inside a temporary folder and reads it back through fresh
 * objects. Input that can't be used yields an empty id rather than an exception, and a failed save
 * is reported by the return value and one warning.
 */
#include "Zava/Zava_Main/UserDAta.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/DeepJson.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

class UserDAtaTest : public ::testing::Test {
protected:
    kivtest::TempDir dir;
    std::string path = (dir / "UserData.json").string();
    kivtest::CapturingLogWriter log;
};

TEST_F(UserDAtaTest, RoundTrip) {
    UserDAta data(path);
    EXPECT_EQ(data.getUserId(), "");
    EXPECT_TRUE(data.setUserId("pilot \"7\""));
    EXPECT_EQ(kivtest::readFile(path), "{\"UserId\":\"pilot \\\"7\\\"\"}\n");
    // A second object has to get the id from the disk, which shows that the quotes survive
    // escaping and parsing.
    EXPECT_EQ(UserDAta(path).getUserId(), "pilot \"7\"");

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The permission bits must be exactly read and write for the owner, with nothing for group or
    // others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(UserDAtaTest, AFifoOrAFolderGivesNoIdWithoutWaitingOrThrowing) {
    // A plain blocking open of a FIFO for reading waits for a writer, and none ever comes here, so
    // such a read would hang the test.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(UserDAta(path).getUserId(), "");
    ::unlink(path.c_str());
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(UserDAta(path).getUserId(), "");
}

TEST_F(UserDAtaTest, AnEmptyIdIsWrittenAsAnEmptyText) {
    UserDAta data(path);
    EXPECT_TRUE(data.setUserId(""));
    EXPECT_EQ(kivtest::readFile(path), "{\"UserId\":\"\"}\n");
}

TEST_F(UserDAtaTest, UnusableFilesGiveNoId) {
    // The id itself is well formed and comes first, yet 20000 nested objects behind it make the
    // whole file unusable.
    const std::string deepObject = R"({"UserId": "pilot", "x": )" + kivtest::nestedJsonObjects(20000) + "}";
    for (const std::string& content :
         {std::string(), std::string("{"), std::string("[]"), std::string(R"({"UserId": 42})"),
          std::string(R"({"Other": "x"})"), std::string(1000000, '['), deepObject}) {
        kivtest::writeFile(path, content);
        EXPECT_EQ(UserDAta(path).getUserId(), "") << content.substr(0, 30);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(UserDAtaTest, AFailedWriteKeepsTheIdAndNamesOnlyThePath) {
    kivtest::writeFile(dir / "file", "");
    // "file" is a regular file, so no path below it can be created, whatever rights the test runs
    // with.
    const std::string unwritable = (dir / "file" / "UserData.json").string();
    UserDAta data(unwritable);
    EXPECT_FALSE(data.setUserId("secret-user-17"));
    EXPECT_EQ(data.getUserId(), "secret-user-17");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, zuz::LOG_WARN);
    EXPECT_EQ(log.lines()[0].text, "UserDAta::WriteToFile(...): Cannot save '" + unwritable + "'\n");
    EXPECT_FALSE(log.contains("secret-user-17"));
}

}  // namespace
