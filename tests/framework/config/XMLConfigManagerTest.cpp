/*
 * Exercises a settings store that reads an XML file when constructed, keeps changes in memory and
 * writes them back on save or on destruction. Several tests therefore put a manager in its own
 * block and open a second one afterwards to see what reached the disk. Setters return whether the
 * key already existed, not whether the write worked, and getters leave their output untouched when
 * they find nothing. The later tests cover damaged files, a crash during saving and a save that
 * fails.
 */
#include "framework/config/XMLConfigManager.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zuz {
namespace {

class XMLConfigManagerTest : public ::testing::Test {
protected:
    std::string file() const { return (dir / "config.xml").string(); }
    // Wraps the body in the same root element name that the tests pass to the constructor. The
    // body goes in unescaped, so it must be well-formed XML itself.
    void writeConfig(const std::string& body) {
        kivtest::writeFile(file(), "<?xml version=\"1.0\"?>\n<Root>" + body + "</Root>\n");
    }
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
};

TEST_F(XMLConfigManagerTest, MissingFileStartsEmptyAndSavesWhatWasSet) {
    {
        // The block ends the manager's life before the file is read, and the destructor's log line
        // can be checked after it.
        XMLConfigManager config(file(), "Root");
        EXPECT_TRUE(log.contains("XMLConfigManager: init config file: " + file() + "\n"));
        EXPECT_TRUE(log.contains("Failed to parse " + file() + "\n"));
        EXPECT_TRUE(log.contains("XMLConfigManager: create new config (file: " + file() + ")\n"));
        // Construction alone does not create the file; that waits for a save.
        EXPECT_FALSE(fs::exists(file()));
        std::string value = "untouched";
        EXPECT_FALSE(config.getString("A", value, "S"));
        EXPECT_EQ(value, "untouched");
        // False means that the key is new. The value is stored all the same, as the saved text
        // below shows.
        EXPECT_FALSE(config.setInt("A", 1, "S"));
        EXPECT_TRUE(config.save());
        EXPECT_TRUE(log.contains("Save config file: " + file() + "\n"));
    }
    EXPECT_TRUE(log.contains("~XMLConfigManager: Destroy config manager (file: " + file() + ")\n"));
    const std::string saved = kivtest::readFile(file());
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\"?>", 0), 0u) << saved;
    EXPECT_NE(saved.find("<Root>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<S>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<A>1</A>"), std::string::npos) << saved;
}

TEST_F(XMLConfigManagerTest, KeysAreFoundDepthFirstBelowTheSection) {
    writeConfig("<S><Inner><K>deep</K></Inner><K>shallow</K></S><K>outside</K>");
    XMLConfigManager config(file(), "Root");
    std::string value;
    EXPECT_TRUE(config.getString("K", value, "S"));
    // The search goes down into Inner before it looks at the next child of S, so the deep K wins
    // over the shallow one.
    EXPECT_EQ(value, "deep");
    // Setting finds the same element as getting, so it changes the deep K and leaves the shallow
    // one alone.
    EXPECT_TRUE(config.setString("K", "new", "S"));
    EXPECT_TRUE(config.getString("K", value, "S/Inner"));
    EXPECT_EQ(value, "new");
    config.save();
    EXPECT_NE(kivtest::readFile(file()).find("<K>shallow</K>"), std::string::npos);
    // The root's own children are no section of their own path.
    EXPECT_FALSE(config.getString("K", value, ""));
}

TEST_F(XMLConfigManagerTest, BooleansAreExactlyYesOrNo) {
    writeConfig("<S><a>Yes</a><b>No</b><c>yes</c><d> Yes</d><e></e><f>1</f></S>");
    XMLConfigManager config(file(), "Root");
    // 1 and 0 stand for an accepted Yes and No, -1 for a text that must be refused. Case and a
    // leading blank matter, and neither an empty text nor 1 counts as a boolean.
    const std::pair<const char*, int> cases[] = {{"a", 1}, {"b", 0}, {"c", -1}, {"d", -1}, {"e", -1}, {"f", -1},
                                                 {"missing", -1}};
    for (const auto& [key, expected] : cases) {
        bool value = expected != 1;  // the opposite, to see that it is set or kept
        const bool before = value;
        EXPECT_EQ(config.getBool(key, value, "S"), expected >= 0) << key;
        // On refusal the caller's value must survive, so a default set beforehand stays in force.
        EXPECT_EQ(value, expected >= 0 ? expected == 1 : before) << key;
    }
    config.setBool("t", true, "S");
    config.setBool("n", false, "S");
    std::string text;
    EXPECT_TRUE(config.getString("t", text, "S"));
    EXPECT_EQ(text, "Yes");
    EXPECT_TRUE(config.getString("n", text, "S"));
    EXPECT_EQ(text, "No");
}

TEST_F(XMLConfigManagerTest, NumbersFollowTheCLibraryRules) {
    writeConfig("<S><a>12abc</a><b></b><c>  -7</c><d>x5</d><e>99999999999</e><f>3.25e1xyz</f></S>");
    XMLConfigManager config(file(), "Root");
    // Leading blanks are skipped and reading stops at the first character that does not fit, so
    // 12abc gives 12. Text without digits gives 0 and still counts as found, while a number too
    // large for int is held at INT_MAX.
    const std::pair<const char*, int> ints[] = {{"a", 12}, {"b", 0}, {"c", -7}, {"d", 0}, {"e", INT_MAX}};
    for (const auto& [key, expected] : ints) {
        int value = 42;
        EXPECT_TRUE(config.getInt(key, value, "S")) << key;
        EXPECT_EQ(value, expected) << key;
    }
    double number = 0;
    EXPECT_TRUE(config.getDouble("f", number, "S"));
    // 3.25e1 is read with its exponent as 32.5 and the letters after it are dropped.
    EXPECT_DOUBLE_EQ(number, 32.5);
    int untouched = 5;
    EXPECT_FALSE(config.getInt("missing", untouched, "S"));
    EXPECT_EQ(untouched, 5);
}

TEST_F(XMLConfigManagerTest, DoublesKeepSixSignificantDigits) {
    XMLConfigManager config(file(), "Root");
    // Six digits means that storing can lose precision: 1234567 is written as 1.23457e+06 and
    // would be read back as 1234570. Trailing zeros are dropped, so 2.50 becomes 2.5.
    const std::pair<double, const char*> cases[] = {
        {1234567.0, "1.23457e+06"}, {0.1, "0.1"}, {2.50, "2.5"}, {1e-7, "1e-07"}, {-3.0, "-3"}, {123456.0, "123456"}};
    for (const auto& [value, text] : cases) {
        config.setDouble("d", value, "S");
        std::string stored;
        config.getString("d", stored, "S");
        EXPECT_EQ(stored, text);
    }
}

TEST_F(XMLConfigManagerTest, SetIfMissingNeverChangesAValue) {
    writeConfig("<S><k></k><j>user</j></S>");
    XMLConfigManager config(file(), "Root");
    // True means that the key was there already. An empty element counts as present, so the
    // default does not replace it.
    EXPECT_TRUE(config.setIfMissing("k", "default", "S"));
    EXPECT_TRUE(config.setIfMissing("j", "default", "S"));
    EXPECT_FALSE(config.setIfMissing("m", "default", "S"));
    // The first call created the key with its default, so this second default is ignored.
    EXPECT_TRUE(config.setIfMissing("m", "other", "S"));
    std::string value;
    config.getString("k", value, "S");
    EXPECT_EQ(value, "");
    config.getString("j", value, "S");
    EXPECT_EQ(value, "user");
    config.getString("m", value, "S");
    EXPECT_EQ(value, "default");
}

TEST_F(XMLConfigManagerTest, SectionPaths) {
    XMLConfigManager config(file(), "Root");
    // Creates A and B on the way. False again stands for a new key, and the call with a trailing
    // slash returns true because it reaches the same section.
    EXPECT_FALSE(config.setString("k", "v", "A/B"));
    EXPECT_TRUE(config.setString("k", "w", "A/B/"));
    // A leading slash, an empty path and a doubled slash name no section. False alone could also
    // mean a new key, so the search for x in the saved file proves that nothing was stored.
    EXPECT_FALSE(config.setString("k", "x", "/A"));
    EXPECT_FALSE(config.setString("k", "x", ""));
    EXPECT_FALSE(config.setString("k", "x", "A//B"));
    std::string value;
    EXPECT_TRUE(config.getString("k", value, "A/B"));
    EXPECT_EQ(value, "w");
    // The key lies in B, but the search below A goes deep enough to find it.
    EXPECT_TRUE(config.getString("k", value, "A"));
    EXPECT_FALSE(config.getString("k", value, "/A"));
    config.save();
    const std::string saved = kivtest::readFile(file());
    EXPECT_NE(saved.find("<A>"), std::string::npos);
    EXPECT_NE(saved.find("<B>"), std::string::npos);
    EXPECT_EQ(saved.find(">x<"), std::string::npos) << saved;
}

TEST_F(XMLConfigManagerTest, AnyTextRoundTripsThroughTheFile) {
    // Covers text that looks like markup or like an escape already, blanks at the ends and an
    // empty string. The carriage return is a special case: an XML reader turns a literal CR LF
    // into LF, so it survives only if written as a character reference.
    const std::string texts[] = {"a & b",       "<tag>",           "x < y > z",      "&amp;",         "\"quoted\" 'single'",
                                 "]]>",          "tab\tand\nline", "  padded  ",     "windows\r\nend", "Zürich ✈",
                                 "&#65; &lt;",   "<![CDATA[x]]>",  ""};
    {
        XMLConfigManager config(file(), "Root");
        int index = 0;
        for (const std::string& text : texts) {
            config.setString("v" + std::to_string(index++), text, "Texts");
        }
        // Replaces an existing value with the same text, so overwriting has to escape as correctly
        // as creating. No save is called; the end of the block writes the file.
        config.setString("v0", texts[0], "Texts");
    }
    // The first manager logged a parse failure because the file did not exist yet, and that would
    // spoil the check below.
    log.clear();
    XMLConfigManager config(file(), "Root");
    EXPECT_FALSE(log.contains("Failed to parse"));
    int index = 0;
    for (const std::string& text : texts) {
        std::string value = "untouched";
        EXPECT_TRUE(config.getString("v" + std::to_string(index++), value, "Texts"));
        EXPECT_EQ(value, text);
    }
}

TEST_F(XMLConfigManagerTest, CharactersXmlCannotHoldAreReplacedNotLost) {
    {
        XMLConfigManager config(file(), "Root");
        // The literal is split because a hex escape takes in every hex digit that follows, and b
        // is one.
        config.setString("ctl", std::string("a\x01" "b"), "S");
        // 0xff cannot occur in UTF-8, and 0xc3 at the end starts a two-byte character that is cut
        // off.
        config.setString("bad", std::string("c\xff" "d\xc3"), "S");
        config.setString("ok", "\xc3\xa9", "S");
    }
    XMLConfigManager config(file(), "Root");
    std::string value;
    EXPECT_TRUE(config.getString("ctl", value, "S"));
    // EF BF BD is U+FFFD, the replacement character, and one takes the place of each bad byte. The
    // valid two-byte text further down must pass unchanged.
    EXPECT_EQ(value, "a\xEF\xBF\xBD" "b");
    EXPECT_TRUE(config.getString("bad", value, "S"));
    EXPECT_EQ(value, "c\xEF\xBF\xBD" "d\xEF\xBF\xBD");
    EXPECT_TRUE(config.getString("ok", value, "S"));
    EXPECT_EQ(value, "\xc3\xa9");
}

// Collects the entries whose names start with the set-aside prefix. Directory order is
// unspecified, so callers check for exactly one before using the first.
std::vector<fs::path> setAsideCopies(const fs::path& folder) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("config.xml.bad-", 0) == 0) {
            copies.push_back(entry.path());
        }
    }
    return copies;
}

TEST_F(XMLConfigManagerTest, AnUnreadableFileIsMovedAsideAndKeptNotOverwritten) {
    // The closing Root tag is missing, as in a file whose writing was interrupted.
    const std::string cut = "<?xml version=\"1.0\"?>\n<Root><S><k>1</k></S>";
    struct Case {
        const char* name;
        // A plain function pointer would not do here, because the first case captures the text
        // above.
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"cut short", [&](const fs::path& path) { kivtest::writeFile(path, cut); }},
        {"no root element", [](const fs::path& path) { kivtest::writeFile(path, "<?xml version=\"1.0\"?>\n"); }},
        {"larger than any settings file",
         [](const fs::path& path) { kivtest::writeFile(path, std::string(XMLConfigManager::kMaxFileBytes + 1, ' ')); }},
        // Without a writer an ordinary open of a FIFO waits for good.
        {"FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"folder", [](const fs::path& path) { fs::create_directory(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case, so copies from earlier cases do not enter the count.
        kivtest::TempDir here;
        const fs::path path = here / "config.xml";
        c.make(path);
        // Asks for the type without opening the entry, since opening the FIFO would block the
        // test.
        const auto kind = fs::symlink_status(path).type();
        // Size is defined for regular files; asking for that of a FIFO or folder would throw.
        const std::uintmax_t size = kind == fs::file_type::regular ? fs::file_size(path) : 0;
        {
            XMLConfigManager config(path.string(), "Root");
            EXPECT_TRUE(log.contains("Failed to parse " + path.string()));
            std::string value;
            EXPECT_FALSE(config.getString("k", value, "S"));
            const auto copies = setAsideCopies(here.path());
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(config.setAsideFile(), copies[0].string());
            // The entry is moved as it is: a FIFO stays a FIFO and a folder stays a folder.
            EXPECT_EQ(fs::symlink_status(copies[0]).type(), kind);
            // Gives the manager something to write when the block ends, under the original name
            // that the move has freed.
            config.setString("n", "2", "T");
        }
        const auto copies = setAsideCopies(here.path());
        // Checked again after the save, which must neither replace the copy nor add another.
        ASSERT_EQ(copies.size(), 1u);
        if (kind == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(copies[0]), size);
        }
        if (std::string(c.name) == "cut short") {
            EXPECT_EQ(kivtest::readFile(copies[0]), cut);
        }
        XMLConfigManager again(path.string(), "Root");
        std::string value;
        EXPECT_TRUE(again.getString("n", value, "T")) << "the fresh settings are saved in the file's place";
        // The fresh file parses, so the second manager has nothing to move aside.
        EXPECT_EQ(again.setAsideFile(), "");
    }
}

TEST_F(XMLConfigManagerTest, AMissingFileIsNoReset) {
    XMLConfigManager config(file(), "Root");
    // An empty path tells callers that no settings were lost, although a missing file is logged as
    // a parse failure too.
    EXPECT_EQ(config.setAsideFile(), "");
    EXPECT_TRUE(setAsideCopies(dir.path()).empty());
}

TEST_F(XMLConfigManagerTest, ACrashWhileSavingLeavesTheOldFileWhole) {
    writeConfig("<S><k>old</k></S>");
    const std::string before = kivtest::readFile(file());
    // The size limit and the fatal signal must hit a process of their own, or they would end the
    // test run.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The save is stopped half way: the process dies while the new text is written.
        ::signal(SIGXFSZ, SIG_DFL);
        // Writing past 64 bytes raises SIGXFSZ, whose default action kills the process. The 4096
        // characters set below make sure that the save gets that far.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        XMLConfigManager config(file(), "Root");
        config.setString("k", std::string(4096, 'n'), "S");
        config.save();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was to die mid-save";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    // Equal bytes mean that the new text was not being written over the old file when the process
    // died.
    EXPECT_EQ(kivtest::readFile(file()), before);
    XMLConfigManager config(file(), "Root");
    std::string value;
    EXPECT_TRUE(config.getString("k", value, "S"));
    EXPECT_EQ(value, "old");
}

TEST_F(XMLConfigManagerTest, ReloadDropsUnsavedChanges) {
    writeConfig("<S><k>1</k></S>");
    XMLConfigManager config(file(), "Root");
    config.setString("k", "2", "S");
    // The file still holds 1, so the unsaved 2 is gone after this.
    EXPECT_TRUE(config.reload());
    std::string value;
    config.getString("k", value, "S");
    EXPECT_EQ(value, "1");
    fs::remove(file());
    // With the file gone, reload reports failure and also empties the settings instead of keeping
    // the old ones.
    EXPECT_FALSE(config.reload());
    EXPECT_FALSE(config.getString("k", value, "S"));
    // False shows that the key was new, which confirms that nothing was left from before.
    EXPECT_TRUE(config.setString("k", "3", "S") == false);
}

TEST_F(XMLConfigManagerTest, FailedSaveIsReportedAndLeavesNoFile) {
    const std::string path = (dir / "missing" / "config.xml").string();
    XMLConfigManager config(path, "Root");
    config.setString("k", "v", "S");
    // The parent folder does not exist and saving does not create it, so the failure is returned
    // and logged.
    EXPECT_FALSE(config.save());
    EXPECT_TRUE(log.contains("Save config file failed! (" + path + ")"));
    fs::create_directory(dir / "missing");
    // The failed save kept the values in memory, so the same manager succeeds once the folder
    // exists.
    EXPECT_TRUE(config.save());
    // One entry means the settings file alone, with no temporary file left next to it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "missing"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace zuz
