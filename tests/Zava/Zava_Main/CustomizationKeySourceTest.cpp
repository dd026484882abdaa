/*
 * Checks where the customization key comes from and how it enters the properties that activate the
 * customization manager. The key source asks the environment first and then a key file, which must
 * be a regular file closed to group and others. The activation combines the properties read from
 * file with built-in documents chosen by the edition, and adds the key if there is one.
 */
#include "Zava/Zava_Main/CustomizationActivation.h"
#include "Zava/Zava_Main/CustomizationKeySource.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace {

class CustomizationKeySourceTest : public ::testing::Test {
protected:
    // The environment is a lookup function backed by a map, so the real process environment plays
    // no part. The lambda holds its own copy of the map, which therefore outlives the argument.
    CustomizationKeySource source(std::map<std::string, std::string> environment = {}) const {
        return CustomizationKeySource(dir.str(), [environment](const std::string& name) -> std::optional<std::string> {
            const auto entry = environment.find(name);
            if (entry == environment.end()) return std::nullopt;
            return entry->second;
        });
    }
    void writeKeyFile(const std::string& content, mode_t mode) const {
        kivtest::writeFile(keyFile(), content);
        // Sets the mode explicitly, so the result does not depend on the umask.
        ASSERT_EQ(::chmod(keyFile().c_str(), mode), 0);
    }
    std::string keyFile() const { return (dir / "customization.key").string(); }

    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
};

TEST_F(CustomizationKeySourceTest, TheEnvironmentComesFirst) {
    writeKeyFile("file key\n", 0600);
    EXPECT_EQ(source({{"KIV_CUSTOMIZATION_KEY", "env key\n"}}).key(), "env key");
    // A variable that is set but empty counts as absent, and the file is asked next.
    EXPECT_EQ(source({{"KIV_CUSTOMIZATION_KEY", ""}}).key(), "file key");
    EXPECT_EQ(source().key(), "file key");
}

TEST_F(CustomizationKeySourceTest, OnlyAPrivateRegularFileGivesAKey) {
    struct Case {
        const char* what;
        std::string content;
        mode_t mode;
        std::optional<std::string> key;
    };
    // Trailing blanks and line ends are trimmed, so "k1 \r\n" gives "k1" and " \n" leaves nothing,
    // hence no key. Modes 0640 and 0604 each open the file to one further class of users, and
    // either is enough to refuse it.
    for (const Case& c : {Case{"0600", "k1 \r\n", 0600, "k1"}, Case{"0400", "k2", 0400, "k2"},
                          Case{"group readable", "k3", 0640, std::nullopt},
                          Case{"world readable", "k4", 0604, std::nullopt},
                          Case{"empty", "", 0600, std::nullopt}, Case{"blank", " \n", 0600, std::nullopt},
                          Case{"too long", std::string(5000, 'k'), 0600, std::nullopt}}) {
        log.clear();
        writeKeyFile(c.content, c.mode);
        EXPECT_EQ(source().key(), c.key) << c.what;
        // The key text must stay out of the log whether the file was used or refused.
        EXPECT_FALSE(log.contains("k1") || log.contains("k3") || log.contains("k4")) << c.what;
    }
    // The log is cleared at the start of each pass, so this line belongs to the last case, the
    // file that is too long.
    EXPECT_TRUE(log.contains("customization.key not used"));
}

TEST_F(CustomizationKeySourceTest, LinksFoldersAndMissingFilesGiveNoKey) {
    EXPECT_EQ(source().key(), std::nullopt);
    // A missing file is an ordinary situation and logs nothing, unlike a file that is refused.
    EXPECT_EQ(log.all(), "");

    kivtest::writeFile(dir / "elsewhere", "linked key");
    ::chmod((dir / "elsewhere").c_str(), 0600);
    // The target is private and holds a usable key, so the link itself is the only reason for
    // refusal.
    std::filesystem::create_symlink(dir / "elsewhere", keyFile());
    EXPECT_EQ(source().key(), std::nullopt);
    // The folder below takes the same name, so the link has to go first.
    std::filesystem::remove(keyFile());

    std::filesystem::create_directory(keyFile());
    EXPECT_EQ(source().key(), std::nullopt);
    EXPECT_FALSE(log.contains("linked key"));
}

TEST(CustomizationActivationTest, TheEditionChoosesTheBuiltInDocuments) {
    kivtest::CapturingLogWriter log;
    struct Case {
        const char* what;
        zuz::ServiceProperties file;
        const char* edition;
        bool dispatcher;
    };
    // Only the exact text "DV" makes a dispatcher edition. "dv" is kept as the edition's text but
    // counts as none, and a missing entry becomes "EFB".
    for (const Case& c : {Case{"DV", {{"DefaultCustomization", "DV"}}, "DV", true},
                          Case{"dv", {{"DefaultCustomization", "dv"}}, "dv", false},
                          Case{"DVX", {{"DefaultCustomization", "DVX"}}, "DVX", false},
                          Case{"EFB", {{"DefaultCustomization", "EFB"}}, "EFB", false},
                          Case{"missing", {}, "EFB", false}}) {
        const CustomizationActivation activation = customizationActivation(c.file, std::nullopt);
        EXPECT_EQ(activation.edition, c.edition) << c.what;
        EXPECT_EQ(activation.dispatcherEdition, c.dispatcher) << c.what;
        const zuz::ServiceProperties& set = activation.properties;
        // The quotes are part of the search text, so the mode must appear as a whole JSON string.
        const std::string mode = c.dispatcher ? "\"dispatcher\"" : "\"none\"";
        EXPECT_NE(zuz::any_cast<std::string>(set.at("CustomizationMinimal")).find(mode), std::string::npos) << c.what;
        EXPECT_NE(zuz::any_cast<std::string>(set.at("CustomizationFull")).find(mode), std::string::npos) << c.what;
        EXPECT_EQ(zuz::any_cast<std::string>(set.at("RelativePath")), "") << c.what;
        EXPECT_TRUE(zuz::any_cast<bool>(set.at("UseEncryption"))) << c.what;
        EXPECT_TRUE(zuz::any_cast<bool>(set.at("Init"))) << c.what;
        // Without a key the entry is left out altogether rather than set to an empty text, while
        // "UseEncryption" stays true.
        EXPECT_EQ(set.count("EncryptionKey"), 0u) << c.what;
    }
}

TEST(CustomizationActivationTest, AnEditionThatIsNoTextIsRefused) {
    kivtest::CapturingLogWriter log;
    // The number 5 is refused with an exception; the "EFB" default applies only when the entry is
    // missing.
    EXPECT_THROW(customizationActivation({{"DefaultCustomization", 5}}, std::nullopt), zuz::BaseException);
}

TEST(CustomizationActivationTest, AKeyFromTheKeySourceIsPassedOn) {
    const CustomizationActivation activation =
        customizationActivation({{"UpdateInterval", 600}}, std::optional<std::string>("cache key"));
    EXPECT_EQ(zuz::any_cast<std::string>(activation.properties.at("EncryptionKey")), "cache key");
    // Entries from the file pass through beside the added ones, with their type kept: the cast
    // needs exactly an int.
    EXPECT_EQ(zuz::any_cast<int>(activation.properties.at("UpdateInterval")), 600);
}

}  // namespace
