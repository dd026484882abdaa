/*
 * Tests how acceptance of the agreement is stored as a version string in a JSON file and
 * recognised at the next start. The fixture points a store at a temporary folder and captures the
 * log, and the tests either write the file by hand or let storeAgreementAccepted() do it. The
 * outcome is then checked both in the returned answer and in the one log line about the agreement.
 * An absent file, a readable file with another version and a damaged file must stay
 * distinguishable.
 */
#include "platform/settings/AgreementRecord.h"
#include "platform/settings/SettingsFileStore.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/DeepJson.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

class SettingsFileStoreTest : public ::testing::Test {
protected:
    // Must be declared before the store, whose initializer uses the folder's path.
    kivtest::TempDir dir;
    SettingsFileStore store{(dir / "Zava").string()};
    kivtest::CapturingLogWriter log;

    std::filesystem::path file() const { return dir / "Zava" / "registry.json"; }
    void writeStored(const std::string& content) {
        std::filesystem::create_directories(dir / "Zava");
        kivtest::writeFile(file(), content);
    }
    /// The level and text of the only line about the agreement.
    std::pair<int, std::string> agreementLine() const {
        // Level -1 with an empty text means that no such line was logged.
        std::pair<int, std::string> found{-1, {}};
        for (const auto& line : log.lines()) {
            if (line.text.find("Eula") != std::string::npos) {
                EXPECT_EQ(found.first, -1) << "more than one line: " << line.text;
                found = {line.level, line.text};
            }
        }
        return found;
    }
};

TEST_F(SettingsFileStoreTest, FirstStartHasNoRecord) {
    EXPECT_FALSE(isAgreementAccepted(store));
    EXPECT_EQ(agreementLine(), std::make_pair(int(zuz::LOG_INFO), std::string("Registry key for Eula doesnt exist.\n")));
}

TEST_F(SettingsFileStoreTest, AcceptingIsFoundAtTheNextStart) {
    storeAgreementAccepted(store);
    EXPECT_EQ(readAgreementVersion(store), "Kiv_V2.0.0.3");
    // A second store on the same folder has to get the value from the file, so this shows that it
    // reached the disk.
    const SettingsFileStore nextStart((dir / "Zava").string());
    EXPECT_TRUE(isAgreementAccepted(nextStart));
    EXPECT_EQ(agreementLine().first, -1) << "nothing logged";

    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type; the file must be readable and
    // writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SettingsFileStoreTest, WritingKeepsOtherValues) {
    writeStored(R"({"SOFTWARE/Other/Key": "kept", "SOFTWARE/Zava/Version": "Kiv_V2.0.0.2"})");
    storeAgreementAccepted(store);
    EXPECT_TRUE(isAgreementAccepted(store));
    EXPECT_EQ(store.read("SOFTWARE/Other/Key").value, "kept");
}

// One stored file and the log line it must lead to. The line is compared as a prefix because a
// system error code follows it; level -1 stands for no line.
struct StoredCase {
    const char* name;
    std::string content;
    int level;
    std::string line;
};

// Content that does not parse as an object gives the "opening" error. A file that parses but has
// no usable string under the key gives the "getting" error. A proper string with another version
// is a plain no, without a log line.
TEST_F(SettingsFileStoreTest, StoredRecordsThatAreNotThisVersion) {
    const std::string opening = "Error during opening registry key for Eula. System Error code:";
    const std::string getting = "Error during getting registry value for Eula. System Error code:";
    // The explicit length in the binary row keeps the bytes from the NUL on. The deeply nested
    // rows must end as an ordinary read error rather than exhaust the stack, even where the right
    // version stands ahead of the nesting.
    const std::vector<StoredCase> cases = {
        {"older version", R"({"SOFTWARE/Zava/Version": "Kiv_V2.0.0.2"})", -1, ""},
        {"other case", R"({"SOFTWARE/Zava/Version": "kiv_v2.0.0.3"})", -1, ""},
        {"no value", R"({"SOFTWARE/Other": "x"})", zuz::LOG_ERROR, getting},
        {"number", R"({"SOFTWARE/Zava/Version": 2003})", zuz::LOG_ERROR, getting},
        {"cut file", R"({"SOFTWARE/Zava/Version": "Kiv_V2.0)", zuz::LOG_ERROR, opening},
        {"not an object", R"(["Kiv_V2.0.0.3"])", zuz::LOG_ERROR, opening},
        {"binary", std::string("\x01\xff\x00\x02", 4), zuz::LOG_ERROR, opening},
        {"too long", R"({"SOFTWARE/Zava/Version": ")" + std::string(1024, 'K') + R"("})", zuz::LOG_ERROR, getting},
        {"a million [", std::string(1000000, '['), zuz::LOG_ERROR, opening},
        {"nested too deep",
         R"({"SOFTWARE/Zava/Version": "Kiv_V2.0.0.3", "x": )" + kivtest::nestedJsonObjects(20000) + "}", zuz::LOG_ERROR,
         opening},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeStored(c.content);
        // Lines from the previous case would otherwise be found too and trip the single-line check
        // in agreementLine().
        log.clear();
        EXPECT_FALSE(isAgreementAccepted(store));
        const auto [level, text] = agreementLine();
        EXPECT_EQ(level, c.level);
        // rfind with position 0 can match only at the start, so this is a starts-with test. An
        // empty expected line matches any text; there the level check does the work.
        EXPECT_EQ(text.rfind(c.line, 0), 0u) << text;
    }
}

// 1023 characters are accepted and the 1024 of the "too long" row above are not, which pins the
// limit from both sides.
TEST_F(SettingsFileStoreTest, LongestValueThatFitsTheQueryBuffer) {
    writeStored(R"({"k": ")" + std::string(1023, 'v') + R"("})");
    EXPECT_EQ(store.read("k").status, SettingsRead::FOUND);
    EXPECT_EQ(store.read("k").value.size(), 1023u);
}

TEST_F(SettingsFileStoreTest, ARecordThatDoesNotReadIsToldFromOneNeverStored) {
    const std::string accepted =
        std::string("{\n    \"") + AGREEMENT_SETTINGS_KEY + "\": \"" + AGREEMENT_CLIENT_VERSION + "\"\n}\n";
    struct Case {
        const char* name;
        /// The file's content; none for a first start.
        std::optional<std::string> content;
        bool accepted;
        bool unreadable;
    };
    const std::vector<Case> cases = {
        {"first start", std::nullopt, false, false},
        {"accepted", accepted, true, false},
        {"an older version accepted", std::string("{\"") + AGREEMENT_SETTINGS_KEY + "\": \"Kiv_V2.0.0.2\"}", false,
         false},
        {"another value only", std::string("{\"Other\": \"x\"}"), false, false},
        {"cut to half its size", accepted.substr(0, accepted.size() / 2), false, true},
        {"emptied", std::string(), false, true},
        {"a top-level array", std::string("[1]"), false, true},
        {"a number for the version", std::string("{\"") + AGREEMENT_SETTINGS_KEY + "\": 3}", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the previous case, so that a case without content really starts with
        // no record.
        std::filesystem::remove_all(dir / "Zava");
        if (c.content) {
            writeStored(*c.content);
        }
        const AgreementCheck check = checkAgreement(store);
        EXPECT_EQ(check.accepted, c.accepted);
        // The path is filled in only for a record that exists but cannot be read. An older version
        // or a missing key leaves it empty.
        EXPECT_EQ(check.unreadableRecord, c.unreadable ? file().string() : std::string());
        EXPECT_EQ(check.accepted, isAgreementAccepted(store));
    }
    EXPECT_EQ(store.location(), file().string());
}

TEST_F(SettingsFileStoreTest, ABrokenFileIsReplacedWhenAccepting) {
    for (const std::string& broken :
         {std::string("{ broken"), std::string(1000000, '['), kivtest::nestedJsonObjects(20000)}) {
        writeStored(broken);
        storeAgreementAccepted(store);
        EXPECT_TRUE(isAgreementAccepted(store)) << broken.substr(0, 20);
    }
}

TEST_F(SettingsFileStoreTest, AFailedWriteIsLogged) {
    // A regular file stands where a parent folder is needed, so the write fails even for the
    // super-user, whom permission bits would not stop.
    kivtest::writeFile(dir / "file", "");
    SettingsFileStore unwritable((dir / "file" / "Zava").string());
    storeAgreementAccepted(unwritable);
    // Taken before the read below, which may log a line of its own about the agreement.
    const auto [level, text] = agreementLine();
    EXPECT_EQ(level, zuz::LOG_ERROR);
    EXPECT_EQ(text.rfind("Error during setting registry value for Eula. System Error code:", 0), 0u) << text;
    EXPECT_FALSE(isAgreementAccepted(unwritable));
}

}  // namespace
