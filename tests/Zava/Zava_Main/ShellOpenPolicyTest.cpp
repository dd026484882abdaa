/*
 * Checks the rules that decide which links and documents may be opened, calling them directly with
 * no launcher involved. Links are judged from their text alone, through a table of accepted and
 * refused examples. Documents are judged against real files, folders and symbolic links in a
 * temporary directory, because the answer depends on where a path finally leads. An accepted
 * document comes back as its canonical path, a refused one as an empty optional.
 */
#include "Zava/Zava_Main/ShellOpenPolicy.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(ShellOpenPolicyTest, OnlyWebAndSuiteLinksPass) {
    const struct {
        std::string link;
        bool openable;
    } cases[] = {
        {"https://x", true},
        {"http://x", true},
        {"HTTPS://example.com/path?q=1#a", true},
        {"aibtoperf://app/launch?x-source=airkiv", true},
        {"file:///etc/passwd", false},
        {"-x", false},
        {"--help", false},
        {"javascript:", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"https://" + std::string(10 * 1024, 'a'), false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://x/a b", false},
        {"https://x/\nsecond", false},
        {"mailto:a@b", false},
        {"smb://server/share", false},
        {"/usr/bin/xterm", false},
        {"aibtoperf://", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.openable, ShellOpenPolicy::isOpenableLink(c.link)) << c.link.substr(0, 40);
    }
}

class ShellOpenDocumentTest : public ::testing::Test {
protected:
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before a test looks at them.
    ShellOpenDocumentTest() {
        fs::create_directories(briefings());
        fs::create_directories(dir / "elsewhere");
        std::ofstream(briefings() / "brief.pdf") << "%PDF";
        std::ofstream(briefings() / "BRIEF2.PDF") << "%PDF";
        std::ofstream(briefings() / "app.desktop") << "[Desktop Entry]";
        std::ofstream(dir / "elsewhere" / "other.pdf") << "%PDF";
        fs::create_symlink(dir / "elsewhere" / "other.pdf", briefings() / "link.pdf");
        // Has the right ending but is a directory, so a check of the name alone would let it
        // through.
        fs::create_directory(briefings() / "folder.pdf");
    }

    fs::path briefings() const { return dir / "briefings"; }
    // Passes the path on unresolved, so that ".." and links reach the policy as they are. Only
    // briefings is allowed.
    std::optional<std::string> open(const fs::path& path) const {
        return ShellOpenPolicy::openableDocument(path.string(), {briefings().string()});
    }

    kivtest::TempDir dir;
};

TEST_F(ShellOpenDocumentTest, APdfInsideTheFolderPassesByItsCanonicalPath) {
    // A string never equals an empty optional, so one comparison covers both acceptance and the
    // path returned.
    EXPECT_EQ(fs::canonical(briefings() / "brief.pdf").string(), open(briefings() / "brief.pdf"));
    EXPECT_EQ(fs::canonical(briefings() / "BRIEF2.PDF").string(), open(briefings() / "BRIEF2.PDF"));
    // The path steps out of the folder and back in; what counts is where it ends.
    EXPECT_EQ(fs::canonical(briefings() / "brief.pdf").string(), open(briefings() / ".." / "briefings" / "brief.pdf"));
}

TEST_F(ShellOpenDocumentTest, EverythingElseIsRefused) {
    EXPECT_FALSE(open(dir / "elsewhere" / "other.pdf")) << "outside the folder";
    EXPECT_FALSE(open(briefings() / ".." / "elsewhere" / "other.pdf")) << "climbing out";
    EXPECT_FALSE(open(briefings() / "link.pdf")) << "link leading out";
    EXPECT_FALSE(open(briefings() / "app.desktop")) << "not a document";
    EXPECT_FALSE(open(briefings() / "folder.pdf")) << "a folder";
    EXPECT_FALSE(open(briefings())) << "the folder itself";
    EXPECT_FALSE(open(briefings() / "missing.pdf")) << "missing";
    EXPECT_FALSE(ShellOpenPolicy::openableDocument("", {briefings().string()})) << "empty";
    // The file itself is acceptable, so this shows that an empty folder list allows nothing.
    EXPECT_FALSE(ShellOpenPolicy::openableDocument((briefings() / "brief.pdf").string(), {})) << "no folder";
}

// As plain text, ".../briefings" is the start of ".../briefings-old/old.pdf". Folders must
// therefore be compared by whole path parts, not by leading characters.
TEST_F(ShellOpenDocumentTest, AFolderNamedLikeTheStartOfAnotherDoesNotCount) {
    fs::create_directories(dir / "briefings-old");
    std::ofstream(dir / "briefings-old" / "old.pdf") << "%PDF";
    EXPECT_FALSE(open(dir / "briefings-old" / "old.pdf"));
}

}  // namespace
