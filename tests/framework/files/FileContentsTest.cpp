/*
 * Exercises reading, writing, moving and listing of files on real temporary folders. Output
 * strings are filled with a marker before calls that should fail, which shows that a refused read
 * leaves the caller's string alone, while a successful one replaces it. FIFOs appear among the
 * inputs because a reader that opened one in the ordinary way would hang the test instead of
 * failing it. The move tests look at both ends, since a failed move must keep the source and leave
 * nothing at the destination.
 */
#include "framework/files/FileContents.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

TEST(FileContentsTest, BoundedReadsTakeOnlyRegularFilesUpToTheirLimit) {
    kivtest::TempDir dir;
    Zava::WriteStringToFile((dir / "ten").string(), "0123456789");
    Zava::WriteBufferToFile((dir / "empty").string(), "", 0);
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "ten", dir / "link");
    struct Case {
        const char* name;
        std::size_t limit;
        Zava::BoundedRead expected;
        const char* content;
    };
    // The limit is inclusive: ten bytes pass with a limit of 10 and are TooLarge with 9, and an
    // empty file passes even with 0. A link is followed to its target, and a path below a missing
    // folder counts as Missing just like a missing file.
    const Case cases[] = {
        {"ten", 10, Zava::BoundedRead::Ok, "0123456789"},
        {"ten", 100, Zava::BoundedRead::Ok, "0123456789"},
        {"link", 10, Zava::BoundedRead::Ok, "0123456789"},
        {"empty", 0, Zava::BoundedRead::Ok, ""},
        {"ten", 9, Zava::BoundedRead::TooLarge, "kept"},
        {"missing", 10, Zava::BoundedRead::Missing, "kept"},
        {"missing/below", 10, Zava::BoundedRead::Missing, "kept"},
        {"folder", 10, Zava::BoundedRead::NotRegularFile, "kept"},
        // Without a writer an ordinary open of a FIFO waits for good.
        {"fifo", 10, Zava::BoundedRead::NotRegularFile, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
        // Reset for each case, so that content from an earlier successful read cannot pass for the
        // marker.
        std::string content = "kept";
        EXPECT_EQ(Zava::ReadRegularFile((dir / c.name).string(), c.limit, content), c.expected);
        EXPECT_EQ(content, c.content);
    }
    EXPECT_EQ(Zava::describeFailedRead(Zava::BoundedRead::TooLarge, 9), "it is larger than 9 bytes");
    // A missing file yields no detail at all, whereas other failures give the reason in brackets
    // with a leading space, ready to be appended to a message.
    EXPECT_EQ(Zava::failedReadDetail(Zava::BoundedRead::Missing, 9), "");
    EXPECT_EQ(Zava::failedReadDetail(Zava::BoundedRead::NotRegularFile, 9), " (it is no regular file)");
}

TEST(FileContentsTest, WholeFileReadsRefuseFifosFoldersAndFilesOverTheirLimit) {
    kivtest::TempDir dir;
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    Zava::WriteStringToFile((dir / "ten.txt").string(), "0123456789");
    for (const char* name : {"folder", "fifo"}) {
        std::string content = "kept";
        EXPECT_FALSE(Zava::ReadFileToString((dir / name).string(), content)) << name;
        EXPECT_EQ(content, "kept") << name;
    }
    std::string content = "kept";
    // The optional third argument is the same inclusive limit: 9 refuses the ten bytes and leaves
    // the marker in place, 10 lets them through.
    EXPECT_FALSE(Zava::ReadFileToString((dir / "ten.txt").string(), content, 9));
    EXPECT_EQ(content, "kept");
    EXPECT_TRUE(Zava::ReadFileToString((dir / "ten.txt").string(), content, 10));
    EXPECT_EQ(content, "0123456789");
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    EXPECT_FALSE(Zava::ReadFileByParts((dir / "pipe.txt").string(), content));
}

TEST(FileContentsTest, WritesAndReadsWholeFiles) {
    kivtest::TempDir dir;
    const std::string file = (dir / "a.txt").string();
    EXPECT_TRUE(Zava::WriteStringToFile(file, "line 1\nline 2\n"));
    std::string content;
    EXPECT_TRUE(Zava::ReadFileToString(file, content));
    EXPECT_EQ(content, "line 1\nline 2\n");
    // The string already holds this text from the read before, so a read that appended would show
    // up as doubled content.
    EXPECT_TRUE(Zava::ReadFileByParts(file, content));
    EXPECT_EQ(content, "line 1\nline 2\n");
    EXPECT_FALSE(Zava::WriteStringToFile((dir / "missing/a.txt").string(), "x"));
    EXPECT_FALSE(Zava::ReadFileToString((dir / "missing.txt").string(), content));

    Zava::WriteBufferToFile((dir / "empty").string(), "", 0);
    // Starting from a non-empty string proves that reading an empty file clears it. The two
    // readers differ here: ReadFileToString succeeds on an empty file, ReadFileByParts reports
    // false.
    content = "x";
    EXPECT_TRUE(Zava::ReadFileToString((dir / "empty").string(), content));
    EXPECT_EQ(content, "");
    EXPECT_FALSE(Zava::ReadFileByParts((dir / "empty").string(), content));

    // Four bytes without a terminator. The zero byte and the CR LF pair must arrive unchanged, and
    // the expected string is built with an explicit size because a plain C string would end after
    // the a.
    const char bytes[] = {'a', '\0', '\r', '\n'};
    Zava::WriteBufferToFile((dir / "bytes").string(), bytes, sizeof bytes);
    EXPECT_EQ(kivtest::readFile(dir / "bytes"), std::string(bytes, sizeof bytes));
}

TEST(FileContentsTest, MoveFileByCopyMovesAndRemovesTheSource) {
    kivtest::TempDir dir;
    // A payload of this size lets the comparison catch a copy that stops after a smaller first
    // block.
    const std::string payload(200000, 'z');
    kivtest::writeFile(dir / "src", payload);
    EXPECT_TRUE(Zava::MoveFileByCopy((dir / "src").string(), (dir / "dst").string()));
    EXPECT_FALSE(fs::exists(dir / "src"));
    EXPECT_EQ(kivtest::readFile(dir / "dst"), payload);
}

TEST(FileContentsTest, MoveFileByCopyFailuresKeepTheSourceAndLeaveNoDestination) {
    kivtest::TempDir dir;
    kivtest::writeFile(dir / "empty", "");
    // An empty source counts as a failure, so it stays where it is and no empty destination is
    // left behind.
    EXPECT_FALSE(Zava::MoveFileByCopy((dir / "empty").string(), (dir / "dst").string()));
    EXPECT_TRUE(fs::exists(dir / "empty"));
    EXPECT_FALSE(fs::exists(dir / "dst"));

    kivtest::writeFile(dir / "src", "data");
    EXPECT_FALSE(Zava::MoveFileByCopy((dir / "src").string(), (dir / "missing/dst").string()));
    EXPECT_EQ(kivtest::readFile(dir / "src"), "data");
    EXPECT_FALSE(Zava::MoveFileByCopy((dir / "none").string(), (dir / "dst").string()));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        left.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted first. Comparing the whole
    // list also catches any stray file that a failed move left under another name.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"empty", "src"}));
}

TEST(FileContentsTest, ListFilesGivesSortedPlainFiles) {
    kivtest::TempDir dir;
    kivtest::writeFile(dir / "b.txt", "");
    kivtest::writeFile(dir / "a", "");
    kivtest::writeFile(dir / "c.dat", "");
    fs::create_directory(dir / "folder.d");
    // The subfolder is left out although its name has an extension like a file's.
    EXPECT_EQ(Zava::ListFiles(dir.path().string(), false), (std::vector<std::string>{"a", "b.txt", "c.dat"}));
    const auto withPath = Zava::ListFiles(dir.path().string(), true);
    ASSERT_EQ(withPath.size(), 3u);
    EXPECT_EQ(withPath[0], dir.path().string() + "/a");
    EXPECT_TRUE(Zava::ListFiles((dir / "missing").string(), false).empty());
}

}  // namespace
